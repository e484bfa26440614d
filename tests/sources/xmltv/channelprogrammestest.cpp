/*
 * Covers the programme list of one channel and the wiring of the guide services. The first test
 * fills a data store and a guide store, reads the list through open stores with
 * readChannelProgrammes, then closes them and asks again through the asynchronous
 * findChannelProgrammes. The second registers the few entries the application supplies, lets the
 * two registration functions add the rest, and resolves services from the result. Both redirect
 * the application directory to a temporary one, which has to stay in place while the stores are in
 * use.
 */
#include "core/apperror.h"
#include "core/paths.h"
#include "core/store/classes.h"
#include "core/store/storefiles.h"
#include "core/categories/categoryservice.h"
#include "core/channels/channelservice.h"
#include "core/registry/servicelocator.h"
#include "sources/nowplaying/watchepgworker.h"
#include "sources/xmltv/channelprogrammes.h"
#include "sources/xmltv/epgguideservice.h"
#include "core/epg/epgprograms.h"
#include "core/epg/epgservice.h"
#include "core/registration.h"
#include "sources/providers/useragentsource.h"
#include "sources/registration.h"
#include "tests/core/notifierfakes.h"
#include "tests/testsupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vireo;

TEST(ChannelProgrammes, SortedByStartAndMovedByTheSourceOffset) {
    QTemporaryDir dir;
    overrideApplicationDirectory(dir.filePath("app"));
    {
        auto data = Realm::open(dataStoreConfig());
        auto guide = Realm::open(epgStoreConfig());
        data->write([](Realm& r) {
            RealmPlaylist p;
            p.id = "XC_p";
            p.epg_source = "src";
            RealmPlaylist bare;
            bare.id = "XC_q";
            r.add(p);
            r.add(bare);
            // -90 is the source's time offset in minutes, which the expected times below subtract.
            // XC_q has no source, although its channel carries the same guide name as channel 1 of
            // XC_p.
            r.add(RealmEpgSource{"src", "g", "http://g", "XC_p", 5, 24, -90, 0});
            r.add(RealmChannel{"XC_p#1", "One", {}, 1, {}, "one", 0, 0, {}});
            r.add(RealmChannel{"XC_p#2", "Two", {}, 2, {}, " ", 0, 0, {}});
            r.add(RealmChannel{"XC_q#1", "Q", {}, 1, {}, "one", 0, 0, {}});
        });
        guide->write([](Realm& r) {
            // The later programme is added first, so insertion order cannot pass for sorting. Rows
            // 3 and 4 each differ from the wanted ones in one thing, the guide name or the source,
            // so a lookup that ignores either returns too many rows.
            r.add(RealmEpg{1, "src", "one", 36000 + 3600, 36000 + 7200, "Second", "", {}});
            r.add(RealmEpg{2, "src", "one", 36000, 36000 + 3600, "First", "d", "http://i"});
            r.add(RealmEpg{3, "src", "two", 36000, 36000 + 3600, "Other channel", "", {}});
            r.add(RealmEpg{4, "other", "one", 36000, 36000 + 3600, "Other source", "", {}});
        });

        const auto list = readChannelProgrammes(*data, *guide, {"XC_p", IntExternalId{1}});
        ASSERT_EQ(list.size(), 2);
        EXPECT_EQ(list[0].title, "First");
        // Rows hold seconds and the list holds milliseconds: 36000 - 5400 = 30600 s, which becomes
        // 30600000.
        EXPECT_EQ(list[0].start, (36000 - 90 * 60) * 1000LL); // 10:00 with -90 minutes is 08:30
        EXPECT_EQ(list[0].end, (36000 + 3600 - 90 * 60) * 1000LL);
        EXPECT_EQ(list[0].visual, "http://i");
        EXPECT_EQ(list[1].title, "Second");

        EXPECT_TRUE(readChannelProgrammes(*data, *guide, {"XC_p", IntExternalId{2}}).isEmpty()); // blank guide name
        EXPECT_TRUE(readChannelProgrammes(*data, *guide, {"XC_q", IntExternalId{1}}).isEmpty()); // no source
        // A channel that does not exist is an error, whereas a known channel without guide data
        // gives an empty list.
        EXPECT_THROW(readChannelProgrammes(*data, *guide, {"XC_p", IntExternalId{9}}), AppError);
        guide->close();
        data->close();
    }
    // This call gets only the key and no open stores, so the directory override must last until it
    // has finished.
    auto future = findChannelProgrammes({"XC_p", IntExternalId{1}});
    ASSERT_TRUE(test::waitFor(future));
    EXPECT_EQ(future.result().size(), 2);
    // The override is not tied to this test's scope; left set, it would name a directory that
    // QTemporaryDir removes.
    overrideApplicationDirectory(std::nullopt);
}

TEST(GuideRegistration, EveryEntryResolves) {
    QTemporaryDir dir;
    overrideApplicationDirectory(dir.filePath("app"));
    ServiceLocator registry;
    // The entries the catalogue and the sources take from the application.
    registry.registerInstance<UserAgentSource>(std::make_shared<CallbackUserAgentSource>(
        [] { return QtFuture::makeReadyFuture(Success(QStringLiteral("Vireo/test"))); }));
    registry.registerInstance<GuideTexts>(std::make_shared<CallbackGuideTexts>([] { return QStringLiteral("No program found"); }));
    registry.registerInstance<HomeState>(std::make_shared<test::CountingHomeState>());
    registry.registerInstance<SyncService>(std::make_shared<test::RecordingSync>());
    registerCatalogueServices(registry);
    registerSourceServices(registry, BuildSettings{}, false);
    EXPECT_TRUE(registry.get<CategoryService>());
    EXPECT_TRUE(registry.get<ChannelService>());
    EXPECT_TRUE(registry.get<EpgGuideService>());
    EXPECT_TRUE(registry.get<EpgService>());
    EXPECT_TRUE(registry.get<AccountDataSource>(kOneStreamInstance));
    EXPECT_TRUE(registry.get<CategoryDataSource>(kOneStreamInstance));
    EXPECT_TRUE(registry.get<SeriesDataSource>(kOneStreamInstance));
    EXPECT_FALSE(registry.get<WatchEpgWorker>()->isRunning()); // only the main worker refreshes
    // Compares pointers: the worker and the registry must share one cache object, or programmes
    // put in one would not be seen in the other.
    EXPECT_EQ(registry.get<NowPlayingCache>(), registry.get<WatchEpgWorker>()->cache());
    // Reset while the temporary application directory is still the active one.
    registry.reset();
    overrideApplicationDirectory(std::nullopt);
}
