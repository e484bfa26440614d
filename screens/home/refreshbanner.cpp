/*
 * Works out from the task list and the stored import times whether the current playlist is being
 * imported and whether it is due. Banner and reminder each keep their own copy of the latest task
 * list. The banner re-evaluates on every home state change and task list, while the reminder reads
 * the stored playlists at each check and asks through a signal; the import is queued only when
 * refresh() is called.
 */
#include "screens/home/refreshbanner.h"

#include "screens/home/homestateimpl.h"

#include <QDateTime>
#include <cstdlib>

namespace vireo {

bool isRefreshing(const std::optional<QString>& currentPlaylistId, const QList<TaskState>& states) {
    if (!currentPlaylistId) return false;
    return std::any_of(states.begin(), states.end(), [&](const TaskState& state) {
        // get_if gives null for a task of another kind, so the pointer is tested before its
        // playlistId is read.
        const auto* task = std::get_if<RefreshPlaylist>(&state.task);
        return state.isRunning() && task && task->playlistId == *currentPlaylistId;
    });
}

std::optional<qint64> hoursSinceRefreshIfDue(const PlaylistInfo& playlist, qint64 nowMs) {
    // The absolute value makes a last import that lies ahead of now, as after the clock was set
    // back, count as distance too. With an interval count of 86400000 and 90000000 ms elapsed the
    // result is 25; an elapsed time equal to the interval gives none. A result of 0 still means
    // due, with less than an hour passed.
    const qint64 elapsed = std::llabs(nowMs - playlist.refreshPreferences.lastRefresh);
    if (!(playlist.refreshPreferences.interval.count() < elapsed)) return std::nullopt;
    return elapsed / (3600 * 1000);
}

RefreshBannerModel::RefreshBannerModel(HomeStateImpl* state, std::shared_ptr<TaskManager> tasks, QObject* parent)
    : QObject(parent), m_state(state), m_tasks(std::move(tasks)) {
    if (m_state) connect(m_state, &HomeState::changed, this, &RefreshBannerModel::update);
    if (m_tasks) {
        m_progress = m_tasks->progress();
        m_subscriptions += m_progress->subscribe(this, [this](const QList<TaskState>& states) {
            m_states = states;
            update();
        });
    }
    update();
}

void RefreshBannerModel::update() {
    const auto current = m_state && m_state->currentPlaylist() ? std::optional(m_state->currentPlaylistId()) : std::nullopt;
    const bool now = isRefreshing(current, m_states);
    // Task lists can arrive without changing the answer; the view hears only of a switch between
    // the two states.
    if (now == m_refreshing) return;
    m_refreshing = now;
    emit refreshingChanged();
}

RefreshReminder::RefreshReminder(HomeStateImpl* state, std::shared_ptr<PlaylistService> playlists,
                                 std::shared_ptr<TaskManager> tasks, std::function<qint64()> now, QObject* parent)
    : QObject(parent), m_state(state), m_playlists(std::move(playlists)), m_tasks(std::move(tasks)), m_now(std::move(now)) {}

void RefreshReminder::start() {
    // The subscriptions double as the started flag: a second start() neither subscribes again nor
    // checks again.
    if (!m_state || m_subscriptions.size() > 0) return;
    if (m_tasks) {
        m_progress = m_tasks->progress();
        m_subscriptions += m_progress->subscribe(this, [this](const QList<TaskState>& states) { m_states = states; });
    }
    m_subscriptions += m_state->refreshTick().subscribe(this, [this](qint64) { check(); });
    check();
}

void RefreshReminder::check() {
    if (!m_state || !m_state->currentPlaylist()) return;
    const QString id = m_state->currentPlaylistId();
    // The id is captured before the read, so the answer concerns the playlist that was current
    // when the check began. The running tasks are looked at when the read completes.
    mapFuture(m_playlists->findAll(), this, [this, id](const QList<PlaylistInfo>& all) {
        for (const auto& playlist : all) {
            // A playlist being imported right now, or never imported yet (a new one, whose first
            // import the wizard has just started), needs no reminder.
            if (playlist.id != id || isRefreshing(playlist.id, m_states) || playlist.refreshPreferences.lastRefresh == 0)
                continue;
            if (const auto hours = hoursSinceRefreshIfDue(playlist, m_now())) {
                // Both fields are set before the signal, which is also the NOTIFY of their
                // properties, so bindings read the new values.
                m_playlistName = playlist.name;
                m_hours = int(*hours);
                emit reminderNeeded(playlist.id, playlist.name, m_hours);
            }
        }
    }).onFailed([](const std::exception&) {}); // a failed read skips this reminder
}

void RefreshReminder::refresh(const QString& playlistId) {
    if (m_tasks) m_tasks->enqueue(RefreshPlaylist::of(playlistId));
}

} // namespace vireo
