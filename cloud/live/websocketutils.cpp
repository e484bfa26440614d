/*
 * Turns account changes and server messages into cloud syncs. AccountLiveUpdates passes a settled
 * account change to WebSocketUtils, which asks the server whether live updates are on, schedules a
 * sync and, if they are on, opens the STOMP connection. onConnected then subscribes to the topic,
 * and each message goes to onSyncMessage, whose timer starts the sync. The user id has to be set
 * before the connection is activated, because the topic is built from it on connecting.
 */
#include "cloud/live/websocketutils.h"

#include "core/buildsettings.h"

#include <QCoreApplication>
#include <QThread>
#include "core/sync/syncdocuments.h"
#include "core/threading/threadcontext.h"

namespace vireo {

namespace {
const Logger& logger() {
    static const Logger log(QStringLiteral("WebSocketUtils"));
    return log;
}
} // namespace

WebSocketUtils::WebSocketUtils(Deps deps, QObject* parent) : QObject(parent), m_deps(std::move(deps)) {}

WebSocketUtils::~WebSocketUtils() = default;

WebSocketUtils& WebSocketUtils::instance(std::function<std::shared_ptr<SyncService>()> syncService) {
    // The static holds a pointer, so no destructor runs at process exit, when the application
    // object may already be gone.
    static WebSocketUtils* live = [&syncService] {
        Deps deps;
        deps.api = SyncApi::fromSettings(BuildSettings::fromBuild());
        deps.syncService = std::move(syncService);
        deps.deviceId = DeviceIdentity::system({}).deviceId;
        return new WebSocketUtils(std::move(deps)); // for the life of the process
    }();
    return *live;
}

// Creates the client on first use from the settings in m_deps. The disconnect, error and done
// callbacks each drop the subscription, since the next onConnected makes a new one.
StompClient& WebSocketUtils::stompClient() {
    if (!m_client) {
        StompConfig config;
        config.url = m_deps.api.websocketUrl();
        config.reconnectDelay = m_deps.reconnectDelay;
        config.clock = m_deps.clock;
        config.heartbeatOutgoing = m_deps.heartbeat;
        config.heartbeatIncoming = m_deps.heartbeat;
        config.onConnect = [this](const StompFrame&) { onConnected(); };
        config.onDisconnect = [this] {
            runUnsubscribe();
            logger().debug(QStringLiteral("Websocket not connected"));
        };
        config.onWebSocketError = [this](const QString& error) {
            runUnsubscribe();
            logger().debug(QStringLiteral("Websocket error: ") + error);
        };
        config.onWebSocketDone = [this] {
            runUnsubscribe();
            logger().debug(QStringLiteral("Websocket done"));
        };
        m_client = std::make_unique<StompClient>(config, nullptr);
    }
    return *m_client;
}

void WebSocketUtils::runUnsubscribe() {
    if (m_unsubscribe) m_unsubscribe(); // kept: the next connection runs it once more, harmlessly
}

QFuture<void> WebSocketUtils::onUserLogged(const QString& uid) {
    if (!m_deps.api.isConfigured()) return QtFuture::makeReadyFuture();
    HttpRequest request = HttpRequest::get(m_deps.api.url({QStringLiteral("sync"), QStringLiteral("liveUpdate")}));
    request.transferTimeoutMs = m_deps.transferTimeoutMs;
    QPointer<WebSocketUtils> self(this);
    return thenOn(sendRequest(request), this,
                  [self, uid](const HttpResponse& response) {
                      if (!self) return;
                      // Only the exact text true counts as on, whatever the HTTP status, so an
                      // error page reads as off. The sync below is scheduled either way.
                      const bool on = sync::decodeReplyText(response.body, response.contentType()) == u"true";
                      logger().debug(QStringLiteral("Live update status enable : ") + toText(on));
                      self->onSyncMessage(std::nullopt);
                      if (!on) return;
                      self->m_userId = uid;
                      logger().debug(QStringLiteral("onUserLogged"));
                      // The client may still be connected for an earlier user; closing and
                      // reopening it makes onConnected subscribe with the new uid.
                      self->stompClient().deactivate();
                      self->stompClient().activate();
                  })
        .onFailed(this, [](const std::exception_ptr& error) {
            logger().error(QStringLiteral("Live update status unknown: ") + AppError::from(error).message());
        });
}

void WebSocketUtils::onUserNotLogged() {
    m_userId.reset();
    logger().debug(QStringLiteral("onUserNotLogged"));
    stompClient().deactivate();
}

void WebSocketUtils::onConnected() {
    logger().debug(QStringLiteral("Websocket connected"));
    std::optional<QString> device;
    if (m_deps.deviceId) {
        const Result<QString> id = m_deps.deviceId();
        if (id.isSuccess()) device = id.value();
    }
    // User u1 and device d7 give /topic/onSync/u1/d7. A missing part is written as the word null,
    // so without a device id the topic is /topic/onSync/u1/null.
    const QString topic = QStringLiteral("/topic/onSync/") + m_userId.value_or(QStringLiteral("null")) + u'/' +
                          device.value_or(QStringLiteral("null"));
    logger().debug(QStringLiteral("Subscribing on path ") + topic);
    runUnsubscribe();
    QPointer<WebSocketUtils> self(this);
    m_unsubscribe = stompClient().subscribe(topic.toUtf8(), [self](const StompFrame& frame) {
        if (self) self->onSyncMessage(QString::fromUtf8(frame.body));
    });
}

void WebSocketUtils::onSyncMessage(const std::optional<QString>& message) {
    // With the default 1000 ms, messages at 0, 400 and 900 ms give one sync at 1900 ms. The
    // message's text is only logged and does not choose what is synced.
    m_pendingSync.cancel();
    QPointer<WebSocketUtils> self(this);
    m_pendingSync = m_deps.clock->callAfter(m_deps.debounce, this, [self, message] {
        if (!self) return;
        logger().debug(QStringLiteral("onSyncMessageReceived !, message: ") + message.value_or(QStringLiteral("null")));
        // An exception from making the service or starting the sync would otherwise leave a timer
        // callback, where no caller can catch it. A failure reported later arrives as a Result in
        // then().
        try {
            auto run = self->m_deps.syncService()->syncFromCloud();
            run.then([](const Result<Unit>& result) {
                if (result.isFailure()) logger().error(QStringLiteral("Sync failed: ") + result.error().message());
            });
        } catch (...) {
            logger().error(AppError::from(std::current_exception()).message());
        }
    });
}

// Changes at 0 and 1.5 s reach live once, at 3.5 s, with the later account. live is held by
// reference and has to outlive this object.
AccountLiveUpdates::AccountLiveUpdates(AuthService& auth, WebSocketUtils& live, Clock& clock)
    : m_debounced(debounce(auth.accountChanges(), std::chrono::seconds(2), clock)) {
    m_subscription = m_debounced->subscribe(m_context.get(), [&live](const std::optional<Account>& account) {
        if (account) live.onUserLogged(account->uid);
        else live.onUserNotLogged();
    });
}

namespace {
// A child of owner, so it is deleted together with it and takes the subscription along.
class LiveUpdatesHolder : public QObject {
public:
    LiveUpdatesHolder(QObject* owner, std::shared_ptr<AuthService> auth, std::function<std::shared_ptr<SyncService>()> syncService)
        : QObject(owner), m_auth(std::move(auth)), m_updates(*m_auth, WebSocketUtils::instance(std::move(syncService))) {}

private:
    // Declared before m_updates, which is built from *m_auth; the service is therefore set first
    // and released last.
    std::shared_ptr<AuthService> m_auth;
    AccountLiveUpdates m_updates;
};
} // namespace

void attachLiveUpdates(QObject* owner, std::shared_ptr<AuthService> auth,
                       std::function<std::shared_ptr<SyncService>()> syncService) {
    // A QObject child has to be made on its parent's thread, so the caller must be on the
    // application's thread, and without an application there is none to compare with.
    if (!owner || !QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread()) return;
    new LiveUpdatesHolder(owner, std::move(auth), std::move(syncService));
}

} // namespace vireo
