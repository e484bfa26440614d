#pragma once

#include "cloud/stomp/stompframe.h"
#include "core/reactive/clock.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>

class QWebSocket;

namespace vireo {

struct StompConfig {
    QUrl url; // ws:// or wss://
    std::chrono::milliseconds reconnectDelay{5000};
    Clock* clock = &Clock::system(); // times the reconnects, the heart-beats and the time-out
    // 0: none. The interval agreed with the server is the larger of the two sides' wishes.
    std::chrono::milliseconds heartbeatOutgoing{0};
    std::chrono::milliseconds heartbeatIncoming{0};
    // 0: no time-out for the STOMP connection to be established.
    std::chrono::milliseconds connectionTimeout{0};
    StompFrame::Headers connectHeaders;

    std::function<void(const StompFrame& connected)> onConnect;
    // The client left a STOMP connection (deactivate()).
    std::function<void()> onDisconnect;
    // The socket failed, or the server sent an ERROR frame (which ends the connection).
    std::function<void(const QString& error)> onWebSocketError;
    // The WebSocket closed, whoever closed it.
    std::function<void()> onWebSocketDone;
    std::function<void(const StompFrame& error)> onStompError;
};

// A STOMP 1.2 client over a WebSocket. While active it keeps a connection: it reconnects after
// reconnectDelay whenever the socket closes, fails, the server sends ERROR, or the server's
// heart-beats stop. Lives on
// the thread that made it; every callback runs there.
class StompClient : public QObject {
    Q_OBJECT
public:
    using MessageHandler = std::function<void(const StompFrame& message)>;
    using Unsubscribe = std::function<void()>;

    explicit StompClient(StompConfig config, QObject* parent = nullptr);
    ~StompClient() override;

    void activate();
    // Leaves the connection (DISCONNECT when connected), stops reconnecting.
    void deactivate();
    bool isActive() const { return m_active; }
    bool isConnected() const { return m_connected; }

    // Subscribes on the current connection with a new id; each MESSAGE of that subscription
    // goes to handler. The answer unsubscribes (UNSUBSCRIBE when still connected); calling it
    // more than once does nothing. Subscriptions end with their connection.
    Unsubscribe subscribe(const QByteArray& destination, MessageHandler handler);
    void send(const QByteArray& destination, const QByteArray& body);

private:
    void open();
    void scheduleReconnect();
    void onTextMessage(const QString& text);
    void onBinaryMessage(const QByteArray& bytes);
    void onFrame(const StompFrame& frame);
    void endLater(QWebSocket* socket);
    void onSocketGone();
    void sendBeats(std::chrono::milliseconds interval);
    void armWatchdog();
    void sendFrame(const StompFrame& frame);
    void dropConnection();

    StompConfig m_config;
    bool m_active = false;
    bool m_connected = false;
    std::unique_ptr<QWebSocket> m_socket;
    StompFrameReader m_reader;
    QHash<QByteArray, MessageHandler> m_subscriptions;
    quint64 m_nextId = 0;
    quint64 m_connection = 0; // counts connections; an old connection's unsubscribe does nothing
    TimerHandle m_reconnect;
    TimerHandle m_connectTimeout;
    TimerHandle m_sendBeat;
    TimerHandle m_watchdog;
    std::chrono::milliseconds m_silenceLimit{0};
};

} // namespace vireo
