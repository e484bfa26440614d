/*
 * Runs the task manager with a real worker and checks what its client sees. The fixture spawns the
 * worker, records each list of task states the client publishes, and counts the playlist changes
 * announced by the home state. The tests enqueue refresh tasks, wait until the newest list shows
 * them ended, then look at the recorded lists, the store and the requests the fake server
 * received. Since each list is kept, a state that lasted only briefly can still be checked
 * afterwards.
 */
#include "sources/tasks/taskmanagerclient.h"

#include "tests/sources/tasks/importtestsupport.h"

namespace vireo::test {
namespace {

using namespace std::chrono_literals;

class TaskWorkerTest : public ImportFixture {
protected:
    // The client goes before the base fixture takes down the services whose dependencies it was
    // given in spawn().
    void TearDown() override {
        client.reset();
        ImportFixture::TearDown();
    }
    // The worker fills its own registry with the same services.
    static QFuture<TaskDeps> workerServices() {
        registerImportServices(serviceLocator());
        return QtFuture::makeReadyFuture(taskDepsFrom(serviceLocator()));
    }
    void spawn() {
        // The pause between the kinds of an import is set to 0 ms, as these tests run on the real
        // clock and would otherwise wait it out.
        auto spawned = TaskManagerClient::spawn(&workerServices, TaskWorkerOptions{PlaylistImportOptions{0ms}},
                                                taskManagerDepsFrom(serviceLocator()));
        ASSERT_TRUE(waitFor(spawned));
        client = spawned.result();
        progress = client->progress()->subscribe(&context, [this](const QList<TaskState>& list) { lists << list; });
        changed = serviceLocator().get<HomeState>()->playlistChanged().subscribe(
            &context, [this](const std::optional<PlaylistInfo>&) { ++playlistChanges; });
    }
    // Looks only at the newest list; nothing is returned before the first list has come or when
    // the id is not in it.
    std::optional<TaskState> latest(const QString& id) const {
        if (lists.isEmpty()) return std::nullopt;
        for (const auto& s : lists.last())
            if (taskId(s.task) == id) return s;
        return std::nullopt;
    }
    bool ended(const QString& id) const {
        auto s = latest(id);
        return s && !s->isRunning();
    }
    // Answers -1 when the playlist cannot be found. That is below any clock reading, so a wait for
    // a fresh stamp goes on instead of passing by mistake.
    qint64 lastRefresh(const QString& id) {
        auto found = serviceLocator().get<PlaylistService>()->findById(id);
        EXPECT_TRUE(waitFor(found));
        return found.result().isSuccess() ? found.result().value().refreshPreferences.lastRefresh : -1;
    }
    QStringList idsOf(const QList<TaskState>& list) const {
        QStringList ids;
        for (const auto& s : list) ids << taskId(s.task);
        return ids;
    }

    QObject context;
    std::shared_ptr<TaskManagerClient> client;
    QList<QList<TaskState>> lists;
    int playlistChanges = 0;
    // Declared after the context, the lists and the counter, so both subscriptions are destroyed
    // before what their callbacks use.
    Subscription progress;
    Subscription changed;
};

TEST_F(TaskWorkerTest, APlaylistTaskRunsInTheWorkerAndEndsSucceeded) {
    savePlaylist(playlistOnServer());
    spawn();
    ASSERT_EQ(lists.size(), 2) << "the current list, then the subject's";
    EXPECT_TRUE(lists[0].isEmpty());
    const qint64 before = Clock::system().nowMs();
    client->enqueue(RefreshPlaylist::of(QStringLiteral("XC_1")));
    ASSERT_TRUE(waitUntil([&] { return ended(QStringLiteral("XC_1")); }, 30s));
    // Lists 0 and 1 came from subscribing, so list 2 is the first one caused by the enqueue.
    EXPECT_TRUE(lists[2].first().isRunning());
    EXPECT_TRUE(latest(QStringLiteral("XC_1"))->isSucceeded()) << latest(QStringLiteral("XC_1"))->toString().toStdString();
    // The stamp is polled for because it may be written after the end of the task has been
    // published.
    ASSERT_TRUE(waitUntil([&] { return lastRefresh(QStringLiteral("XC_1")) >= before; }));
    EXPECT_EQ(playlistChanges, 1);
    EXPECT_EQ(storedCounts(), (StoredCounts{12, 20, 10, 6}));
}

TEST_F(TaskWorkerTest, AFailedPlaylistTaskIsStampedWithoutReloadingTheHome) {
    savePlaylist(playlistOnServer());
    server.setResponse(QStringLiteral("get_live_categories"), FakeResponse{500, "down"});
    spawn();
    const qint64 before = Clock::system().nowMs();
    client->enqueue(RefreshPlaylist::of(QStringLiteral("XC_1")));
    ASSERT_TRUE(waitUntil([&] { return ended(QStringLiteral("XC_1")); }, 30s));
    const TaskState state = *latest(QStringLiteral("XC_1"));
    ASSERT_TRUE(state.isFailed());
    EXPECT_EQ(std::get<Failed>(state.status).reason.message(), QStringLiteral("Invalid response code 500"));
    ASSERT_TRUE(waitUntil([&] { return lastRefresh(QStringLiteral("XC_1")) >= before; }));
    // Read only after the stamp has landed, so the zero is not merely a look taken too early.
    EXPECT_EQ(playlistChanges, 0);
}

TEST_F(TaskWorkerTest, TasksRunSideBySideOneEntryPerIdInOrderOfFirstAppearance) {
    savePlaylist(playlistOnServer(QStringLiteral("XC_1")));
    savePlaylist(playlistOnServer(QStringLiteral("XC_2")));
    spawn();
    client->enqueue(RefreshEpg::of(QStringLiteral("nosuch"), 5min)); // the delay is carried, not waited for
    client->enqueue(RefreshPlaylist::of(QStringLiteral("XC_1")));
    client->enqueue(RefreshPlaylist::of(QStringLiteral("XC_2")));
    ASSERT_TRUE(waitUntil([&] { return ended(QStringLiteral("XC_1")) && ended(QStringLiteral("XC_2")) &&
                                       ended(QStringLiteral("nosuch")); }, 30s));
    // The final list shows only ended tasks, so the overlap is searched for in the recorded ones.
    // Places 1 and 2 are the two playlists, as the epg task was enqueued first and holds place 0.
    const bool bothRunning = std::any_of(lists.begin(), lists.end(), [](const QList<TaskState>& l) {
        return l.size() == 3 && l[1].isRunning() && l[2].isRunning();
    });
    EXPECT_TRUE(bothRunning) << "the second playlist started before the first ended";
    EXPECT_EQ(idsOf(lists.last()), (QStringList{"nosuch", "XC_1", "XC_2"}));
    EXPECT_TRUE(latest(QStringLiteral("nosuch"))->isFailed());
    EXPECT_EQ(taskBase(latest(QStringLiteral("nosuch"))->task).initialDelay, 5min);
    EXPECT_EQ(playlistChanges, 2);

    // Again for the first playlist: running in its old place, then succeeded.
    const int seen = int(lists.size());
    client->enqueue(RefreshPlaylist::of(QStringLiteral("XC_1")));
    // The list at index seen must show the task running and the one after it the end, hence two
    // more lists.
    ASSERT_TRUE(waitUntil([&] { return lists.size() >= seen + 2; }, 30s));
    EXPECT_EQ(idsOf(lists[seen]), (QStringList{"nosuch", "XC_1", "XC_2"}));
    EXPECT_TRUE(lists[seen][1].isRunning());

    // A late subscriber gets the current list at once.
    QList<QList<TaskState>> late;
    auto sub = client->progress()->subscribe(&context, [&](const QList<TaskState>& l) { late << l; });
    ASSERT_FALSE(late.isEmpty());
    EXPECT_EQ(late.first(), lists.last());
}

TEST_F(TaskWorkerTest, ATaskAlreadyRunningIsNotStartedBesideIt) {
    savePlaylist(playlistOnServer());
    spawn();
    client->enqueue(RefreshPlaylist::of(QStringLiteral("XC_1")));
    client->enqueue(RefreshPlaylist::of(QStringLiteral("XC_1")));
    ASSERT_TRUE(waitUntil([&] { return ended(QStringLiteral("XC_1")); }, 30s));
    EXPECT_EQ(playlistChanges, 1);
    // Once ended, the same task starts again; a run of the skipped one would show by its end.
    client->enqueue(RefreshPlaylist::of(QStringLiteral("XC_1")));
    ASSERT_TRUE(waitUntil([&] { return playlistChanges == 2; }, 30s));
    // Two runs ask twice; had the skipped task run as well, the count would be 3.
    EXPECT_EQ(requestCount(QStringLiteral("get_live_categories")), 2);
    EXPECT_EQ(requestCount(QStringLiteral("get_series")), 2);
}

// The services function throws instead of returning a failed future. The error must still come out
// of the spawn's future with its message unchanged.
TEST_F(TaskWorkerTest, AWorkerThatCannotSetItselfUpFailsTheSpawn) {
    auto spawned = TaskManagerClient::spawn([]() -> QFuture<TaskDeps> { throw AppError(QStringLiteral("no store")); });
    ASSERT_TRUE(waitFor(spawned));
    EXPECT_EQ(errorOf(QFuture<void>(spawned)), QStringLiteral("no store"));
}

} // namespace
} // namespace vireo::test
