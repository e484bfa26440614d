/*
 * Runs registerServices against a temporary preferences file and checks the resulting registry by
 * resolving services from it. The tests share serviceLocator(), which the fixture empties around
 * each of them, so a test registers first and resolves afterwards. They cover lifetimes, named
 * instances, the error for a missing dependency, what is logged, and how a failing registration
 * reports itself. The last test repeats registration on a second thread to show that
 * serviceLocator() answers per thread there.
 */
#include "app/registry/registerservices.h"

#include "cloud/auth/authservice.h"
#include "core/categories/categoryservice.h"
#include "core/channels/channelservice.h"
#include "core/epg/epgservice.h"
#include "core/home/homestate.h"
#include "core/playlists/playlistservice.h"
#include "core/registration.h"
#include "core/vod/vodservice.h"
#include "core/paths.h"
#include "core/store/realmholder.h"
#include "core/sync/syncservice.h"
#include "screens/home/homepreferences.h"
#include "sources/addresses/catchupurlbuilder.h"
#include "sources/addresses/streamurlbuilder.h"
#include "sources/tmdb/tmdbapi.h"
#include "sources/xmltv/epgguideservice.h"
#include "tests/testsupport.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace vireo {
namespace {

class RegisterServicesTest : public ::testing::Test {
protected:
    void SetUp() override { serviceLocator().reset(); }
    void TearDown() override { serviceLocator().reset(); }

    // The factory captures the path by value, so it stays valid after setup() returns. Nothing is
    // opened here; the store is made when the factory is called.
    ServicesDeps setup() {
        return ServicesDeps{[path = dir.filePath("prefs.ini")] { return std::make_shared<PreferencesStore>(path); },
                             BuildSettings{}};
    }
    // waitForFinished() rethrows an exception held by the future, so a failed registration ends
    // the test here. A failing ASSERT_TRUE leaves just this helper, and the calling test goes on.
    void registerAll(bool isMainWorker) {
        auto done = registerServices(isMainWorker, setup());
        ASSERT_TRUE(test::waitFor(done));
        done.waitForFinished();
    }
    QTemporaryDir dir;
};

// Both returned pointers live until the comparison is done, so a factory's first object cannot be
// freed and its address reused for the second, which would look like a singleton.
template <typename T> bool sameTwice() {
    return serviceLocator().get<T>() == serviceLocator().get<T>();
}

TEST_F(RegisterServicesTest, EntriesHaveTheirKinds) {
    registerAll(true);
    EXPECT_TRUE(sameTwice<HomeState>()) << "lazy singleton";
    EXPECT_TRUE(sameTwice<HomePreferences>()) << "lazy singleton";
    EXPECT_TRUE(sameTwice<AuthService>()) << "lazy singleton";
    EXPECT_FALSE(sameTwice<SyncService>()) << "factory";
}

TEST_F(RegisterServicesTest, EachServiceIsMadeWithWhatItNeedsAndAMissingEntryIsNamed) {
    registerAll(true);
    ServiceLocator& r = serviceLocator();
    EXPECT_TRUE(r.get<PlaylistService>() && r.get<CategoryService>() && r.get<ChannelService>() && r.get<EpgService>() &&
                r.get<MovieService>() && r.get<SeriesService>() && r.get<EpgGuideService>());
    // These types are looked up by instance name. A missing entry makes get() throw, as the next
    // block shows, instead of yielding null.
    EXPECT_TRUE(r.get<MovieDataSource>(kTmdbInstance) && r.get<SeriesDataSource>(kOneStreamInstance) &&
                r.get<ChannelDataSource>(kXtreamInstance));

    // A separate locator leaves the filled one untouched. Registering the catalogue alone
    // succeeds; the gap shows when ChannelService is resolved and its dependency is looked up.
    ServiceLocator catalogueAlone;
    registerCatalogueServices(catalogueAlone);
    try {
        catalogueAlone.get<ChannelService>();
        FAIL() << "a channel service without the now-playing cache of the sources";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), "No service registered for vireo::NowPlayingCache");
    }
}

TEST_F(RegisterServicesTest, AMovieDatabaseLeftOutOfTheBuildIsSaidOnceAtInfoLevel) {
    // The capture has to exist before registration, since the message is logged while services are
    // being registered or not at all in this test.
    test::LogCapture log;
    registerAll(true);
    int said = 0;
    for (const LogLine& line : log.lines())
        if (line.text.contains(QString::fromLatin1(kTmdbNotConfigured))) {
            ++said;
            EXPECT_EQ(line.level, LogLevel::Info);
        }
    EXPECT_EQ(said, 1);
    EXPECT_TRUE(log.lines(LogLevel::Error).isEmpty());
}

TEST_F(RegisterServicesTest, StreamAddressBuildersAreRegisteredPerProviderKind) {
    registerAll(true);
    auto xtream = serviceLocator().get<StreamUrlBuilder>(QStringLiteral("xtream"));
    auto oneStream = serviceLocator().get<StreamUrlBuilder>(QStringLiteral("oneStream"));
    EXPECT_NE(dynamic_cast<XtreamStreamUrlBuilder*>(xtream.get()), nullptr);
    EXPECT_NE(dynamic_cast<OneStreamStreamUrlBuilder*>(oneStream.get()), nullptr);
    EXPECT_FALSE(serviceLocator().isRegistered<StreamUrlBuilder>()) << "no builder without a provider kind";
    EXPECT_NE(dynamic_cast<ProviderCatchupUrlBuilder*>(serviceLocator().get<CatchupUrlBuilder>().get()), nullptr);
    EXPECT_FALSE(sameTwice<CatchupUrlBuilder>()) << "factory";
}

TEST_F(RegisterServicesTest, TheHolderOpensTheDataStoreWhenItIsMade) {
    // The directory is redirected before registration and before either path check, so both look
    // inside the temporary directory. The checks below are EXPECTs, so a failed one still reaches
    // the call that removes the override.
    overrideApplicationDirectory(dir.filePath("app/Vireo"));
    registerAll(false); // the main worker starts workers that open stores of their own
    EXPECT_FALSE(QFileInfo::exists(appDataFilePath("Vireo-data.realm"))) << "nothing opened at registration";
    auto holder = serviceLocator().get<RealmHolder>();
    EXPECT_TRUE(holder->isOpen());
    EXPECT_TRUE(QFileInfo::exists(appDataFilePath("Vireo-data.realm")));
    EXPECT_EQ(holder, serviceLocator().get<RealmHolder>());
    serviceLocator().reset();
    overrideApplicationDirectory(std::nullopt);
}

TEST_F(RegisterServicesTest, TheSyncServiceRefusesUploadsWithNobodySignedIn) {
    registerAll(true);
    auto result = serviceLocator().get<SyncService>()->uploadFavorites();
    ASSERT_TRUE(test::waitFor(result));
    // The refusal arrives as a failure value inside a finished future, not as an exception.
    ASSERT_TRUE(result.result().isFailure());
    EXPECT_EQ(result.result().error().message(), "User not logged, abort");
}

TEST_F(RegisterServicesTest, HomePreferencesUseThePreferencesStoreOfRegistration) {
    registerAll(true);
    auto saved = serviceLocator().get<HomePreferences>()->saveLatestPlaylist(QStringLiteral("XC_1"));
    ASSERT_TRUE(test::waitFor(saved));
    // A second store object on the same path reads the value back, which ties HomePreferences to
    // the file handed over in setup().
    EXPECT_EQ(PreferencesStore(dir.filePath("prefs.ini")).getString("latestSelectedPlaylistInHome"),
              QStringLiteral("XC_1"));
}

TEST_F(RegisterServicesTest, AFailingPreferencesStoreFailsTheRegistration) {
    // The explicit return type is needed: a lambda that just throws would be deduced as returning
    // void.
    ServicesDeps failing{[]() -> std::shared_ptr<PreferencesStore> { throw AppError("no preferences"); },
                          BuildSettings{}};
    // This call stands outside the try block, so the test also requires the factory's exception to
    // travel through the future rather than escape from the call itself.
    auto done = registerServices(true, failing);
    ASSERT_TRUE(test::waitFor(done));
    try {
        done.waitForFinished();
        FAIL() << "registration must fail";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), "no preferences");
    }
    EXPECT_FALSE(serviceLocator().isRegistered<HomeState>());
}

TEST_F(RegisterServicesTest, AWorkerFillsAndUsesARegistryOfItsOwn) {
    registerAll(true);
    // Holding this pointer keeps the main object alive, so the worker's object cannot be given the
    // same address.
    auto mainHome = serviceLocator().get<HomeState>();

    HomeState* workerHome = nullptr;
    // Starts as true so that the final check passes only if the worker really ran and found its
    // registry empty.
    bool workerSawMainEntries = true;
    QString workerError;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        // Declared before the first serviceLocator() call of this thread, so the lookups and the
        // registration below use it.
        ThreadRegistry own; // its objects end with the worker
        workerSawMainEntries = serviceLocator().isRegistered<HomeState>();
        try {
            registerServices(false, setup()).waitForFinished();
            auto home = serviceLocator().get<HomeState>();
            // Kept as a bare address for comparison. The object is gone once the worker ends, so
            // it must not be dereferenced afterwards.
            workerHome = home.get();
            if (home != serviceLocator().get<HomeState>()) workerError = "not single in the worker";
        } catch (const AppError& error) {
            // An exception leaving the thread function would terminate the process, so its text is
            // carried out and checked on the main thread.
            workerError = error.message();
        }
    }));
    worker->start();
    // The locals captured by reference are read only after the worker has finished, so the two
    // threads do not touch them at the same time.
    ASSERT_TRUE(test::waitUntil([&] { return worker->isFinished(); }));

    EXPECT_FALSE(workerSawMainEntries);
    EXPECT_TRUE(workerError.isEmpty()) << workerError.toStdString();
    EXPECT_NE(workerHome, nullptr);
    EXPECT_NE(workerHome, mainHome.get()) << "a lazy singleton is single per worker";
    EXPECT_EQ(serviceLocator().get<HomeState>(), mainHome);
}

} // namespace
} // namespace vireo
