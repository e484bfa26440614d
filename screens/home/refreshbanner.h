#pragma once

#include "core/playlists/playlistservice.h"
#include "core/reactive/subscription.h"
#include "sources/tasks/taskmanager.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace vireo {

class HomeStateImpl;

// Refreshing: a playlist task of the current playlist is running.
bool isRefreshing(const std::optional<QString>& currentPlaylistId, const QList<TaskState>& states);

// The whole hours of the reminder when the playlist's last import is further from now (either
// way) than its refresh interval; none otherwise.
std::optional<qint64> hoursSinceRefreshIfDue(const PlaylistInfo& playlist, qint64 nowMs);

// The refresh banner over the home body: shown while the current playlist is being imported.
class RefreshBannerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by HomeModels")
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged FINAL)

public:
    RefreshBannerModel(HomeStateImpl* state, std::shared_ptr<TaskManager> tasks, QObject* parent = nullptr);
    bool refreshing() const { return m_refreshing; }

signals:
    void refreshingChanged();

private:
    void update();
    QPointer<HomeStateImpl> m_state;
    std::shared_ptr<TaskManager> m_tasks;
    std::shared_ptr<Observable<QList<TaskState>>> m_progress;
    QList<TaskState> m_states;
    bool m_refreshing = false;
    SubscriptionList m_subscriptions;
};

// The reminder to import an out-of-date playlist: checked when the home frame is first drawn and
// at every selection of a playlist; the view asks the user and calls refresh() on a yes.
class RefreshReminder : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by HomeModels")
    // The playlist of the latest reminder and the whole hours since its last import.
    Q_PROPERTY(QString playlistName READ playlistName NOTIFY reminderNeeded FINAL)
    Q_PROPERTY(int hours READ hours NOTIFY reminderNeeded FINAL)

public:
    RefreshReminder(HomeStateImpl* state, std::shared_ptr<PlaylistService> playlists, std::shared_ptr<TaskManager> tasks,
                    std::function<qint64()> now, QObject* parent = nullptr);

    // Follows the playlist selections from now on and checks once.
    Q_INVOKABLE void start();
    Q_INVOKABLE void check();
    Q_INVOKABLE void refresh(const QString& playlistId);
    QString playlistName() const { return m_playlistName; }
    int hours() const { return m_hours; }

signals:
    void reminderNeeded(const QString& playlistId, const QString& playlistName, int hours);

private:
    QPointer<HomeStateImpl> m_state;
    std::shared_ptr<PlaylistService> m_playlists;
    std::shared_ptr<TaskManager> m_tasks;
    std::function<qint64()> m_now;
    std::shared_ptr<Observable<QList<TaskState>>> m_progress;
    QList<TaskState> m_states;
    QString m_playlistName;
    int m_hours = 0;
    SubscriptionList m_subscriptions;
};

} // namespace vireo
