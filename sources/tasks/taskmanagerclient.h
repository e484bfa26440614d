#pragma once

#include "core/reactive/clock.h"
#include "core/registry/lazy.h"
#include "core/util.h"
#include "sources/tasks/taskmanager.h"
#include "sources/tasks/taskworker.h"

#include <QFuture>
#include <QObject>
#include <memory>

namespace vireo {

class HomeState;
class PlaylistRepository;
class PlaylistService;
class WatchEpgWorker;

// The TaskManager of the main worker: owns the task worker's thread, keeps the last state of
// every task and acts on the end of a playlist task (the home lists reload after a success; the
// playlist's last refresh time is stamped after a success or a failure).
class TaskManagerClient : public QObject, public TaskManager {
    Q_OBJECT
public:
    // What it acts with at the end of a task; each made at its first use (the main worker's
    // registry is filled once the worker is up).
    struct Deps {
        Lazy<HomeState> home;                     // its lists reload after a playlist import
        Lazy<WatchEpgWorker> nowPlaying;          // reads the programmes on air again after a task
        Lazy<PlaylistRepository> playlistsStored; // the playlist whose last refresh is stamped
        Lazy<PlaylistService> playlists;          // saves the stamp
    };

    // Starts the worker, which fills its registry with setup; completes once it answered its
    // port, or fails with setup's error. Call on the main worker's thread.
    static QFuture<std::shared_ptr<TaskManagerClient>> spawn(WorkerSetup setup, TaskWorkerOptions options = {},
                                                             Deps deps = {});
    ~TaskManagerClient() override; // stops the worker's thread

    void enqueue(const AnyTask& task) override;
    std::shared_ptr<Observable<QList<TaskState>>> progress() override;

    // Every state received, after it was handled (tests).
    Subject<TaskState>& handled() { return m_handled; }

private:
    TaskManagerClient(std::unique_ptr<TaskWorkerThread> thread, StatePort inbox, TaskPort worker, Deps deps);
    void listen();
    void onState(const TaskState& state);
    void stampLastRefresh(const QString& playlistId);

    std::unique_ptr<TaskWorkerThread> m_thread;
    Deps m_deps;
    StatePort m_inbox;
    TaskPort m_worker;
    OrderedMap<QString, TaskState> m_states;
    std::shared_ptr<BehaviorSubject<QList<TaskState>>> m_progress =
        std::make_shared<BehaviorSubject<QList<TaskState>>>(QList<TaskState>());
    Subject<TaskState> m_handled;
    Subscription m_listening;
};

} // namespace vireo
