#pragma once

#include "cloud/auth/authservice.h"
#include "cloud/stomp/stompclient.h"
#include "cloud/sync/syncapi.h"
#include "core/reactive/clock.h"
#include "core/reactive/operators.h"
#include "core/sync/syncservice.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace vireo {

// Keeps the local copy of the cloud data fresh while a user is signed in: one sync after each
// sign-in, and, when the server has live updates on, a STOMP subscription to the user's and
// device's topic whose every message schedules a sync 1 s after the last message. One object
// for the process (instance()); lives on the interface thread. Logs under "WebSocketUtils".
class WebSocketUtils : public QObject {
    Q_OBJECT
public:
    struct Deps {
        SyncApi api;
        // Made at each sync.
        std::function<std::shared_ptr<SyncService>()> syncService;
        std::function<Result<QString>()> deviceId;
        Clock* clock = &Clock::system();
        std::chrono::milliseconds reconnectDelay{5000};
        std::chrono::milliseconds heartbeat{20000};
        std::chrono::milliseconds debounce{1000};
        int transferTimeoutMs = 30000;
    };

    explicit WebSocketUtils(Deps deps, QObject* parent = nullptr);
    ~WebSocketUtils() override;

    // The process's object over the build's sync host and the sync services that syncService
    // makes (the one of the first call).
    static WebSocketUtils& instance(std::function<std::shared_ptr<SyncService>()> syncService);

    // Asks whether live updates are on, schedules one sync and, when they are on, (re)connects.
    QFuture<void> onUserLogged(const QString& uid);
    void onUserNotLogged();
    // Schedules a sync after the debounce; a newer message replaces a waiting one.
    void onSyncMessage(const std::optional<QString>& message);
    void onConnected();

    StompClient& stompClient();
    std::optional<QString> userId() const { return m_userId; }
    bool syncPending() const { return m_pendingSync.isPending(); }

private:
    void runUnsubscribe();

    Deps m_deps;
    std::optional<QString> m_userId;
    std::unique_ptr<StompClient> m_client;
    StompClient::Unsubscribe m_unsubscribe;
    TimerHandle m_pendingSync;
};

// The home state's part: the account changes, passed on 2 s after the last one, drive the
// live updates (none: onUserNotLogged, an account: onUserLogged with its uid).
class AccountLiveUpdates {
public:
    AccountLiveUpdates(AuthService& auth, WebSocketUtils& live, Clock& clock = Clock::system());

private:
    std::unique_ptr<QObject> m_context = std::make_unique<QObject>();
    std::unique_ptr<Observable<std::optional<Account>>> m_debounced;
    Subscription m_subscription;
};

// Makes the account changes drive WebSocketUtils::instance(syncService) for as long as owner lives
// (the home state); only on the interface thread, elsewhere it does nothing.
void attachLiveUpdates(QObject* owner, std::shared_ptr<AuthService> auth,
                       std::function<std::shared_ptr<SyncService>()> syncService);

} // namespace vireo
