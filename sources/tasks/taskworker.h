#pragma once

#include "core/reactive/subject.h"
#include "core/result.h"
#include "sources/tasks/playlistimport.h"
#include "sources/tasks/task.h"

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QSet>
#include <QThread>
#include <functional>
#include <memory>

namespace vireo {

// A port: what one worker pushes into, delivered on the receiving worker's thread.
using TaskPort = std::shared_ptr<Subject<AnyTask>>;
using StatePort = std::shared_ptr<Subject<TaskState>>;

class EpgGuideService;
class EpgService;

// What the tasks run with: the import's services and the guide's.
struct TaskDeps {
    PlaylistImportDeps import;
    std::shared_ptr<EpgService> sources;
    std::shared_ptr<EpgGuideService> guide;
};

// Fills the task worker's own registry on its thread and answers what its tasks run with, made
// from it (the app passes registerServices(false), then taskDepsFrom()).
using WorkerSetup = std::function<QFuture<TaskDeps>()>;

struct TaskWorkerOptions {
    PlaylistImportOptions import;
};

// The body of a task: a RefreshPlaylist imports the playlist, a RefreshEpg the guide source.
// Fails with the AppError of the failing step.
QFuture<void> runTask(const TaskDeps& deps, const AnyTask& task, const TaskWorkerOptions& options = {});
QFuture<void> runEpgImport(const TaskDeps& deps, const QString& sourceId);

// The task worker's loop, living on the worker's thread: each task received is reported running
// and started at once, so tasks run side by side; its end is reported as succeeded or failed.
// A task whose kind and id are already running is not started beside it: the caller follows the
// running one.
class TaskWorker : public QObject {
    Q_OBJECT
public:
    TaskWorker(StatePort mainPort, TaskDeps deps, TaskWorkerOptions options);

    // The port tasks arrive on (made on first call; call on the worker's thread).
    TaskPort port();
    void receive(const AnyTask& task);
    // Sends the final state of a finished task to the main worker.
    void reportTaskResult(const AnyTask& task, const Result<Unit>& result);

private:
    static QString runningKey(const AnyTask& task);

    StatePort m_mainPort;
    TaskDeps m_deps;
    TaskWorkerOptions m_options;
    TaskPort m_port;
    Subscription m_portSubscription;
    QSet<QString> m_running;
};

// The thread "TaskManager isolate": opens a registry of its own, fills it with setup, then answers
// its task port through ready (or setup's error) and runs its event loop until quit.
class TaskWorkerThread : public QThread {
    Q_OBJECT
public:
    TaskWorkerThread(StatePort mainPort, WorkerSetup setup, TaskWorkerOptions options,
                     std::shared_ptr<QPromise<TaskPort>> ready);
    ~TaskWorkerThread() override; // quits and waits

protected:
    void run() override;

private:
    StatePort m_mainPort;
    WorkerSetup m_setup;
    TaskWorkerOptions m_options;
    std::shared_ptr<QPromise<TaskPort>> m_ready;
};

} // namespace vireo
