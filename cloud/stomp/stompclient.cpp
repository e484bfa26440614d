/*
 * Keeps one STOMP connection alive over a WebSocket and hands its messages to subscribers. open()
 * makes the socket and sends CONNECT; the bytes that come back go through the frame reader to
 * onFrame(), where CONNECTED makes subscribe() and send() usable. When a socket ends, endLater()
 * leads to onSocketGone(), which clears the connection's state and plans the next open() while the
 * client is active. Subscriptions are not carried over, so the owner subscribes again in each
 * onConnect.
 */
#include "cloud/stomp/stompclient.h"

#include "core/apperror.h"
#include "core/log.h"

#include <QTimer>
#include <QWebSocket>

namespace vireo {

namespace {
// The ERROR frame's message header, and the start of its body when it has one.
QString errorText(const StompFrame& error) {
    QString text = QStringLiteral("ERROR from the server: ") + QString::fromUtf8(error.header("message").value_or("no message"));
    // The cut to 200 counts bytes and comes before the trimming.
    if (const QByteArray body = error.body.left(200).trimmed(); !body.isEmpty())
        text += QStringLiteral(" (") + QString::fromUtf8(body) + u')';
    return text;
}
} // namespace

StompClient::StompClient(StompConfig config, QObject* parent) : QObject(parent), m_config(std::move(config)) {}

// The signals are cut before the abort, so the end of the socket calls nothing in an object that
// is half destroyed.
StompClient::~StompClient() {
    m_active = false;
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

void StompClient::activate() {
    if (m_active) return;
    m_active = true;
    // A socket or a planned reconnect already leads to a connection; opening here too would
    // replace it.
    if (!m_socket && !m_reconnect.isPending()) open();
}

void StompClient::deactivate() {
    if (!m_active && !m_socket) return;
    m_active = false;
    m_reconnect.cancel();
    // Kept for the end of the method, because dropConnection() clears the flag.
    const bool wasConnected = m_connected;
    if (m_socket && m_connected) sendFrame(StompFrame{"DISCONNECT", {}, {}});
    dropConnection();
    if (m_socket) {
        // The close arrives later; this socket's end is no longer news.
        QWebSocket* socket = m_socket.release();
        socket->disconnect(this);
        connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
        socket->close();
        // A socket that is already unconnected will send no further "disconnected", so the
        // deletion is asked for here. Asking twice does no harm.
        if (socket->state() == QAbstractSocket::UnconnectedState) socket->deleteLater();
    }
    // Told last, when the state is already clear, so the callback may call activate() again.
    if (wasConnected && m_config.onDisconnect) m_config.onDisconnect();
}

void StompClient::open() {
    // Half a frame left from the previous socket would otherwise be joined to the first bytes of
    // this one.
    m_reader.reset();
    m_socket = std::make_unique<QWebSocket>();
    QWebSocket* socket = m_socket.get();
    connect(socket, &QWebSocket::connected, this, [this, socket] {
        // A signal from a socket that has since been replaced or released must not touch the
        // current connection.
        if (socket != m_socket.get()) return;
        StompFrame connectFrame{"CONNECT",
                                {{"accept-version", "1.2"},
                                 {"host", m_config.url.host().toUtf8()},
                                 {"heart-beat", QByteArray::number(qint64(m_config.heartbeatOutgoing.count())) + ',' +
                                                    QByteArray::number(qint64(m_config.heartbeatIncoming.count()))}},
                                {}};
        // Added after the built-in headers: where a name is repeated the first value counts, so
        // these cannot replace host or heart-beat.
        connectFrame.headers += m_config.connectHeaders;
        sendFrame(connectFrame);
    });
    connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString& text) {
        if (socket == m_socket.get()) onTextMessage(text);
    });
    connect(socket, &QWebSocket::binaryMessageReceived, this, [this, socket](const QByteArray& bytes) {
        if (socket == m_socket.get()) onBinaryMessage(bytes);
    });
    // Qt may send "disconnected" before "error" for one failure (a refused connection does), so
    // the socket's end runs from the event loop, after the error of the same failure is told.
    connect(socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this, [this, socket](QAbstractSocket::SocketError) {
        if (socket != m_socket.get()) return;
        if (m_config.onWebSocketError) m_config.onWebSocketError(socket->errorString());
        // A connection that never opened may send no "disconnected": it ends here too.
        endLater(socket);
    });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] {
        if (socket == m_socket.get()) endLater(socket);
    });
    // Runs from here until CONNECTED arrives, so it covers both the WebSocket opening and the
    // server's answer to CONNECT.
    if (m_config.connectionTimeout.count() > 0)
        m_connectTimeout = m_config.clock->callAfter(m_config.connectionTimeout, this, [this] {
            if (m_socket && !m_connected) m_socket->abort();
        });
    socket->open(m_config.url);
}

// One failure may queue this twice, by "error" and by "disconnected". The first run releases the
// socket, so the second finds that it is no longer m_socket, or that it is deleted, and does
// nothing.
void StompClient::endLater(QWebSocket* socket) {
    QTimer::singleShot(0, this, [this, guard = QPointer<QWebSocket>(socket)] {
        if (guard && guard == m_socket.get() && guard->state() != QAbstractSocket::ConnectedState) onSocketGone();
    });
}

void StompClient::onSocketGone() {
    dropConnection();
    if (m_socket) {
        m_socket->disconnect(this);
        // Deleted from the event loop rather than here, since a signal of this socket may still be
        // on the stack.
        m_socket.release()->deleteLater();
    }
    // Called before the reconnect is planned: a callback that deactivates the client leaves
    // scheduleReconnect() nothing to do.
    if (m_config.onWebSocketDone) m_config.onWebSocketDone();
    scheduleReconnect();
}

void StompClient::scheduleReconnect() {
    if (!m_active || m_reconnect.isPending()) return;
    m_reconnect = m_config.clock->callAfter(m_config.reconnectDelay, this, [this] {
        if (m_active) open();
    });
}

void StompClient::dropConnection() {
    m_connected = false;
    m_subscriptions.clear();
    // Makes the unsubscribe functions handed out so far compare unequal, so none of them sends an
    // UNSUBSCRIBE on a later connection.
    ++m_connection;
    m_connectTimeout.cancel();
    m_sendBeat.cancel();
    m_watchdog.cancel();
}

// Each beat plans the next one; the chain stops by itself once the connection is gone.
void StompClient::sendBeats(std::chrono::milliseconds interval) {
    m_sendBeat = m_config.clock->callAfter(interval, this, [this, interval] {
        if (!m_socket || !m_connected || m_socket->state() != QAbstractSocket::ConnectedState) return;
        m_socket->sendTextMessage(QStringLiteral("\n"));
        sendBeats(interval);
    });
}

// Nothing from the server for twice its heart-beat interval: the connection is dead.
void StompClient::armWatchdog() {
    m_watchdog = m_config.clock->callAfter(m_silenceLimit, this, [this] {
        if (m_socket) m_socket->abort();
    });
}

void StompClient::onTextMessage(const QString& text) { onBinaryMessage(text.toUtf8()); }

void StompClient::onBinaryMessage(const QByteArray& bytes) {
    // The watchdog is pending only when server heart-beats were agreed; without them silence is
    // not limited.
    if (m_watchdog.isPending()) armWatchdog(); // anything counts as a sign of life
    QList<StompFrame> frames;
    try {
        frames = m_reader.feed(bytes);
    } catch (const AppError& e) {
        // After a malformed frame the reader cannot find the next boundary, so the connection is
        // given up and the reader starts empty in the next open().
        if (m_config.onWebSocketError) m_config.onWebSocketError(e.message());
        if (m_socket) m_socket->abort();
        return;
    }
    for (const auto& frame : frames) {
        // A callback or an ERROR ended the connection.
        if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState) return;
        onFrame(frame);
    }
}

void StompClient::onFrame(const StompFrame& frame) {
    if (frame.command == "CONNECTED") {
        m_connectTimeout.cancel();
        m_connected = true;
        // The header holds what the server sends and what it wants, in milliseconds; a missing or
        // unreadable number counts as 0, no beats. With 10000 for both of our wishes and
        // "5000,20000" from the server, we send every max(10000, 20000) = 20000 ms and allow a
        // silence of 2 * max(10000, 5000) = 20000 ms.
        qint64 serverOut = 0, serverIn = 0;
        if (auto beat = frame.header("heart-beat")) {
            const auto parts = beat->split(',');
            if (parts.size() == 2) {
                serverOut = parts[0].trimmed().toLongLong();
                serverIn = parts[1].trimmed().toLongLong();
            }
        }
        const qint64 out = m_config.heartbeatOutgoing.count(), in = m_config.heartbeatIncoming.count();
        if (out > 0 && serverIn > 0) sendBeats(std::chrono::milliseconds(std::max(out, serverIn)));
        if (in > 0 && serverOut > 0) {
            m_silenceLimit = std::chrono::milliseconds(2 * std::max(in, serverOut));
            armWatchdog();
        }
        // m_connected is already set, so the callback can subscribe at once.
        if (m_config.onConnect) m_config.onConnect(frame);
    } else if (frame.command == "MESSAGE") {
        const auto id = frame.header("subscription");
        if (!id) return;
        auto it = m_subscriptions.constFind(*id);
        // A message may still be on its way when its subscription is removed; it is dropped.
        if (it == m_subscriptions.cend()) return;
        MessageHandler handler = *it; // the handler may unsubscribe itself
        handler(frame);
    } else if (frame.command == "ERROR") {
        // The server ends the connection with an ERROR (a refused CONNECT or SUBSCRIBE among
        // others); one that keeps the socket open would leave this client without a subscription.
        if (m_config.onStompError) m_config.onStompError(frame);
        // The callback may have deactivated the client, which releases the socket.
        if (!m_socket) return;
        if (m_config.onWebSocketError) m_config.onWebSocketError(errorText(frame));
        m_socket->abort();
    }
}

// Throws when not connected; nothing is queued for a later connection. Ids keep counting across
// reconnects, so one is not used twice by the same client.
StompClient::Unsubscribe StompClient::subscribe(const QByteArray& destination, MessageHandler handler) {
    const QByteArray id = "sub-" + QByteArray::number(m_nextId++);
    if (!m_connected) throw AppError(QStringLiteral("The STOMP client is not connected"));
    m_subscriptions.insert(id, std::move(handler));
    sendFrame(StompFrame{"SUBSCRIBE", {{"id", id}, {"destination", destination}, {"ack", "auto"}}, {}});
    QPointer<StompClient> self(this);
    const quint64 connection = m_connection;
    return [self, id, connection] {
        // The client may be destroyed by now, the connection replaced, or the id already removed
        // by an earlier call; remove() answers false in the last case.
        if (!self || self->m_connection != connection || !self->m_subscriptions.remove(id)) return;
        self->sendFrame(StompFrame{"UNSUBSCRIBE", {{"id", id}}, {}});
    };
}

void StompClient::send(const QByteArray& destination, const QByteArray& body) {
    if (!m_connected) throw AppError(QStringLiteral("The STOMP client is not connected"));
    sendFrame(StompFrame{"SEND", {{"destination", destination}}, body});
}

// Frames go out as text messages, so a body is expected to be UTF-8; its content-length counts the
// UTF-8 bytes.
void StompClient::sendFrame(const StompFrame& frame) {
    if (!m_socket) return;
    m_socket->sendTextMessage(QString::fromUtf8(frame.encode()));
}

} // namespace vireo
