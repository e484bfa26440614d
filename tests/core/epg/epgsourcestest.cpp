/*
 * Checks guide sources from three sides: the conversions between domain values and stored rows,
 * the default source made for a playlist, and the service that saves, finds, deletes and watches
 * sources. The mapping tests need no store. The GuideSources fixture opens one in a temporary
 * folder and shares its RealmHolder with each service it builds, so a test can change data through
 * the service and check the rows directly.
 */
#include "core/epg/epgprograms.h"
#include "core/epg/epgservice.h"
#include "core/epg/epgsources.h"
#include "core/paths.h"
#include "core/store/classes.h"
#include "core/store/realmholder.h"
#include "tests/testsupport.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vireo;
using namespace vireo::test;
using namespace std::chrono;

namespace {

class GuideSources : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the holder exists, so that it opens its store in the temporary folder.
        overrideApplicationDirectory(dir.path() + QStringLiteral("/appdir"));
        holder = std::make_shared<RealmHolder>();
    }
    void TearDown() override {
        // The holder has to go before the directory is restored, and also before dir is destroyed:
        // dir is declared after it and would otherwise remove the folder first.
        holder.reset();
        overrideApplicationDirectory(std::nullopt);
    }
    Realm& realm() { return holder->realm(); }
    // A new service for each call. What one call saved reaches the next through the shared holder
    // and its store.
    std::shared_ptr<EpgService> service() {
        return std::make_shared<EpgSourceServiceImpl>(EpgSourceServiceImpl::Deps{std::make_shared<RealmEpgRepository>(holder), {}, {}});
    }
    std::shared_ptr<RealmHolder> holder;
    template <typename T>
    static T await(QFuture<T> future) {
        EXPECT_TRUE(waitFor(future));
        return future.result();
    }
    static EpgSource source(const QString& id) {
        EpgSource s;
        s.id = id;
        s.name = QStringLiteral("Guide ") + id;
        s.url = QStringLiteral("http://guide.example/") + id + QStringLiteral(".xml");
        // 36 hours and the -90 seconds below are not whole days or minutes, so saving this source
        // changes them: 1 day and -1 minute are stored.
        s.history = hours(36);
        s.refreshInterval = hours(12);
        s.offset = seconds(-90);
        s.lastRefresh = 42;
        return s;
    }
    void storePlaylist(const QString& id, std::optional<QString> epgSource) {
        RealmPlaylist p;
        p.id = id;
        p.refresh_preferences = RealmRefreshPreferences{};
        p.epg_source = std::move(epgSource);
        realm().write([&](Realm& r) { r.add(p); });
    }
    QTemporaryDir dir;
};

PlaylistInfo playlistWithUrl(const QString& id, ProviderType type, const QString& url) {
    PlaylistInfo p;
    p.id = id;
    p.providerData.providerType = type;
    p.providerData.url = url;
    return p;
}

} // namespace

TEST(GuideSourceMapping, DefaultSourcePerKind) {
    const EpgSource xtream = defaultEpgSourceFor(
        playlistWithUrl("XC_1", ProviderType::xtream, "https://tv.example:8443?username=a+b&password=p%2B%26"));
    // The query is carried over as it stands. Decoding and encoding it again could change a+b or
    // p%2B%26, and the login would no longer match.
    EXPECT_EQ(xtream.url, QStringLiteral("https://tv.example:8443/xmltv.php?username=a+b&password=p%2B%26"));
    EXPECT_EQ(xtream.name, QStringLiteral("tv.example"));
    EXPECT_EQ(xtream.relatedPlaylist, QStringLiteral("XC_1"));
    EXPECT_EQ(xtream.history, hours(24 * 5));
    EXPECT_EQ(xtream.refreshInterval, hours(24));
    EXPECT_EQ(xtream.offset, 0ms);
    EXPECT_EQ(xtream.lastRefresh, 0);
    EXPECT_EQ(xtream.id.size(), 8);

    const EpgSource oneStream =
        defaultEpgSourceFor(playlistWithUrl("1S_1", ProviderType::oneStream, "http://one.example?username=u&password=p"));
    // This kind has a fixed path, and the playlist's query is dropped.
    EXPECT_EQ(oneStream.url, QStringLiteral("http://one.example/play/b2c/v1/xml-epg"));
    EXPECT_NE(oneStream.id, xtream.id);
}

TEST(GuideSourceMapping, StoredFormDropsRemainders) {
    // Built in a lambda called at once, so the row can be const. Remainders are cut towards zero:
    // 36 hours are 1 day, 150 minutes are 2 hours, and -90 seconds are -1 minute, where rounding
    // down would give -2.
    const RealmEpgSource row = realmEpgSourceFromDomain([] {
        EpgSource s;
        s.id = "x";
        s.history = hours(36);
        s.refreshInterval = minutes(150);
        s.offset = seconds(-90);
        return s;
    }());
    EXPECT_EQ(row.history_in_days, 1);
    EXPECT_EQ(row.refresh_interval_hours, 2);
    EXPECT_EQ(row.offset_minutes, -1);
    // The numbers are days, hours, minutes and the last refresh: 5 days come back as 120 hours.
    const EpgSource back = epgSourceFromRealm(RealmEpgSource{"x", "n", "http://u", "XC_1", 5, 24, -90, 7});
    EXPECT_EQ(back.offset, minutes(-90));
    EXPECT_EQ(back.history, hours(120));
    EXPECT_EQ(back.relatedPlaylist, QStringLiteral("XC_1"));

    // Only the fields named here change; the rest are taken from back.
    const EpgSource changed = copyWith(back, {.name = QStringLiteral("New"), .offset = minutes(30)});
    EXPECT_EQ(changed.name, QStringLiteral("New"));
    EXPECT_EQ(changed.offset, minutes(30));
    EXPECT_EQ(changed.url, back.url);
    EXPECT_EQ(changed.relatedPlaylist, back.relatedPlaylist);
}

TEST(GuideSourceMapping, ProgrammeTimesMoveByTheOffset) {
    // Rows hold seconds and the domain holds milliseconds, so both the unit and the offset are
    // applied: 10:00 less 90 minutes is 8:30.
    const qint64 ten = QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC).toSecsSinceEpoch();
    const RealmEpg row{1, "s", "ard", ten, ten + 3600, "News", "Daily", std::nullopt};
    const EpgProgram moved = epgProgramFromRealm(row, minutes(-90));
    EXPECT_EQ(moved.start, QDateTime(QDate(2024, 3, 1), QTime(8, 30), Qt::UTC).toMSecsSinceEpoch());
    EXPECT_EQ(moved.end, QDateTime(QDate(2024, 3, 1), QTime(9, 30), Qt::UTC).toMSecsSinceEpoch());
    EXPECT_EQ(moved.title, QStringLiteral("News"));
    EXPECT_EQ(moved.visual, std::nullopt);
    EXPECT_EQ(epgProgramFromRealm(row, 0ms).start, ten * 1000);
}

TEST(GuideSourceMapping, PlaceholderIsTitledAndDescribedWithTheGivenText) {
    const EpgProgram p = epgPlaceholder(1000, 2000, QStringLiteral("ard"), QStringLiteral("No program found"));
    EXPECT_EQ(p.title, QStringLiteral("No program found"));
    EXPECT_EQ(p.description, p.title);
    EXPECT_EQ(p.epgId, QStringLiteral("ard"));
    EXPECT_EQ(p.start, 1000);
    EXPECT_EQ(p.visual, std::nullopt);
}

TEST_F(GuideSources, SaveUpdatesEverythingButTheRelatedPlaylist) {
    EpgSource s = source(QStringLiteral("s1"));
    s.relatedPlaylist = QStringLiteral("XC_1");
    ASSERT_TRUE(await(service()->saveSource(s)).isSuccess());
    EXPECT_EQ(realm().find<RealmEpgSource>(QStringLiteral("s1"))->offset_minutes, -1);

    EpgSource changed = source(QStringLiteral("s1"));
    changed.name = QStringLiteral("Renamed");
    changed.url = QStringLiteral("http://other/guide.xml.gz");
    // Whole days here and whole minutes below, which come back unchanged.
    changed.history = hours(48);
    changed.offset = minutes(60);
    changed.lastRefresh = 99;
    // Ignored on update: XC_1 from the first save must remain.
    changed.relatedPlaylist = QStringLiteral("XC_other");
    ASSERT_TRUE(await(service()->saveSource(changed)).isSuccess());
    const auto found = await(service()->findSource(QStringLiteral("s1")));
    ASSERT_TRUE(found.isSuccess());
    EXPECT_EQ(found.value().name, QStringLiteral("Renamed"));
    EXPECT_EQ(found.value().url, QStringLiteral("http://other/guide.xml.gz"));
    EXPECT_EQ(found.value().history, hours(48));
    EXPECT_EQ(found.value().offset, minutes(60));
    EXPECT_EQ(found.value().lastRefresh, 99);
    EXPECT_EQ(found.value().relatedPlaylist, QStringLiteral("XC_1"));

    const auto missing = await(service()->findSource(QStringLiteral("nope")));
    ASSERT_TRUE(missing.isFailure());
    EXPECT_EQ(missing.error().message(), QStringLiteral("Cannot find epg source with id nope"));
}

TEST_F(GuideSources, DeleteUnlinksEveryPlaylist) {
    ASSERT_TRUE(await(service()->saveSource(source(QStringLiteral("s1")))).isSuccess());
    storePlaylist(QStringLiteral("XC_1"), QStringLiteral("s1"));
    storePlaylist(QStringLiteral("XC_2"), QStringLiteral("s1"));
    // Linked to another source, so this link must survive.
    storePlaylist(QStringLiteral("XC_3"), QStringLiteral("s2"));
    ASSERT_TRUE(await(service()->deleteSource(QStringLiteral("s1"))).isSuccess());
    EXPECT_FALSE(realm().find<RealmEpgSource>(QStringLiteral("s1")).has_value());
    EXPECT_EQ(realm().find<RealmPlaylist>(QStringLiteral("XC_1"))->epg_source, std::nullopt);
    EXPECT_EQ(realm().find<RealmPlaylist>(QStringLiteral("XC_2"))->epg_source, std::nullopt);
    EXPECT_EQ(realm().find<RealmPlaylist>(QStringLiteral("XC_3"))->epg_source, QStringLiteral("s2"));
    // Deleting an unknown id is a success, unlike finding one.
    EXPECT_TRUE(await(service()->deleteSource(QStringLiteral("unknown"))).isSuccess());
}

TEST_F(GuideSources, WatchEmitsOnSourceChangesOnly) {
    QObject context;
    // Written by the callback through a reference, so it is declared before the subscription and
    // outlives it.
    QList<int> sizes;
    auto stream = service()->watchSources();
    Subscription s = stream->subscribe(&context, [&sizes](const QList<EpgSource>& list) { sizes.append(int(list.size())); });
    // The current list is sent on subscribing, here an empty one. Waiting for it keeps it apart
    // from the notice of the save below.
    ASSERT_TRUE(waitUntil([&] { return sizes == QList<int>{0}; }));
    ASSERT_TRUE(await(service()->saveSource(source(QStringLiteral("a")))).isSuccess());
    ASSERT_TRUE(waitUntil([&] { return sizes == (QList<int>{0, 1}); }));
    storePlaylist(QStringLiteral("XC_1"), QStringLiteral("a")); // a playlist change: no notice
    ASSERT_TRUE(await(service()->deleteSource(QStringLiteral("a"))).isSuccess());
    // The whole history is compared, so a notice for the playlist stored above would show as a
    // further 1 and fail here.
    ASSERT_TRUE(waitUntil([&] { return sizes == (QList<int>{0, 1, 0}); }));
}

TEST_F(GuideSources, LinksAreReadInAWorker) {
    ASSERT_TRUE(await(service()->saveSource(source(QStringLiteral("a")))).isSuccess());
    storePlaylist(QStringLiteral("XC_1"), QStringLiteral("a"));
    storePlaylist(QStringLiteral("XC_2"), std::nullopt);
    // Reads through the Realm that the worker hands in, not through the fixture's holder.
    const GuideSourceLinks links = await(RealmHolder::runInWorker([](Realm& r) { return readGuideSourceLinks(r); }));
    EXPECT_EQ(links.playlistSources.value(QStringLiteral("XC_1")), QStringLiteral("a"));
    // Needed beside the next check: value() also gives an empty optional for a playlist that is
    // not in the map.
    EXPECT_TRUE(links.playlistSources.contains(QStringLiteral("XC_2")));
    EXPECT_EQ(links.playlistSources.value(QStringLiteral("XC_2")), std::nullopt);
    EXPECT_EQ(links.sources.value(QStringLiteral("a")).offset, minutes(-1));
}
