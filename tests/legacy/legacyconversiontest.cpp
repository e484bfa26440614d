/*
 * Checks how records of the legacy store become records of the newer model. Old numeric ids carry
 * their playlist in their range, so nearly all conversions take the playlist list, find the owner
 * and build a text key from its uuid and the position within the range. A record or reference
 * without an owner is dropped, not given a made-up key. The tests start with that key rule, then
 * go through playlists, catalogue, user data and groups, which all rest on it.
 */
#include "core/apperror.h"
#include "legacy/migration/legacyconversion.h"
#include "legacy/store/legacyrecordio.h"
#include "tests/testsupport.h"

#include <gtest/gtest.h>

namespace vireo {
namespace {

IsarProfile profile(qint64 id, std::optional<QString> uuid) {
    IsarProfile p;
    p.id = id;
    p.uuid = std::move(uuid);
    return p;
}

// Covers the cases of the key rule: 1 and 2 are ordinary, 4 has a blank uuid, 3 is absent, and 0
// stands last, so nothing may rely on sorted ids.
const QList<IsarProfile> kPlaylists{profile(1, QStringLiteral("XC_one")), profile(2, QStringLiteral("1S_two")),
                                    profile(4, QStringLiteral("  ")), profile(0, QStringLiteral("zero"))};

TEST(LegacyConversionTest, RecordIdsBelongToThePlaylistWhoseRangeHoldsThem) {
    // A playlist with id n owns n x 10'000'000 up to the 9'999'999 ids behind it. The number in
    // the key is the distance from the start: 19'999'999 - 10'000'000 gives XC_one#9999999.
    const struct { qint64 id; std::optional<QString> key; } cases[] = {
        {10'000'000, QStringLiteral("XC_one#0")},
        {19'999'999, QStringLiteral("XC_one#9999999")},
        {20'000'000, QStringLiteral("1S_two#0")},
        {0, QStringLiteral("zero#0")},
        {9'999'999, QStringLiteral("zero#9999999")},
        {30'000'000, std::nullopt},           // no playlist 3
        {40'000'001, std::nullopt},           // blank uuid
        {kLegacyNullLong, std::nullopt},      // the null marker of a plain long
        {std::numeric_limits<qint64>::max(), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(legacyContentKey(c.id, kPlaylists), c.key) << c.id;
    // The owner is found even with a blank uuid; it is the key that cannot be built.
    EXPECT_EQ(findLegacyPlaylist(40'000'001, kPlaylists)->id, 4);
    EXPECT_EQ(LegacyIdRange::of(3), (LegacyIdRange{30'000'000, 39'999'999}));
    // Keys whose range does not fit in 64 bits own nothing instead of overflowing.
    EXPECT_EQ(LegacyIdRange::of(kLegacyNullLong), std::nullopt);
    // The range would start at 9'223'372'036'850'000'000, which still fits, but its end, 9'999'999
    // further, passes the largest 64-bit integer.
    EXPECT_EQ(LegacyIdRange::of(922'337'203'685LL), std::nullopt);
    // Multiplied with wraparound, the smallest integer would give a range starting at 0, and this
    // playlist would wrongly own record 0.
    EXPECT_EQ(findLegacyPlaylist(0, QList<IsarProfile>{profile(kLegacyNullLong, QStringLiteral("x"))}), std::nullopt);
}

TEST(LegacyConversionTest, PlaylistAndItsGuideSource) {
    IsarProfile p = profile(1, QStringLiteral("XC_abc"));
    p.accountName = QStringLiteral("Home");
    p.protocol = QStringLiteral("http");
    p.url = QStringLiteral("tv.example");
    p.port = 8080;
    p.userName = QStringLiteral("me");
    p.password = QStringLiteral("p+ &%#x");
    p.isChannelSyncEnabled = true;
    p.isSeriesSyncEnabled = true;
    p.sync_interval_in_days = 2;
    p.lastSyncInstantInMilliseconds = 1234;
    p.relatedUserUid = QStringLiteral("user-1");
    RealmPlaylist playlist = convertLegacyPlaylist(p);
    EXPECT_EQ(playlist.id, QStringLiteral("XC_abc"));
    EXPECT_EQ(playlist.name, QStringLiteral("Home"));
    // The credentials are form-encoded: the space becomes a plus, so a real plus has to become %2B
    // to stay distinct.
    EXPECT_EQ(playlist.url, QStringLiteral("http://tv.example:8080?username=me&password=p%2B+%26%25%23x"));
    EXPECT_EQ(playlist.expiration_date_ms, 8'640'000'000'000'000LL);
    // Two days become 48 hours. Movies stay off because their switch was not set above.
    EXPECT_EQ(playlist.refresh_preferences, (RealmRefreshPreferences{true, false, true, 48, 1234}));
    EXPECT_EQ(playlist.cloud_preferences, (RealmCloudSyncPreferences{true, 1234, QStringLiteral("user-1")}));
    EXPECT_TRUE(playlist.allowed_output_formats.isEmpty());
    EXPECT_FALSE(playlist.prefer_hls);

    const RealmEpgSource source = legacyPlaylistEpgSource(playlist);
    EXPECT_EQ(playlist.epg_source, source.id);
    EXPECT_EQ(source.id.size(), 32);
    EXPECT_EQ(source.id, legacyEpgSourceId(QStringLiteral("XC_abc"))) << "the same playlist gives the same source";
    EXPECT_NE(source.id, legacyEpgSourceId(QStringLiteral("XC_abd")));
    EXPECT_EQ(source.url, QStringLiteral("http://tv.example:8080/xmltv.php?username=me&password=p%2B+%26%25%23x"));
    // Id and url are taken from the source itself, being checked above; this pins the remaining
    // fields.
    EXPECT_EQ(source, (RealmEpgSource{source.id, QStringLiteral("Home"), source.url, QStringLiteral("XC_abc"), 5, 24, 0, 0}));

    // The same record with a 1S_ uuid: its guide address has another path and carries no
    // credentials. A blank user id counts as no cloud account, and a given expiration date
    // replaces the far-future default.
    p.uuid = QStringLiteral("1S_x");
    p.expirationDate = 99;
    p.relatedUserUid = QStringLiteral(" ");
    p.sync_interval_in_days = kLegacyNullLong;
    RealmPlaylist oneStream = convertLegacyPlaylist(p);
    EXPECT_EQ(oneStream.expiration_date_ms, 99);
    EXPECT_EQ(oneStream.cloud_preferences, std::nullopt);
    EXPECT_EQ(oneStream.refresh_preferences->interval_hours, 0) << "the null marker is no interval, not an overflow";
    EXPECT_EQ(legacyPlaylistEpgSource(oneStream).url, QStringLiteral("http://tv.example:8080/play/b2c/v1/xml-epg"));

    // The uuid becomes the playlist's id, so without one the conversion throws instead of
    // returning a playlist that nothing can refer to.
    p.uuid = std::nullopt;
    EXPECT_THROW(convertLegacyPlaylist(p), AppError);
}

TEST(LegacyConversionTest, CatalogueRecords) {
    IsarChannel channel;
    channel.id = 10'000'007;
    // 35'000'000 would belong to the absent playlist 3 and is dropped, the repeated id is kept
    // once, and the category of another playlist stays. Order is that of first appearance.
    channel.categories = QList<qint64>{10'000'001, 35'000'000, 10'000'001, 20'000'002};
    channel.num = 3;
    channel.icon = QStringLiteral("i.png");
    channel.name = QStringLiteral("One HD");
    channel.epg_name = QStringLiteral("One.HD");
    channel.replay_duration = 2;
    const RealmChannel c = *convertLegacyChannel(channel, kPlaylists);
    // The guide name is lower-cased and loses its point, and a replay duration of 2 becomes 48.
    EXPECT_EQ(c, (RealmChannel{QStringLiteral("XC_one#7"), QStringLiteral("One HD"),
                               {QStringLiteral("XC_one#1"), QStringLiteral("1S_two#2")}, 3, QStringLiteral("i.png"),
                               QStringLiteral("onehd"), 48, 0, std::nullopt}));
    // A list whose categories all lack an owner still gives a channel, with no categories. A
    // missing list, further down, gives no channel at all.
    channel.categories = QList<qint64>{35'000'000};
    EXPECT_TRUE(convertLegacyChannel(channel, kPlaylists)->internal_categories.isEmpty());
    channel.replay_duration = kLegacyNullLong;
    EXPECT_EQ(convertLegacyChannel(channel, kPlaylists)->replay_duration_hours, 0);
    channel.categories = std::nullopt;
    EXPECT_EQ(convertLegacyChannel(channel, kPlaylists), std::nullopt);

    IsarMovie movie;
    movie.id = 20'000'005;
    movie.category_id = 20'000'001;
    // The search name is lower-cased and drops the year in brackets.
    movie.name = QStringLiteral("The Film (2020)");
    movie.url = QStringLiteral("http://h/movie/u/p/55.mkv");
    movie.tmdb_id = 1;
    movie.rating = 7.5;
    movie.cover = QStringLiteral("c");
    movie.last_modification_date = 77;
    const RealmMovie m = *convertLegacyMovie(movie, kPlaylists);
    EXPECT_EQ(m.internal_id, QStringLiteral("1S_two#5"));
    EXPECT_EQ(m.internal_categories, QList<QString>{QStringLiteral("1S_two#1")});
    EXPECT_EQ(m.fts_name, QStringLiteral("the film"));
    EXPECT_EQ(m.tmdb_id, 1);
    EXPECT_EQ(m.rating_on_ten, 7.5);
    EXPECT_EQ(m.cover, QStringLiteral("c"));
    EXPECT_EQ(m.last_modification_date, 77);
    EXPECT_EQ(m.container_extensions, QList<QString>{QStringLiteral("mkv")});
    // 0 stands for an unknown id and must not be passed on as a real one.
    movie.tmdb_id = 0;
    EXPECT_EQ(convertLegacyMovie(movie, kPlaylists)->tmdb_id, std::nullopt);
    // A movie has a single category, so losing it drops the movie, unlike a channel with an
    // unresolved list.
    movie.category_id = 35'000'000;
    EXPECT_EQ(convertLegacyMovie(movie, kPlaylists), std::nullopt);

    // Query and fragment are cut off first, then the last path segment is searched for a point.
    // Points in the host or in a folder therefore do not count, and a path ending in a slash has
    // no file name.
    const struct { const char* url; std::optional<QString> extension; } extensions[] = {
        {"http://h/movie/u/p/55.mkv", QStringLiteral("mkv")},
        {"http://h.example/movie/u/p/55.mp4?token=a.b", QStringLiteral("mp4")},
        {"http://h.example/movie/u/p/55", std::nullopt}, // the host's points are not the file's
        {"http://h.example", std::nullopt},
        {"http://h/a.b/film.avi#t=5", QStringLiteral("avi")},
        {"http://h/dir.x/", std::nullopt},
        {"noextension", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& e : extensions) EXPECT_EQ(legacyContainerExtension(QString::fromUtf8(e.url)), e.extension) << e.url;

    IsarSeries series;
    series.id = 10'000'009;
    series.category_id = 10'000'002;
    series.name = QStringLiteral("Show");
    series.backdrop = QStringLiteral("b");
    series.description = QStringLiteral("d");
    series.release_date = 5;
    series.episode_duration = 45;
    series.trailer = QStringLiteral("t");
    series.tmdb_id = 12;
    const RealmSeries s = *convertLegacySeries(series, kPlaylists);
    // Comparing the whole record also pins what the fields left unset turn into.
    EXPECT_EQ(s, (RealmSeries{QStringLiteral("XC_one#9"), 12, QStringLiteral("Show"), {QStringLiteral("XC_one#2")}, 0,
                              std::nullopt, QStringLiteral("b"), std::nullopt, QStringLiteral("d"), 5, 45, QStringLiteral("t"),
                              QStringLiteral("show")}));

    EXPECT_EQ(convertLegacyCategory(IsarCategory{10'000'003, QStringLiteral("News"), 1, 4}, kPlaylists),
              (RealmCategory{QStringLiteral("XC_one#3"), 1, QStringLiteral("News"), 4}));
}

TEST(LegacyConversionTest, UserDataAndPlaybackDurations) {
    EXPECT_EQ(convertLegacyCategoryUserData(IsarCategoryUserData{.category_id = 1}, kPlaylists)->is_hidden, false);
    // The stored flag says visible and the result says hidden, so false becomes true; without
    // visibility data a category is not hidden. A channel, below, keeps the flag as it is.
    EXPECT_EQ(convertLegacyCategoryUserData(IsarCategoryUserData{.category_id = 1, .visibilityData = IsarVisibility{3, false}},
                                            kPlaylists),
              (RealmCategoryUserData{QStringLiteral("zero#1"), 0, true, {}}));

    IsarChannelUserData channel{.channel_id = 10'000'001};
    // The old record has a position and the fraction played; the new one wants a duration: 600'000
    // / 0.25 = 2'400'000. The audio language is not carried over.
    channel.playbackData = IsarPlayback{QStringLiteral("en"), 50, true, 0.25, 600'000, std::nullopt};
    channel.favoriteData = IsarFavorite{60, true};
    channel.visibilityData = IsarVisibility{70, false};
    EXPECT_EQ(convertLegacyChannelUserData(channel, kPlaylists),
              (RealmChannelUserData{QStringLiteral("XC_one#1"), RealmPlayback{50, true, 2'400'000, 600'000},
                                    RealmFavorite{60, true}, RealmVisibility{false, 70}}));
    EXPECT_EQ(convertLegacyChannelUserData(IsarChannelUserData{.channel_id = 30'000'000}, kPlaylists), std::nullopt);

    // An episode needs a key for itself and for its series; either one missing drops the record.
    IsarEpisodeUserData episode{.episode_id = 20'000'004, .series_id = 35'000'000};
    EXPECT_EQ(convertLegacyEpisodeUserData(episode, kPlaylists), std::nullopt) << "its series has no key";
    episode.series_id = 20'000'003;
    EXPECT_EQ(convertLegacyEpisodeUserData(episode, kPlaylists),
              (RealmEpisodeUserData{QStringLiteral("1S_two#4"), QStringLiteral("1S_two#3"), std::nullopt}));

    // Duration is position divided by fraction, without decimals: 1'000 / 0.3 gives 3'333. Where
    // that yields no usable number, as with a fraction of 0 or NaN or a result beyond 64 bits, it
    // is 0. A negative position is not caught and gives a negative duration.
    const struct { qint64 position; double percent; qint64 duration; } durations[] = {
        {600'000, 0.25, 2'400'000}, {1'000, 0.3, 3'333},   {5, 0.0, 0},
        {0, 0.0, 0},                {kLegacyNullLong, 0.5, 0}, {std::numeric_limits<qint64>::max(), 0.5, 0},
        {100, std::nan(""), 0},     {-1'000, 0.5, -2'000},
    };
    for (const auto& d : durations)
        EXPECT_EQ(legacyPlaybackDuration(IsarPlayback{std::nullopt, 0, false, d.percent, d.position, std::nullopt}), d.duration)
            << d.position << " / " << d.percent;
}

TEST(LegacyConversionTest, GroupsKeepOwnedMembersInOrder) {
    IsarChannelGroupV2 group;
    group.uuid = QStringLiteral("grp");
    group.name = QStringLiteral("Sport");
    group.creation_date = 10;
    group.deleted = std::nullopt;
    // The empty entry and the member of the absent playlist 3 disappear; the others keep their
    // order. A member's new id joins the group's uuid and the channel key, and the uuid "other"
    // stored in the member is not used.
    group.embeddedChannels = {IsarEmbeddedChannelInGroup{QStringLiteral("other"), 20'000'008, 11, true}, std::nullopt,
                              IsarEmbeddedChannelInGroup{QString(), 30'000'000, 12, false},
                              IsarEmbeddedChannelInGroup{QString(), 10'000'001, 13, false}};
    const RealmGroup g = *convertLegacyGroup(group, kPlaylists);
    EXPECT_EQ(g.id, QStringLiteral("grp"));
    EXPECT_EQ(g.name, QStringLiteral("Sport"));
    EXPECT_EQ(g.creation_date_ms, 10);
    EXPECT_EQ(g.last_modification_date_ms, 0);
    EXPECT_FALSE(g.is_deleted);
    EXPECT_EQ(g.channels, (QList<RealmChannelInGroup>{
                              {QStringLiteral("grp#1S_two#8"), QStringLiteral("1S_two#8"), QStringLiteral("grp"), 11, true},
                              {QStringLiteral("grp#XC_one#1"), QStringLiteral("XC_one#1"), QStringLiteral("grp"), 13, false}}));
    // Before this, the unset flag counted as not deleted and the unset date as 0; set values pass
    // through.
    group.deleted = true;
    group.lastModificationDate = 14;
    EXPECT_TRUE(convertLegacyGroup(group, kPlaylists)->is_deleted);
    EXPECT_EQ(convertLegacyGroup(group, kPlaylists)->last_modification_date_ms, 14);
}

} // namespace
} // namespace vireo
