#pragma once

#include <QAbstractHttpServer>
#include <QHash>
#include <QList>
#include <QUrl>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

class QWebSocket;

namespace vireo::test {

// One request the fake sync server received, as sent.
struct SyncRequest {
    QByteArray method;
    QString path;
    QByteArray rawQuery;
    QList<QPair<QByteArray, QByteArray>> headers; // in order
    QByteArray body;
    QByteArray header(const QByteArray& name) const; // case-insensitive; empty when absent
    bool hasHeader(const QByteArray& name) const;
    QString target() const { return rawQuery.isEmpty() ? path : path + u'?' + QString::fromUtf8(rawQuery); }
};

// One STOMP frame as the fake server reads and writes it. The fake frames STOMP with code of its
// own, so that it meets the client only on the wire.
struct WireFrame {
    QByteArray command;
    QList<QPair<QByteArray, QByteArray>> headers; // in order
    QByteArray body;
    std::optional<QByteArray> header(const QByteArray& name) const; // the first of that name
};

struct SyncAnswer {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    int delayMs = 0; // -1: never answers
};

// A local sync server: every path under /sync/ answers the current document (a request may be
// answered otherwise by setAnswer), /sync/liveUpdate the live-update word, and /websocket speaks
// STOMP 1.2 (CONNECT, SUBSCRIBE, UNSUBSCRIBE, DISCONNECT; MESSAGE through publish(), ERROR
// through answerWithError()). Listens on 127.0.0.1 only; lives on the thread that made it.
class FakeSyncServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    explicit FakeSyncServer(QObject* parent = nullptr);
    ~FakeSyncServer() override;

    quint16 start();
    QUrl baseUrl() const;      // http://127.0.0.1:port
    QUrl websocketUrl() const; // ws://127.0.0.1:port/websocket

    void setDocument(const nlohmann::ordered_json& document);
    // Answers "METHOD /path" (query ignored) with a fixed answer from now on.
    void setAnswer(const QByteArray& method, const QString& path, SyncAnswer answer);
    void setLiveUpdate(const QByteArray& body) { m_liveUpdate = body; }
    // Every answer of the path (the document included) comes this late.
    void setDelay(const QString& path, int ms) { m_delays.insert(path, ms); }
    // The server's heart-beat wishes sent in CONNECTED ("out,in" in ms).
    void setHeartBeat(int outMs, int inMs) { m_heartBeat = QByteArray::number(outMs) + ',' + QByteArray::number(inMs); }

    QList<SyncRequest> requests() const { return m_requests; }
    QList<SyncRequest> requests(const QString& path) const;
    void clearRequests() { m_requests.clear(); }

    // STOMP.
    struct Subscription {
        QByteArray id;
        QByteArray destination;
    };
    int stompConnections() const { return m_stompConnections; }
    QList<Subscription> subscriptions() const; // of every open session
    QList<WireFrame> framesReceived() const { return m_frames; }
    int heartBeatsReceived() const { return m_heartBeats; }
    // MESSAGE to every subscription of the destination; answers how many got it.
    int publish(const QByteArray& destination, const QByteArray& body);
    // Closes every WebSocket from the server side.
    void dropConnections();
    // The next frame of that command (CONNECT or SUBSCRIBE) is answered by an ERROR with that
    // message, and the socket is left open, as a broker that is slow to close it does.
    void answerWithError(const QByteArray& command, const QByteArray& message) { m_errors.append({command, message}); }
    // Stops listening: new connections are refused (those open stay).
    void stopListening();
    int openSockets() const { return int(m_sessions.size()); }

signals:
    void requestReceived(const QString& path);
    void stompConnected();
    void subscribed(const QByteArray& destination);
    void unsubscribed(const QByteArray& id);
    void socketClosed();

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    struct Session;
    void acceptSockets();
    void onFrame(Session* session, const WireFrame& frame);

    quint16 m_port = 0;
    QByteArray m_document;
    QHash<QString, SyncAnswer> m_answers;
    QHash<QString, int> m_delays;
    QByteArray m_liveUpdate = "true";
    QByteArray m_heartBeat = "0,0";
    QList<SyncRequest> m_requests;
    std::vector<std::unique_ptr<Session>> m_sessions;
    int m_stompConnections = 0;
    int m_heartBeats = 0;
    QList<WireFrame> m_frames;
    QList<QPair<QByteArray, QByteArray>> m_errors; // command, message
    quint64 m_nextMessageId = 0;
};

} // namespace vireo::test
