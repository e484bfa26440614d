// One playlist through the application's own registries: saved in the main worker, imported by
// the task worker from the fake provider into the real store, read back through the services.
#include "app/registry/registerservices.h"
#include "sources/registration.h"
#include "sources/nowplaying/watchepgworker.h"
#include "sources/tasks/taskmanagerclient.h"
#include "tests/sources/tasks/importtestsupport.h"

#include <QSignalSpy>

namespace vireo::test {
namespace {

using namespace std::chrono_literals;

// Registers the application's services as the main worker does, over a temporary folder and a fake
// provider, and records what the task manager and the home state announce. Tests start tasks
// through the manager and then wait on the recorded states.
class ImportEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the services are registered, so that what they store under the application
        // directory lands in the temporary folder.
        overrideApplicationDirectory(dir.filePath("app/Vireo"));
        ASSERT_NE(server.start(), 0);
        // 40 channels, 10 movies, 6 series, and 4 categories for each of the three kinds; the
        // counts in the test below follow from these.
        server.setCatalogue({40, 10, 6, 4});
        serviceLocator().reset();
        auto done = registerServices(true, ServicesDeps{[path = dir.filePath("prefs.ini")] {
                                                             return std::make_shared<PreferencesStore>(path);
                                                         },
                                                         BuildSettings{}});
        ASSERT_TRUE(waitFor(done, 20s));
        // waitFor() only tells that the registration ended; this rethrows an error it ended with.
        done.waitForFinished();
        tasks = serviceLocator().get<TaskManager>();
        progress = tasks->progress()->subscribe(&context, [this](const QList<TaskState>& l) { lists << l; });
        changed = serviceLocator().get<HomeState>()->playlistChanged().subscribe(
            &context, [this](const std::optional<PlaylistInfo>&) { ++playlistChanges; });
    }
    void TearDown() override {
        // Subscriptions go first, then the fixture's own hold on the manager, then the registry,
        // so no callback reaches the fixture while the services are taken down. The directory is
        // restored last.
        progress.cancel();
        changed.cancel();
        tasks.reset();
        serviceLocator().reset();
        overrideApplicationDirectory(std::nullopt);
    }
    // The states of one task id, in arrival order.
    QList<TaskState> statesOf(const QString& id) const {
        // Each progress message is a list of task states, so one state can turn up in several
        // messages. Equal neighbours are merged: running, running, succeeded becomes running,
        // succeeded, which lets the test count real transitions.
        QList<TaskState> out;
        for (const auto& list : lists)
            for (const auto& s : list)
                if (taskId(s.task) == id && (out.isEmpty() || !(out.last() == s))) out << s;
        return out;
    }
    // False until a first state has arrived. After a second enqueue of the same id it stays true
    // from the earlier run until the new running state comes in, so it cannot be used to wait for
    // a repeat.
    bool ended(const QString& id) const {
        auto states = statesOf(id);
        return !states.isEmpty() && !states.last().isRunning();
    }
    template <typename T>
    T valueOf(FutureResult<T> future) {
        EXPECT_TRUE(waitFor(future, 20s));
        EXPECT_TRUE(future.result().isSuccess()) << future.result().toString().toStdString();
        return future.result().value();
    }

    QTemporaryDir dir;
    FakeXtreamServer server;
    QObject context;
    std::shared_ptr<TaskManager> tasks;
    QList<QList<TaskState>> lists;
    int playlistChanges = 0;
    Subscription progress;
    Subscription changed;
};

TEST_F(ImportEndToEnd, APlaylistAndItsGuideImportedByTheTaskWorker) {
    PlaylistInfo p;
    p.id = QStringLiteral("XC_e2e");
    p.name = QStringLiteral("End to end");
    p.providerData.url = providerUrl(server.baseUrl(), {},
                                     {{QStringLiteral("username"), server.user()},
                                      {QStringLiteral("password"), server.password()}})
                             .toString(QUrl::FullyEncoded);
    auto playlists = serviceLocator().get<PlaylistService>();
    const PlaylistInfo saved = valueOf(playlists->save(p.id, CreatePlaylist{p}));
    // Saving alone has given the playlist its guide source; the guide task further down is started
    // with that source's id.
    ASSERT_EQ(saved.epgSources.size(), 1);
    // Taken before the task is queued, so a lastRefresh at or after it can only come from this
    // import.
    const qint64 before = Clock::system().nowMs();

    tasks->enqueue(RefreshPlaylist::of(p.id));
    ASSERT_TRUE(waitUntil([&] { return ended(p.id); }, 40s));
    const auto states = statesOf(p.id);
    ASSERT_EQ(states.size(), 2);
    EXPECT_TRUE(states[0].isRunning());
    EXPECT_TRUE(states[1].isSucceeded()) << states[1].toString().toStdString();
    ASSERT_TRUE(waitUntil([&] { return valueOf(playlists->findById(p.id)).refreshPreferences.lastRefresh >= before; }));
    // Counted since SetUp: saving and importing together announce one change.
    EXPECT_EQ(playlistChanges, 1);

    // The guide; once it is stored the now-playing worker reads the programmes on air at once,
    // not at its next tick minutes later.
    const QString sourceId = saved.epgSources.first().id;
    auto watch = serviceLocator().get<WatchEpgWorker>();
    // A source the cache does not know yet counts as 0, which gives the baseline before the guide
    // is imported.
    auto onAirCount = [&] { return watch->cache()->programmes().value(sourceId).size(); };
    ASSERT_EQ(onAirCount(), 0);
    tasks->enqueue(RefreshEpg::of(sourceId, 5min));
    ASSERT_TRUE(waitUntil([&] { return ended(sourceId); }, 40s));
    ASSERT_TRUE(statesOf(sourceId).last().isSucceeded()) << statesOf(sourceId).last().toString().toStdString();
    ASSERT_TRUE(waitUntil([&] { return onAirCount() > 0; }, 10s)) << "the finished guide left the cache empty";
    EXPECT_EQ(playlistChanges, 1) << "a guide task does not reload the home lists";

    const auto live = valueOf(serviceLocator().get<CategoryService>()->categories(p.id, CategoryType::live));
    ASSERT_EQ(live.size(), 4);
    QList<Channel> channels;
    for (const Category& c : live) channels += valueOf(serviceLocator().get<ChannelService>()->channels(c));
    // Summed over the four live categories, so a channel lost or listed twice would change the
    // total.
    EXPECT_EQ(channels.size(), 40);
    const auto onAir = std::count_if(channels.begin(), channels.end(), [](const Channel& c) { return c.currentProgram.has_value(); });
    EXPECT_GT(onAir, 0) << "channels carry the programme on air";
    EXPECT_EQ(valueOf(serviceLocator().get<MovieService>()->recentlyAdded()).size(), 10);
    EXPECT_EQ(valueOf(serviceLocator().get<SeriesService>()->recentlyAdded()).size(), 6);
    // 12 is 4 live, 4 movie and 4 series categories.
    EXPECT_EQ(storedCounts(), (StoredCounts{12, 40, 10, 6}));

    // A failing provider: running, then Failed with its reason; the catalogue stays.
    server.setResponse(QStringLiteral("get_live_categories"), FakeResponse{503, "busy"});
    tasks->enqueue(RefreshPlaylist::of(p.id));
    // Waits for four states, two from the first run and two from this one, because ended() would
    // still see the first run's success.
    ASSERT_TRUE(waitUntil([&] { return statesOf(p.id).size() == 4; }, 40s));
    const auto again = statesOf(p.id);
    EXPECT_TRUE(again[2].isRunning());
    // Has to stop the test on a mismatch, since std::get<Failed> below throws for another status.
    ASSERT_TRUE(again[3].isFailed());
    EXPECT_EQ(std::get<Failed>(again[3].status).reason.message(), QStringLiteral("Invalid response code 503"));
    EXPECT_EQ(storedCounts(), (StoredCounts{12, 40, 10, 6}));
    // A failed import announces no change, so the count is still that of the first run.
    EXPECT_EQ(playlistChanges, 1);
}

// Registers the services in a spawned task worker, with false where the main worker passes true,
// and looks from inside that worker at what its registry holds.
TEST(TaskWorkerRegistry, TheWorkerHasEveryEntryButTheTaskManager) {
    QTemporaryDir dir;
    ServicesDeps setup{[path = dir.filePath("prefs.ini")] { return std::make_shared<PreferencesStore>(path); },
                        BuildSettings{}};
    // Written on the worker's thread and read here, hence atomic. Starting at -1 keeps "never ran"
    // apart from 0, not registered, and 1, registered.
    std::atomic<int> taskManager{-1}, playlists{-1};
    auto spawned = TaskManagerClient::spawn([&] {
        // The checks run in the continuation, after registration has finished and on the worker's
        // side, because serviceLocator() gives the calling thread's registry. The dependencies
        // returned are what the worker goes on with.
        return registerServices(false, setup).then([&] {
            taskManager = serviceLocator().isRegistered<TaskManager>();
            playlists = serviceLocator().isRegistered<PlaylistService>();
            return taskDepsFrom(serviceLocator());
        });
    });
    ASSERT_TRUE(waitFor(spawned));
    EXPECT_EQ(taskManager.load(), 0);
    EXPECT_EQ(playlists.load(), 1);
}

} // namespace
} // namespace vireo::test
