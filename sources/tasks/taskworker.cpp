/*
 * Receives tasks on a thread of its own, runs them and reports their states to the main worker.
 * The thread first fills its registry through the setup, then makes the worker and answers its
 * port; from there each task goes from receive() through runTask() to reportTaskResult(). The set
 * of running keys is touched only on the worker's thread and therefore needs no lock.
 */
#include "sources/tasks/taskworker.h"

#include "core/epg/epgservice.h"
#include "core/log.h"
#include "core/registry/servicelocator.h"
#include "core/threading/threadcontext.h"
#include "sources/xmltv/epgguideservice.h"

#include <QPromise>

namespace vireo {

QFuture<void> runEpgImport(const TaskDeps& deps, const QString& sourceId) {
    QObject* context = threadContext();
    auto sources = deps.sources;
    // The continuation holds both services, so they live until the source has been looked up.
    return mapFuture(getOrThrow(sources->findSource(sourceId)), context, [sources, guide = deps.guide](const EpgSource& source) {
        // The guide is captured only to keep it alive until the refresh ends; the result carries
        // nothing.
        return mapFuture(getOrThrow(guide->refreshSource(source)), [guide](const Unit&) {});
    });
}

// A new kind of task needs its own branch here: without one it would complete at once and be
// reported as succeeded.
QFuture<void> runTask(const TaskDeps& deps, const AnyTask& task, const TaskWorkerOptions& options) {
    if (const auto* playlist = std::get_if<RefreshPlaylist>(&task)) {
        return runPlaylistImport(deps.import, playlist->playlistId, options.import);
    }
    if (const auto* epg = std::get_if<RefreshEpg>(&task)) return runEpgImport(deps, epg->sourceId);
    return QtFuture::makeReadyFuture();
}

TaskWorker::TaskWorker(StatePort mainPort, TaskDeps deps, TaskWorkerOptions options)
    : m_mainPort(std::move(mainPort)), m_deps(std::move(deps)), m_options(std::move(options)) {}

// Later calls return the same port, so a task is never delivered twice through a second
// subscription.
TaskPort TaskWorker::port() {
    if (!m_port) {
        m_port = std::make_shared<Subject<AnyTask>>();
        m_portSubscription = m_port->subscribe(this, [this](const AnyTask& task) { receive(task); });
    }
    return m_port;
}

// The kind's index keeps equal ids apart: playlist "7" gives "0:7" and guide source "7" gives
// "1:7", so both may run together.
QString TaskWorker::runningKey(const AnyTask& task) {
    return QString::number(task.index()) + QLatin1Char(':') + taskId(task);
}

void TaskWorker::receive(const AnyTask& task) {
    const QString key = runningKey(task);
    if (m_running.contains(key)) {
        appLogger().info(QStringLiteral("Task already running, not started again: ") + toText(task));
        return;
    }
    m_running.insert(key);
    // Sent before the body starts, so that running precedes the final state even when the body
    // ends at once.
    m_mainPort->push(TaskState{TaskRunning{}, task});
    // A throw from the body's start becomes a failed result too; otherwise the key would stay in
    // the set and block this task from then on.
    auto done = runCatchingAsync([this, &task] { return runTask(m_deps, task, m_options); });
    mapFuture(done, this, [this, task](const Result<Unit>& result) { reportTaskResult(task, result); });
}

void TaskWorker::reportTaskResult(const AnyTask& task, const Result<Unit>& result) {
    // Removed before the report, so a task enqueued again in answer to its final state is
    // accepted.
    m_running.remove(runningKey(task));
    if (result.isSuccess()) m_mainPort->push(TaskState{TaskSucceeded{}, task});
    else m_mainPort->push(TaskState{Failed{result.error()}, task});
}

TaskWorkerThread::TaskWorkerThread(StatePort mainPort, WorkerSetup setup, TaskWorkerOptions options,
                                   std::shared_ptr<QPromise<TaskPort>> ready)
    : m_mainPort(std::move(mainPort)), m_setup(std::move(setup)), m_options(std::move(options)),
      m_ready(std::move(ready)) {
    setObjectName(QStringLiteral("TaskManager isolate"));
}

// Waiting lets run() return before the members it uses are destroyed.
TaskWorkerThread::~TaskWorkerThread() {
    quit();
    wait();
}

void TaskWorkerThread::run() {
    // The worker's own objects (store handles, network managers) go with it, while its thread lives.
    ThreadRegistry registry;
    {
        QObject loop; // the continuations' context until the worker is made
        // Declared after the registry and the loop, so it is destroyed before them.
        std::unique_ptr<TaskWorker> worker;
        auto ready = m_ready;
        // Queued, so the setup starts inside exec(), where its continuations can be delivered.
        QMetaObject::invokeMethod(&loop, [this, &loop, &worker, ready] {
            auto registered = runCatchingAsync([this] {
                if (!m_setup) throw AppError(QStringLiteral("The task worker was started without its services"));
                return m_setup();
            });
            mapFuture(registered, &loop, [this, &worker, ready](const Result<TaskDeps>& result) {
                if (result.isSuccess()) {
                    worker = std::make_unique<TaskWorker>(m_mainPort, result.value(), m_options);
                    // port() subscribes the worker before the port is handed out, so the first
                    // task finds a receiver.
                    ready->addResult(worker->port());
                } else {
                    ready->setException(std::make_exception_ptr(result.error()));
                    quit();
                }
                ready->finish();
            });
        }, Qt::QueuedConnection);
        exec();
    }
    // Reached unfinished when the thread is told to quit during the setup; the error keeps whoever
    // awaits the port from waiting forever.
    if (!m_ready->future().isFinished()) {
        m_ready->setException(std::make_exception_ptr(AppError(QStringLiteral("The task worker stopped before it was ready"))));
        m_ready->finish();
    }
}

} // namespace vireo
