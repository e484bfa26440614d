/*
 * Serves a sync document over HTTP and speaks STOMP over WebSocket on the same port, recording
 * what clients send. HTTP requests are answered from per-path answers or the stored document, at
 * once, late or not at all. WebSocket bytes collect in a per-connection session, are cut into
 * frames by takeFrames() and acted on in onFrame(), which keeps the subscriptions that publish()
 * later delivers to. A session lives from acceptSockets() until its socket reports that it has
 * disconnected.
 */
#include "tests/fakes/sync/fakesyncserver.h"

#include "tests/fakes/xmltv/httpanswer.h"

#include <QHttpServerRequest>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QTcpServer>
#include <QWebSocket>
#include <algorithm>
#include <stdexcept>
#include <utility>

namespace vireo::test {

// One accepted WebSocket connection. It is held through a pointer so that its address stays the
// same while the session list changes, because the socket's handlers keep that raw address.
struct FakeSyncServer::Session {
    std::unique_ptr<QWebSocket> socket;
    QByteArray pending; // bytes of a frame not yet complete
    bool connected = false;
    QList<Subscription> subscriptions;
};

namespace {

// STOMP 1.2 framing, plain: headers escaped but in CONNECT and CONNECTED, every frame with a
// content-length, end-of-lines between frames read as heart-beats.
bool headersEscaped(const QByteArray& command) { return command != "CONNECT" && command != "CONNECTED"; }

// The four header escapes: the byte and what stands for it on the wire after a backslash.
constexpr std::pair<char, char> kEscapes[] = {{'\\', '\\'}, {'\n', 'n'}, {'\r', 'r'}, {':', 'c'}};

// For example, the value "a:b" becomes "a\cb", so the colon cannot be mistaken for the one that
// separates name and value.
QByteArray escaped(const QByteArray& text) {
    QByteArray out;
    for (char c : text) {
        const auto* e = std::find_if(std::begin(kEscapes), std::end(kEscapes), [c](const auto& p) { return p.first == c; });
        if (e != std::end(kEscapes)) out += '\\';
        out += e == std::end(kEscapes) ? c : e->second;
    }
    return out;
}

QByteArray unescaped(const QByteArray& text) {
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // A backslash at the very end yields a zero byte here, which matches no escape and so is
        // rejected like an unknown one.
        const char code = i + 1 < text.size() ? text[++i] : '\0';
        const auto* e = std::find_if(std::begin(kEscapes), std::end(kEscapes), [code](const auto& p) { return p.second == code; });
        if (e == std::end(kEscapes)) throw std::runtime_error("bad escape in a header");
        out += e->first;
    }
    return out;
}

// The length counts the body's bytes, not its characters, and is written after the given headers.
// Since header() returns the first match, callers should not put a content-length of their own in
// the frame.
QByteArray frameBytes(const WireFrame& frame) {
    const bool escape = headersEscaped(frame.command);
    QByteArray out = frame.command + '\n';
    for (const auto& [name, value] : frame.headers)
        out += (escape ? escaped(name) : name) + ':' + (escape ? escaped(value) : value) + '\n';
    out += "content-length:" + QByteArray::number(frame.body.size()) + "\n\n";
    return out + frame.body + '\0';
}

// Takes the complete frames off the front of buffer; throws std::runtime_error on a malformed one.
QList<WireFrame> takeFrames(QByteArray& buffer) {
    QList<WireFrame> frames;
    for (;;) {
        qsizetype start = 0;
        while (start < buffer.size() && (buffer[start] == '\n' || buffer[start] == '\r')) ++start;
        buffer.remove(0, start);
        // The head ends at the first empty line.
        qsizetype headEnd = -1, bodyStart = -1;
        // In "SEND\nid:1\n\nhi" followed by NUL, the line feed at index 9 has another right after
        // it, so the head is the first 9 bytes and the body starts at 11. An empty line written as
        // CR LF is found by the second test.
        for (qsizetype lf = buffer.indexOf('\n'); lf >= 0; lf = buffer.indexOf('\n', lf + 1)) {
            const qsizetype next = lf + 1;
            if (next < buffer.size() && buffer[next] == '\n') {
                headEnd = lf;
                bodyStart = next + 1;
                break;
            }
            if (next + 1 < buffer.size() && buffer[next] == '\r' && buffer[next + 1] == '\n') {
                headEnd = lf;
                bodyStart = next + 2;
                break;
            }
        }
        // No complete head yet: the partial bytes stay in the buffer, and the next call starts
        // over once more have been appended.
        if (headEnd < 0) return frames;
        QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        for (QByteArray& l : lines)
            if (l.endsWith('\r')) l.chop(1);
        WireFrame frame;
        frame.command = lines.takeFirst();
        if (frame.command.isEmpty()) throw std::runtime_error("no command");
        const bool escape = headersEscaped(frame.command);
        for (const QByteArray& l : lines) {
            // Only the first colon separates, so a value may contain more of them. A colon at
            // position 0 would mean an empty name.
            const qsizetype colon = l.indexOf(':');
            if (colon < 1) throw std::runtime_error("a header without a name");
            frame.headers.append({escape ? unescaped(l.left(colon)) : l.left(colon), escape ? unescaped(l.mid(colon + 1)) : l.mid(colon + 1)});
        }
        qsizetype end;
        if (const auto length = frame.header("content-length")) {
            bool ok = false;
            const qsizetype n = length->toLongLong(&ok);
            if (!ok || n < 0) throw std::runtime_error("a bad content-length");
            // The NUL after the body has to be there too, hence "<=": with the body at 30 and a
            // length of 5, the NUL sits at index 35 and 36 bytes are needed. Until then the frame
            // waits in the buffer.
            if (buffer.size() <= bodyStart + n) return frames;
            if (buffer[bodyStart + n] != '\0') throw std::runtime_error("no NUL after the body");
            end = bodyStart + n;
        } else {
            // Without a content-length the body runs to the first NUL, so it cannot contain one
            // itself.
            end = buffer.indexOf('\0', bodyStart);
            if (end < 0) return frames;
        }
        frame.body = buffer.mid(bodyStart, end - bodyStart);
        // Removes the terminating NUL along with the frame, so that the next round begins at the
        // following frame or at heart-beat line ends.
        buffer.remove(0, end + 1);
        frames.append(frame);
    }
}

QByteArray methodName(QHttpServerRequest::Method method) {
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    case QHttpServerRequest::Method::Head: return "HEAD";
    default: return "OTHER";
    }
}
} // namespace

// Names are compared exactly, and the first of several equal headers wins, as STOMP 1.2 requires.
// A missing header gives nullopt, which differs from one with an empty value.
std::optional<QByteArray> WireFrame::header(const QByteArray& name) const {
    const auto it = std::find_if(headers.begin(), headers.end(), [&](const auto& h) { return h.first == name; });
    return it == headers.end() ? std::nullopt : std::optional<QByteArray>(it->second);
}

QByteArray SyncRequest::header(const QByteArray& name) const { return headerValue(headers, name); }

// HTTP header names are case-insensitive, so "authorization" also finds "Authorization".
bool SyncRequest::hasHeader(const QByteArray& name) const {
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

FakeSyncServer::FakeSyncServer(QObject* parent) : QAbstractHttpServer(parent) {
    setDocument({{"uid", "u1"}, {"devices", nlohmann::ordered_json::array()}, {"playlists", nlohmann::ordered_json::array()},
                 {"deletedPlaylists", nlohmann::ordered_json::array()}, {"disabledPlaylists", nlohmann::ordered_json::array()},
                 {"favorites", nlohmann::ordered_json::array()}, {"pending", nlohmann::ordered_json::array()},
                 {"groups", nlohmann::ordered_json::array()}});
    // Upgraded connections are queued by the base class, and acceptSockets() collects them on this
    // signal.
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this, &FakeSyncServer::acceptSockets);
}

// The handlers are disconnected before abort(), because the disconnected handler erases from
// m_sessions and would break this loop.
FakeSyncServer::~FakeSyncServer() {
    for (auto& s : m_sessions) {
        s->socket->disconnect(this);
        s->socket->abort();
    }
}

quint16 FakeSyncServer::start() {
    m_port = listen(QHostAddress::LocalHost, 0);
    return m_port;
}

QUrl FakeSyncServer::baseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port)); }
QUrl FakeSyncServer::websocketUrl() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1/websocket").arg(m_port)); }

void FakeSyncServer::setDocument(const nlohmann::ordered_json& document) { m_document = QByteArray::fromStdString(document.dump()); }

// The key is method, space and path, such as "GET /sync/liveUpdate". The method must be spelt as
// methodName() returns it and the path carries no query; setting the same pair again replaces the
// answer.
void FakeSyncServer::setAnswer(const QByteArray& method, const QString& path, SyncAnswer answer) {
    m_answers.insert(QString::fromLatin1(method) + u' ' + path, std::move(answer));
}

QList<SyncRequest> FakeSyncServer::requests(const QString& path) const {
    QList<SyncRequest> out;
    for (const auto& r : m_requests)
        if (r.path == path) out.append(r);
    return out;
}

bool FakeSyncServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    SyncRequest r;
    r.method = methodName(request.method());
    r.path = request.url().path();
    r.rawQuery = request.url().query(QUrl::FullyEncoded).toUtf8();
    r.headers = request.headers();
    r.body = request.body();
    if (r.path == u"/websocket") return true; // accepted: the upgrade goes on to newWebSocketConnection
    m_requests.append(r);
    emit requestReceived(r.path);
    // A set answer wins, then the live-update text, then the document for any other path under
    // "/sync/"; what remains is 404.
    SyncAnswer a{404, "Not found", "text/plain"};
    auto it = m_answers.constFind(QString::fromLatin1(r.method) + u' ' + r.path);
    if (it != m_answers.cend()) a = *it;
    else if (r.path == u"/sync/liveUpdate") a = SyncAnswer{200, m_liveUpdate, "text/plain"};
    else if (r.path.startsWith(u"/sync/")) a = SyncAnswer{200, m_document, "application/json"};
    // A delay stored for the path overrides the one in the answer, and it applies to every method
    // on that path.
    if (m_delays.contains(r.path)) a.delayMs = m_delays.value(r.path);
    if (a.delayMs < 0) return true; // the client's time-out has to end it
    if (a.delayMs == 0) {
        writeHttpAnswer(socket, a.status, a.contentType, a.body);
        return true;
    }
    // The client may hang up before the timer fires, so the socket is watched through a QPointer.
    // Giving the server as the timer's context drops the callback if the server is destroyed
    // first.
    QPointer<QTcpSocket> target(socket);
    QTimer::singleShot(a.delayMs, this, [target, a] {
        if (target) writeHttpAnswer(target, a.status, a.contentType, a.body);
    });
    return true;
}

void FakeSyncServer::missingHandler(const QHttpServerRequest&, QTcpSocket* socket) {
    writeHttpAnswer(socket, 404, "text/plain", "Not found");
}

QList<FakeSyncServer::Subscription> FakeSyncServer::subscriptions() const {
    QList<Subscription> out;
    for (const auto& s : m_sessions) out += s->subscriptions;
    return out;
}

void FakeSyncServer::acceptSockets() {
    while (hasPendingWebSocketConnections()) {
        auto session = std::make_unique<Session>();
        session->socket = nextPendingWebSocketConnection();
        Session* raw = session.get();
        // For another path the session never enters m_sessions; leaving the loop body destroys it
        // together with its socket.
        if (session->socket->requestUrl().path() != u"/websocket") {
            session->socket->close();
            continue;
        }
        auto onBytes = [this, raw](const QByteArray& bytes) {
            // Counts only messages that are a lone line end. Those bytes are still appended, and
            // takeFrames() skips them as line ends between frames.
            if (bytes == "\n" || bytes == "\r\n") ++m_heartBeats;
            raw->pending += bytes;
            QList<WireFrame> frames;
            try {
                // A message may hold part of a frame or several frames, so parsing works on the
                // collected bytes. If one frame is malformed, the connection is closed and no
                // frame from this call is handled.
                frames = takeFrames(raw->pending);
            } catch (const std::runtime_error&) {
                raw->socket->close();
                return;
            }
            for (const auto& f : frames) onFrame(raw, f);
        };
        connect(raw->socket.get(), &QWebSocket::textMessageReceived, this, [onBytes](const QString& t) { onBytes(t.toUtf8()); });
        connect(raw->socket.get(), &QWebSocket::binaryMessageReceived, this, onBytes);
        connect(raw->socket.get(), &QWebSocket::disconnected, this, [this, raw] {
            for (auto it = m_sessions.begin(); it != m_sessions.end(); ++it) {
                if (it->get() == raw) {
                    // The socket is still emitting the signal that runs this code, so it must be
                    // freed with deleteLater() and not by the session's destructor. Both owners
                    // are released first, which leaves an empty entry to erase.
                    it->release()->socket.release()->deleteLater();
                    delete raw;
                    m_sessions.erase(it);
                    break;
                }
            }
            // Emitted after the removal, so a listener that calls subscriptions() no longer sees
            // those of this session.
            emit socketClosed();
        });
        m_sessions.push_back(std::move(session));
    }
}

void FakeSyncServer::onFrame(Session* session, const WireFrame& frame) {
    m_frames.append(frame);
    auto send = [session](const WireFrame& f) { session->socket->sendTextMessage(QString::fromUtf8(frameBytes(f))); };
    // STOMP 1.2 lets a client open with STOMP instead of CONNECT. Mapping it here makes a queued
    // CONNECT error apply to both.
    const QByteArray command = frame.command == "STOMP" ? QByteArray("CONNECT") : frame.command;
    // A queued error is used once: the first entry for this command is sent and removed, and the
    // frame has no further effect, though it is already recorded in m_frames. Two entries for
    // SUBSCRIBE therefore refuse the next two subscriptions.
    for (qsizetype i = 0; i < m_errors.size(); ++i) {
        if (m_errors[i].first != command) continue;
        send(WireFrame{"ERROR", {{"message", m_errors[i].second}, {"content-type", "text/plain"}}, "refused: " + command});
        m_errors.removeAt(i);
        return;
    }
    if (command == "CONNECT") {
        session->connected = true;
        ++m_stompConnections;
        send(WireFrame{"CONNECTED", {{"version", "1.2"}, {"heart-beat", m_heartBeat}}, {}});
        emit stompConnected();
    } else if (frame.command == "SUBSCRIBE") {
        const Subscription s{frame.header("id").value_or(QByteArray()), frame.header("destination").value_or(QByteArray())};
        session->subscriptions.append(s);
        emit subscribed(s.destination);
    } else if (frame.command == "UNSUBSCRIBE") {
        const QByteArray id = frame.header("id").value_or(QByteArray());
        // Subscriptions are removed by id within this session alone, so the same id used on
        // another connection is untouched.
        session->subscriptions.removeIf([&id](const Subscription& s) { return s.id == id; });
        emit unsubscribed(id);
    } else if (frame.command == "DISCONNECT") {
        session->connected = false;
        session->subscriptions.clear();
    }
}

// Sends one message per matching subscription, not per connection, since each must carry its own
// subscription id. A client subscribed twice to the destination gets two messages and adds 2 to
// the result; 0 means nobody was subscribed.
int FakeSyncServer::publish(const QByteArray& destination, const QByteArray& body) {
    int count = 0;
    for (const auto& s : m_sessions) {
        for (const auto& sub : s->subscriptions) {
            if (sub.destination != destination) continue;
            WireFrame message{"MESSAGE",
                               {{"subscription", sub.id},
                                {"message-id", QByteArray::number(m_nextMessageId++)},
                                {"destination", destination},
                                {"content-type", "application/json"}},
                               body};
            s->socket->sendTextMessage(QString::fromUtf8(frameBytes(message)));
            ++count;
        }
    }
    return count;
}

// Closes the current connections but leaves the server listening, so clients can reconnect.
void FakeSyncServer::dropConnections() {
    for (const auto& s : m_sessions) s->socket->close(QWebSocketProtocol::CloseCodeGoingAway);
}

// The counterpart of dropConnections(): new connections are refused, while WebSockets already
// accepted stay open.
void FakeSyncServer::stopListening() {
    for (QTcpServer* server : servers()) server->close();
}

} // namespace vireo::test
