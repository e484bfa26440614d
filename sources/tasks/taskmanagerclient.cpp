/*
 * Runs the main worker's end of the exchange with the task worker. Starting it creates the inbox
 * and the thread, and the client exists only once the worker has answered its port. Tasks then go
 * out through that port and states come back through the inbox, where each one updates the list by
 * task id, is published as progress, and sets off the reloads and the stamp that follow a finished
 * task.
 */
#include "sources/tasks/taskmanagerclient.h"

#include "core/home/homestate.h"
#include "core/log.h"
#include "core/playlists/playlistrepository.h"
#include "core/playlists/playlistservice.h"
#include "core/threading/threadcontext.h"
#include "sources/nowplaying/watchepgworker.h"

#include <QDateTime>
#include <QThread>

namespace vireo {

namespace {

// The current list first, then the subject's lists.
class ProgressStream : public Observable<QList<TaskState>> {
public:
    // The current list is the one held when progress() was called, not when somebody subscribes.
    ProgressStream(QList<TaskState> current, std::shared_ptr<BehaviorSubject<QList<TaskState>>> subject)
        : m_current(std::move(current)), m_subject(std::move(subject)) {}

    Subscription subscribe(QObject* context, Listener listener) override {
        if (!context) throw AppError(QStringLiteral("A subscription needs a context object"));
        auto alive = std::make_shared<std::atomic<bool>>(true);
        // The flag is checked at delivery, so a first list still queued when the subscription ends
        // is dropped.
        auto first = [alive, listener, current = m_current] {
            if (alive->load()) listener(current);
        };
        // On the context's own thread the listener has its first list before subscribe() returns;
        // for another thread the call is queued to that thread's event loop.
        if (context->thread() == QThread::currentThread()) first();
        else QMetaObject::invokeMethod(context, first, Qt::QueuedConnection);
        // One flag ends both deliveries; the subject's own hold lasts until the context goes.
        Subscription rest = m_subject->subscribe(context, [alive, listener](const QList<TaskState>& list) {
            if (alive->load()) listener(list);
        });
        rest.detach();
        return Subscription(QMetaObject::Connection(), alive);
    }

private:
    QList<TaskState> m_current;
    std::shared_ptr<BehaviorSubject<QList<TaskState>>> m_subject;
};

} // namespace

QFuture<std::shared_ptr<TaskManagerClient>> TaskManagerClient::spawn(WorkerSetup setup, TaskWorkerOptions options, Deps deps) {
    auto inbox = std::make_shared<Subject<TaskState>>();
    auto ready = std::make_shared<QPromise<TaskPort>>();
    ready->start();
    // The continuation shares this holder, so the thread stays owned while its port is awaited;
    // the client then takes the thread out of it.
    auto thread = std::make_shared<std::unique_ptr<TaskWorkerThread>>(
        std::make_unique<TaskWorkerThread>(inbox, std::move(setup), std::move(options), ready));
    (*thread)->start();
    return mapFuture(ready->future(), threadContext(), [thread, inbox, deps](const TaskPort& port) {
        std::shared_ptr<TaskManagerClient> client(new TaskManagerClient(std::move(*thread), inbox, port, deps));
        // No state is missed by subscribing this late: the worker reports only on tasks it
        // received, and nobody can enqueue before the client is returned.
        client->listen();
        return client;
    });
}

TaskManagerClient::TaskManagerClient(std::unique_ptr<TaskWorkerThread> thread, StatePort inbox, TaskPort worker, Deps deps)
    : m_thread(std::move(thread)), m_deps(std::move(deps)), m_inbox(std::move(inbox)), m_worker(std::move(worker)) {}

// Listening ends first, so no state is handled by a client being torn down. Dropping the thread
// then blocks until the worker's event loop has ended.
TaskManagerClient::~TaskManagerClient() {
    m_listening.cancel();
    m_thread.reset();
}

void TaskManagerClient::enqueue(const AnyTask& task) { m_worker->push(task); }

std::shared_ptr<Observable<QList<TaskState>>> TaskManagerClient::progress() {
    return std::make_shared<ProgressStream>(m_states.values(), m_progress);
}

void TaskManagerClient::listen() {
    m_listening = m_inbox->subscribe(this, [this](const TaskState& state) { onState(state); });
}

// A state replaces the earlier one of the same task id: a playlist going from running to succeeded
// publishes two lists, each with a single entry for it. The follow-ups catch their own AppError,
// so a failing reload stops neither the stamp nor the steps after it.
void TaskManagerClient::onState(const TaskState& state) {
    m_states.insert(taskId(state.task), state);
    m_progress->push(m_states.values());
    if (const auto* playlist = std::get_if<RefreshPlaylist>(&state.task)) {
        if (state.isSucceeded()) {
            try {
                m_deps.home->playlistChanged().push(std::nullopt);
            } catch (const AppError& error) {
                appLogger().error(error.toString());
            }
        }
        if (!state.isRunning()) stampLastRefresh(playlist->playlistId);
    }
    // A guide or playlist just stored: the programmes on air are read again at once rather than at
    // the next tick of the now-playing worker.
    if (state.isSucceeded()) {
        try {
            m_deps.nowPlaying->refreshNow();
        } catch (const AppError& error) {
            appLogger().error(error.toString());
        }
    }
    // Pushed last, when the list is published and the follow-ups are begun; the stamp may still be
    // waiting for its read.
    m_handled.push(state);
}

void TaskManagerClient::stampLastRefresh(const QString& playlistId) {
    // A throw while the repository is made or asked becomes a failed result, and so ends in the
    // same silent return as a playlist that is not found.
    auto read = runCatchingAsync([&] { return m_deps.playlistsStored->findById(playlistId); });
    mapFuture(read, this, [playlistId, playlists = m_deps.playlists](const Result<PlaylistInfo>& found) {
        if (found.isFailure()) return; // deleted meanwhile: nothing to stamp
        // The time is taken after the read, so the stamp marks the end of the import, not its
        // start.
        const qint64 now = Clock::system().nowMs();
        try {
            // Only the stamp is written, on the playlist as stored then: an edit made meanwhile
            // stays. The service logs a failing save; its answer is not looked at.
            playlists->save(
                playlistId, EditPlaylist{QStringLiteral("last refresh"), [now](PlaylistInfo& p) { p.refreshPreferences.lastRefresh = now; }});
        } catch (const AppError& error) {
            appLogger().error(error.toString());
        }
    });
}

} // namespace vireo
