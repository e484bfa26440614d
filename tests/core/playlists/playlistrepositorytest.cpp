/*
 * Checks what a save leaves in the store, what reading gives back, and which saves reach the
 * cloud, along with the helpers for map keys and record ids. A save carries one of three changes:
 * create, update or clear the guide source. The tests send it through the service, then compare
 * the raw rows with the playlist that the service returns, since some values are changed on the
 * way in.
 */
#include "core/epg/recordid.h"
#include "core/playlists/requirekey.h"
#include "tests/core/playlists/playlistfixture.h"

#include <QRegularExpression>

using namespace vireo;
using namespace vireo::test;

TEST_F(PlaylistTest, CreateStoresThePlaylistAndItsDefaultGuideSource) {
    PlaylistInfo p = xtreamPlaylist(QStringLiteral("XC_1"));
    EpgSource ignored;
    ignored.id = QStringLiteral("ignored");
    // A create must drop the sources it is given and make its own. This id would fail the check
    // for eight hex digits below, and a second row would fail the count.
    p.epgSources = {ignored};
    p.cloudSync = CloudSyncLinked{QStringLiteral("user-1"), 1234, true};
    const Result<PlaylistInfo> saved = await(service()->save(p.id, CreatePlaylist{p}));
    ASSERT_TRUE(saved.isSuccess()) << saved.error().message().toStdString();

    const auto rows = realm().all<RealmPlaylist>();
    const auto sources = realm().all<RealmEpgSource>();
    ASSERT_EQ(rows.size(), 1);
    ASSERT_EQ(sources.size(), 1);
    const RealmEpgSource& source = sources.first();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{8}$")).match(source.id).hasMatch()) << source.id.toStdString();
    EXPECT_EQ(rows.first().epg_source, source.id);
    EXPECT_EQ(source.related_playlist, QStringLiteral("XC_1"));
    // Built from the playlist's address: the server, then /xmltv.php, then the query with its
    // escapes exactly as they were.
    EXPECT_EQ(source.url, QStringLiteral("http://tv.example:8080/xmltv.php?username=me&password=p%2B+%26%25%23x"));
    // The host alone, without the port 8080.
    EXPECT_EQ(source.name, QStringLiteral("tv.example"));
    EXPECT_EQ(source.history_in_days, 5);
    // A default of the source itself, independent of the playlist's own interval of 36 hours.
    EXPECT_EQ(source.refresh_interval_hours, 24);
    EXPECT_EQ(source.offset_minutes, 0);
    EXPECT_EQ(source.latest_refresh_date_ms, 0);

    // 36 hours and 59 minutes are cut to whole hours, not rounded up to 37. The returned playlist
    // shows the same 36, so the minutes are lost for good.
    EXPECT_EQ(rows.first().refresh_preferences->interval_hours, 36);
    EXPECT_EQ(rows.first().expiration_date_ms, 0);
    EXPECT_EQ(rows.first().allowed_output_formats.size(), 2);

    const PlaylistInfo& back = saved.value();
    EXPECT_EQ(back.providerData.expirationDate, 0);
    EXPECT_EQ(back.refreshPreferences.interval, std::chrono::hours(36));
    ASSERT_EQ(back.epgSources.size(), 1);
    EXPECT_EQ(back.epgSources.first().id, source.id);
    EXPECT_EQ(back.cloudSync, (CloudSyncPreferences{CloudSyncLinked{QStringLiteral("user-1"), 1234, true}}));
    EXPECT_EQ(back.providerData.providerType, ProviderType::xtream);
    EXPECT_EQ(sync->calls, QStringList{QStringLiteral("upload XC_1")});
}

TEST_F(PlaylistTest, UpdateLinksTheFirstSourceAndClearUnlinks) {
    PlaylistInfo p = xtreamPlaylist(QStringLiteral("XC_2")); // not stored yet: update stores it
    EpgSource a, b;
    a.id = QStringLiteral("aaaa0001");
    b.id = QStringLiteral("bbbb0002");
    // A playlist row has room for one source id, so only the first of the two is linked. The id is
    // stored even though no source row with it exists.
    p.epgSources = {a, b};
    ASSERT_TRUE(await(service()->save(p.id, UpdatePlaylist{p})).isSuccess());
    EXPECT_EQ(realm().find<RealmPlaylist>(p.id)->epg_source, a.id);
    EXPECT_TRUE(realm().all<RealmEpgSource>().isEmpty()); // sources are not written

    // An update with an empty list removes the link; it does not mean "leave as it is".
    p.epgSources.clear();
    ASSERT_TRUE(await(service()->save(p.id, UpdatePlaylist{p})).isSuccess());
    EXPECT_EQ(realm().find<RealmPlaylist>(p.id)->epg_source, std::nullopt);

    // Linked again first, since otherwise the clear would have nothing to remove and the check
    // after it would prove nothing.
    p.epgSources = {a};
    await(service()->save(p.id, UpdatePlaylist{p}));
    ASSERT_TRUE(await(service()->save(p.id, ClearPlaylistEpgSource{})).isSuccess());
    EXPECT_EQ(realm().find<RealmPlaylist>(p.id)->epg_source, std::nullopt);

    // Unlike an update, a clear does not store a missing playlist; it fails and names the id.
    const Result<PlaylistInfo> missing = await(service()->save(QStringLiteral("XC_404"), ClearPlaylistEpgSource{}));
    ASSERT_TRUE(missing.isFailure());
    EXPECT_EQ(missing.error().message(), QStringLiteral("Cannot find playlist with id XC_404"));
    EXPECT_TRUE(sync->calls.isEmpty()); // kept off the cloud, and the failure uploads nothing
}

TEST_F(PlaylistTest, OnlyLinkedXtreamPlaylistsAreUploaded) {
    PlaylistInfo linked = xtreamPlaylist(QStringLiteral("XC_a"));
    linked.cloudSync = CloudSyncLinked{QStringLiteral("u"), 0, true};
    // Of the right kind but not linked, while the next one is linked but of the other kind. Each
    // of the two thus misses exactly one of the conditions for an upload.
    PlaylistInfo off = xtreamPlaylist(QStringLiteral("XC_b"));
    PlaylistInfo oneStream = xtreamPlaylist(QStringLiteral("1S_c"));
    oneStream.cloudSync = CloudSyncLinked{QStringLiteral("u"), 0, true};
    oneStream.providerData.providerType = ProviderType::oneStream;
    for (const PlaylistInfo& p : {linked, off, oneStream}) ASSERT_TRUE(await(service()->save(p.id, CreatePlaylist{p})).isSuccess());
    EXPECT_EQ(sync->calls, QStringList{QStringLiteral("upload XC_a")});

    const auto stored = await(service()->findById(QStringLiteral("1S_c")));
    ASSERT_TRUE(stored.isSuccess());
    EXPECT_EQ(stored.value().providerData.providerType, ProviderType::oneStream);
    // For this kind the guide address has another path and carries no user name or password.
    EXPECT_EQ(stored.value().epgSources.first().url, QStringLiteral("http://tv.example:8080/play/b2c/v1/xml-epg"));
    // All three are stored; being left out of the upload affects only the cloud.
    EXPECT_EQ(await(service()->findAll()).size(), 3);

    const auto missing = await(service()->findById(QStringLiteral("XC_zz")));
    ASSERT_TRUE(missing.isFailure());
    EXPECT_EQ(missing.error().message(), QStringLiteral("Cannot find playlist with id XC_zz"));
}

TEST_F(PlaylistTest, AccountCheckUsesTheClientOfTheKind) {
    const ProviderCredentials credentials{QUrl(QStringLiteral("http://h:1")), QStringLiteral("u"), QStringLiteral("p")};
    const auto xtream = await(service()->fetchProviderData(credentials, ProviderType::xtream));
    ASSERT_TRUE(xtream.isSuccess());
    // Each fake account answers with the kind it was registered under, so the kind in the answer
    // tells which client was asked.
    EXPECT_EQ(xtream.value().providerType, ProviderType::xtream);
    const auto oneStream = await(service()->fetchProviderData(credentials, ProviderType::oneStream));
    EXPECT_EQ(oneStream.value().providerType, ProviderType::oneStream);
}

TEST(RequireKey, NamesTheKeyAndTheKeysItHas) {
    OrderedMap<ProviderType, int> map;
    map.insert(ProviderType::xtream, 1);
    EXPECT_EQ(requireKey(map, ProviderType::xtream), 1);
    // Caught by hand because the message is checked too: it must name the key asked for and list
    // the keys that the map holds.
    try {
        requireKey(map, ProviderType::oneStream);
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Tried to get item in map with key ProviderType.oneStream but map has only "
                                              "(ProviderType.xtream)"));
    }
}

TEST(RecordId, EightLowercaseHexDigitsAndNoCollision) {
    const QRegularExpression form(QStringLiteral("^[0-9a-f]{8}$"));
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(form.match(newRecordId()).hasMatch());
    int asked = 0;
    // The callback says whether an id is taken. It answers yes, yes, no, so two candidates are
    // thrown away and the third is returned, with asked at 3.
    const QString id = newUniqueRecordId([&asked](const QString&) { return ++asked < 3; });
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(form.match(id).hasMatch());
    // When every candidate is taken, the search has to give up with an error instead of running
    // forever.
    EXPECT_THROW(newUniqueRecordId([](const QString&) { return true; }), AppError);
}
