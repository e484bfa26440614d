/*
 * Answers HTTP requests on the local host in the manner of an Xtream server, writing straight to
 * the socket. handleRequest() records the request, then picks a branch by path: playerApi() for
 * JSON, the guide, or serveMedia() for pictures, playlists and clips, with 404 for the rest.
 * Overrides set by a test win over generated bodies and over the login check. List bodies are kept
 * in m_cache, which is cleared when the port, login or catalogue changes. The recorded requests
 * and the artwork are shared under m_mutex.
 */
#include "tests/fakes/xtream/fakextreamserver.h"

#include "tests/fakes/xmltv/httpanswer.h"
#include "tests/fakes/xtream/fakemediafiles.h"

#include <QFile>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMutexLocker>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <chrono>
#include <utility>

namespace vireo::test {

namespace {

// Milliseconds of a clock that doesn't jump when the system time is set. The value means nothing
// alone; the distance between two requests is what can be compared.
qint64 steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

QByteArray methodName(QHttpServerRequest::Method m) {
    switch (m) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    default: return "OTHER";
    }
}

QByteArray statusText(int status) {
    switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 416: return "Range Not Satisfiable";
    default: return status >= 500 ? "Server Error" : "Status";
    }
}

// Writes an answer on the socket (status line, headers, body; only its first bodyBytes when given).
void writeRaw(QTcpSocket* socket, int status, const QByteArray& type, const QByteArray& body,
              const QList<QPair<QByteArray, QByteArray>>& extra = {}, qsizetype bodyBytes = -1) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + statusText(status) + "\r\n";
    if (!type.isEmpty()) head += "Content-Type: " + type + "\r\n";
    for (const auto& [k, v] : extra) head += k + ": " + v + "\r\n";
    // Announces the full body size even when fewer bytes are sent, so a client that got a part
    // keeps waiting for the rest instead of taking the answer as complete.
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    socket->write(head);
    // first() requires bodyBytes to be no larger than the body.
    socket->write(bodyBytes < 0 ? body : body.first(bodyBytes));
}

// Captures are kind, user, password, id and extension. The id has to be digits but isn't looked
// up, so any number gets the same clip. A path without an extension doesn't match.
const QRegularExpression kStreamPath(QStringLiteral("^/(live|movie|series)/([^/]*)/([^/]*)/(\\d+)\\.(\\w+)$"));
// Captures 1, 2 and 6 are the user, password and extension; the three between only have to fit the
// pattern.
const QRegularExpression kTimeshiftPath(QStringLiteral("^/timeshift/([^/]*)/([^/]*)/(\\d+)/([^/]+)/(\\d+)\\.(\\w+)$"));

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One name or value of a form query: '+' is a blank, %XX the byte XX, anything else itself.
QString formDecoded(const QByteArray& text) {
    // Gathers raw bytes and decodes UTF-8 at the end, since one character can span several
    // escapes: "%C3%A9" is two bytes but one "é".
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            bytes += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, an "A". The two digits are then skipped here and the
            // percent sign by the loop. A cut-off or non-hex escape such as "%4" at the end stays
            // as it stands.
            bytes += char(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    return QString::fromUtf8(bytes);
}
} // namespace

// Splits on '&' and '=' before decoding, so an escaped "%26" or "%3D" stays inside its value.
// Order and repeated names are kept. QUrlQuery would leave '+' as a plus sign, where a form means
// a blank.
QList<QPair<QString, QString>> decodeFormQuery(const QByteArray& query) {
    QList<QPair<QString, QString>> out;
    qsizetype from = 0;
    while (from < query.size()) {
        qsizetype to = query.indexOf('&', from);
        if (to < 0) to = query.size();
        const QByteArray pair = query.mid(from, to - from);
        // Moves on before the empty check, so that "a=1&&b=2" skips the gap instead of looping on
        // it.
        from = to + 1;
        if (pair.isEmpty()) continue;
        // The first '=' divides, so "a=b=c" gives the value "b=c". A name without '=' gets a null
        // value.
        const qsizetype eq = pair.indexOf('=');
        if (eq < 0) out.append({formDecoded(pair), QString()});
        else out.append({formDecoded(pair.left(eq)), formDecoded(pair.mid(eq + 1))});
    }
    return out;
}

QByteArray RecordedRequest::header(const QByteArray& name) const {
    for (const auto& [k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0) return v;
    return {};
}

// Gives the first value when a name is repeated. A missing name and one without a value both come
// back empty; hasQuery() tells them apart.
QString RecordedRequest::queryValue(const QString& name) const {
    for (const auto& [k, v] : query)
        if (k == name) return v;
    return {};
}

bool RecordedRequest::hasQuery(const QString& name) const {
    for (const auto& item : query)
        if (item.first == name) return true;
    return false;
}

FakeXtreamServer::FakeXtreamServer(QObject* parent) : QAbstractHttpServer(parent) {}

FakeXtreamServer::~FakeXtreamServer() = default;

// With port 0 the system picks a free one, and the result is the port in use, or 0 when listening
// failed. m_port has to be set before baseUrl() is read, and the cache dropped because its picture
// addresses hold the old port.
quint16 FakeXtreamServer::start(quint16 port) {
    m_port = listen(QHostAddress::LocalHost, port);
    m_catalogue.setBaseUrl(baseUrl().toString());
    m_cache.clear();
    return m_port;
}

void FakeXtreamServer::releaseHeld() {
    // Empties m_held before writing, so a second call doesn't send the same rest again.
    const auto held = std::exchange(m_held, {});
    for (const auto& writeRest : held) writeRest();
}

QUrl FakeXtreamServer::baseUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

void FakeXtreamServer::setCredentials(const QString& user, const QString& password) {
    m_user = user;
    m_password = password;
    m_cache.clear();
}

void FakeXtreamServer::setCatalogue(XtreamCatalogueSize size) {
    m_catalogue = FakeXtreamCatalogue(size);
    // The new catalogue starts with its default base address, which lacks the port, so it has to
    // be given again.
    m_catalogue.setBaseUrl(baseUrl().toString());
    m_cache.clear();
}

// The key is an action, an action with an id such as "get_vod_info:100001", an empty string for
// the account answer, or "xmltv" for the guide. A second call with the same key replaces the
// first.
void FakeXtreamServer::setResponse(const QString& action, FakeResponse response) {
    m_overrides.insert(action, std::move(response));
}

void FakeXtreamServer::clearResponses() { m_overrides.clear(); }

QList<RecordedRequest> FakeXtreamServer::requests() const {
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

QList<RecordedRequest> FakeXtreamServer::requests(const QString& action) const {
    QList<RecordedRequest> out;
    // Walks over the copy from requests(), so m_mutex is not held while comparing.
    for (const auto& r : requests())
        if (r.path == QLatin1String("/player_api.php") && r.action() == action) out.append(r);
    return out;
}

void FakeXtreamServer::clearRequests() {
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
}

// Returns the kept body or builds it on first use. A null result means an unknown action; a known
// one gives at least "[]", even with a catalogue of size zero. Account and detail answers don't
// pass through here.
QByteArray FakeXtreamServer::cached(const QString& action) {
    auto it = m_cache.find(action);
    if (it != m_cache.end()) return *it;
    QByteArray body;
    if (action == QLatin1String("get_live_categories")) body = m_catalogue.categories("live");
    else if (action == QLatin1String("get_vod_categories")) body = m_catalogue.categories("vod");
    else if (action == QLatin1String("get_series_categories")) body = m_catalogue.categories("series");
    else if (action == QLatin1String("get_live_streams")) body = m_catalogue.liveStreams();
    else if (action == QLatin1String("get_vod_streams")) body = m_catalogue.vodStreams();
    else if (action == QLatin1String("get_series")) body = m_catalogue.seriesList();
    else return {};
    m_cache.insert(action, body);
    return body;
}

// The order of the checks decides: an override for one id, then one for the whole action, then the
// login, then the generated body. A test can therefore replace the answer for a single movie and
// leave the others alone, and an override is sent whatever the login.
FakeResponse FakeXtreamServer::playerApi(const RecordedRequest& r) {
    const QString action = r.action();
    // Actions other than get_vod_info look at series_id, so an override for one id works with
    // these two parameters.
    const QString idKey = action == QLatin1String("get_vod_info") ? QStringLiteral("vod_id") : QStringLiteral("series_id");
    if (!r.queryValue(idKey).isEmpty()) {
        auto one = m_overrides.constFind(action + QLatin1Char(':') + r.queryValue(idKey));
        if (one != m_overrides.constEnd()) return *one;
    }
    auto it = m_overrides.constFind(action);
    if (it != m_overrides.constEnd()) return *it;

    // A wrong login is reported inside the body with status 200, not as 401, so a client has to
    // read "auth".
    if (r.queryValue(QStringLiteral("username")) != m_user || r.queryValue(QStringLiteral("password")) != m_password)
        return {200, R"({"user_info":{"auth":0}})", m_jsonType};
    if (action.isEmpty()) return {200, m_catalogue.account(m_user, m_password, m_port), m_jsonType};
    // A missing or non-numeric id becomes 0 in toLongLong(), which lies below the first id and
    // gets the answer for an unknown one.
    if (action == QLatin1String("get_vod_info"))
        return {200, m_catalogue.vodInfo(r.queryValue(QStringLiteral("vod_id")).toLongLong()), m_jsonType};
    if (action == QLatin1String("get_series_info"))
        return {200, m_catalogue.seriesInfo(r.queryValue(QStringLiteral("series_id")).toLongLong()), m_jsonType};
    QByteArray body = cached(action);
    if (body.isNull()) return {200, "[]", m_jsonType}; // unknown actions answer an empty list
    return {200, body, m_jsonType};
}

// Returns true on each path, as an answer has been started on the socket by then.
bool FakeXtreamServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    RecordedRequest r;
    r.method = methodName(request.method());
    r.path = request.url().path();
    // Taken fully encoded, because decodeFormQuery() has to see the escapes and plus signs before
    // anything decodes them.
    r.rawQuery = request.url().query(QUrl::FullyEncoded).toUtf8();
    r.query = decodeFormQuery(r.rawQuery);
    r.headers = request.headers();
    r.receivedMs = steadyMs();
    {
        QMutexLocker lock(&m_mutex);
        m_requests.append(r);
    }
    // Emitted after the lock is released, so a slot connected directly can call requests(), which
    // takes the same mutex.
    emit requestReceived(r.path);

    if (r.path == QLatin1String("/player_api.php")) {
        const FakeResponse answer = playerApi(r);
        // An endless answer comes first; holdRest is not looked at when repeated is set.
        if (!answer.repeated.isEmpty()) {
            streamHttpEndless(socket, answer.status, answer.contentType, answer.body, answer.repeated);
            return true;
        }
        if (!answer.holdRest) {
            writeRaw(socket, answer.status, answer.contentType, answer.body);
            return true;
        }
        // Sends the first half and keeps the rest for releaseHeld(): of 5 bytes, 2 go out now and
        // 3 later, under a Content-Length of 5. The flush hands the first part to the system now,
        // so the client can see it while the rest is held.
        const qsizetype half = answer.body.size() / 2;
        writeRaw(socket, answer.status, answer.contentType, answer.body, {}, half);
        socket->flush();
        // The client may hang up before releaseHeld() runs; the QPointer is then null and the rest
        // is dropped.
        m_held.append([target = QPointer<QTcpSocket>(socket), rest = answer.body.mid(half)] {
            if (target) target->write(rest);
        });
        return true;
    }
    if (r.path == QLatin1String("/xmltv.php")) {
        // Uses the status, type and body of the override; repeated and holdRest have no effect on
        // the guide. Unlike playerApi(), a wrong login gets a real 401 here. The guide is built
        // anew for each request, since its times follow the clock.
        auto it = m_overrides.constFind(QStringLiteral("xmltv"));
        if (it != m_overrides.constEnd()) {
            writeRaw(socket, it->status, it->contentType, it->body);
        } else if (r.queryValue(QStringLiteral("username")) != m_user ||
                   r.queryValue(QStringLiteral("password")) != m_password) {
            writeRaw(socket, 401, "text/plain", "Unauthorized");
        } else {
            writeRaw(socket, 200, "application/xml", m_catalogue.xmltv());
        }
        return true;
    }
    if (serveMedia(r, request, socket)) return true;
    writeRaw(socket, 404, "text/plain", "Not found");
    return true;
}

void FakeXtreamServer::missingHandler(const QHttpServerRequest&, QTcpSocket* socket) {
    writeRaw(socket, 404, "text/plain", "Not found");
}

// Draws a picture on first request and keeps it by name. The lock is released while drawing, so
// other threads aren't held up; at worst two draw the same name and the later insert replaces the
// earlier.
QByteArray FakeXtreamServer::artwork(const QString& name) {
    QMutexLocker lock(&m_mutex);
    if (const auto it = m_artwork.constFind(name); it != m_artwork.constEnd()) return *it;
    lock.unlock();
    // Posters upright, backdrops and logos wide.
    const bool wide = name.startsWith(QLatin1String("channel")) || name.contains(QLatin1String("backdrop")) ||
                      name.startsWith(QLatin1String("episode"));
    // Channels get 160x90, names with "backdrop" or starting with "episode" 640x360, the rest
    // 300x450: "movie-backdrop-1" is wide, "movie-1" upright.
    const QSize size = name.startsWith(QLatin1String("channel")) ? QSize(160, 90) : wide ? QSize(640, 360) : QSize(300, 450);
    const QByteArray png = fakeArtworkPng(name, size);
    lock.relock();
    m_artwork.insert(name, png);
    return png;
}

// Returns false when the path is none of its own, and the caller then sends 404. Otherwise it has
// answered, be it with an error. Stream and timeshift addresses leave file empty and set ext;
// addresses under /hls/ set file directly.
bool FakeXtreamServer::serveMedia(const RecordedRequest& r, const QHttpServerRequest& request, QTcpSocket* socket) {
    if (r.path.startsWith(QLatin1String("/images/")) && !r.path.contains(QLatin1String(".."))) {
        // Skips the 8 characters of "/images/" and cuts at the first dot, so "/images/movie-1.jpg"
        // gives "movie-1". The answer is a PNG whatever the extension says.
        const QString name = r.path.mid(8).section(QLatin1Char('.'), 0, 0);
        if (name.isEmpty() || m_brokenArtwork.contains(name)) {
            writeRaw(socket, 404, "text/plain", "No such picture");
            return true;
        }
        writeRaw(socket, 200, "image/png", artwork(name));
        return true;
    }
    QString file;
    QByteArray type = "video/mp2t";
    bool live = false;
    bool credentialsOk = true;
    QString ext;
    if (auto m = kStreamPath.match(r.path); m.hasMatch()) {
        credentialsOk = m.captured(2) == m_user && m.captured(3) == m_password;
        ext = m.captured(5);
        live = m.captured(1) == QLatin1String("live");
    } else if (auto t = kTimeshiftPath.match(r.path); t.hasMatch()) {
        credentialsOk = t.captured(1) == m_user && t.captured(2) == m_password;
        ext = t.captured(6);
    } else if (r.path == QLatin1String("/streaming/timeshift.php") || r.path == QLatin1String("/timeshift.php")) {
        credentialsOk = r.queryValue(QStringLiteral("username")) == m_user &&
                        r.queryValue(QStringLiteral("password")) == m_password;
        // Checked before the login, so a request lacking either parameter gets 400 even with a
        // wrong password.
        if (r.queryValue(QStringLiteral("stream")).isEmpty() || r.queryValue(QStringLiteral("start")).isEmpty()) {
            writeRaw(socket, 400, "text/plain", "Missing stream or start");
            return true;
        }
        ext = QStringLiteral("ts");
    } else if (r.path.startsWith(QLatin1String("/hls/")) && !r.path.contains(QLatin1String(".."))) {
        // Segment addresses carry no login, so credentialsOk stays true for them.
        file = m_mediaDir + r.path;
    } else {
        return false;
    }
    if (!credentialsOk) {
        writeRaw(socket, 401, "text/plain", "Unauthorized");
        return true;
    }
    if (m_mediaDir.isEmpty()) {
        writeRaw(socket, 404, "text/plain", "No media");
        return true;
    }
    if (file.isEmpty()) {
        if (ext == QLatin1String("m3u8")) {
            QFile playlist(m_mediaDir + QStringLiteral("/hls/index.m3u8"));
            if (!playlist.open(QIODevice::ReadOnly)) {
                writeRaw(socket, 404, "text/plain", "No media");
                return true;
            }
            QByteArray out;
            for (const QByteArray& line : playlist.readAll().split('\n')) {
                if (line.isEmpty()) continue;
                // Puts "/hls/" before segment names. A relative "a.ts" would otherwise resolve
                // below "/live/user/password/", where the stream pattern wants digits as the name.
                out += line.startsWith('#') ? line : "/hls/" + line;
                out += '\n';
            }
            writeRaw(socket, 200, "application/vnd.apple.mpegurl", out);
            return true;
        }
        file = m_mediaDir + (ext == QLatin1String("ts") ? QStringLiteral("/clip.ts") : QStringLiteral("/clip.mp4"));
        if (ext == QLatin1String("mp4")) type = "video/mp4";
        else if (ext == QLatin1String("mkv")) type = "video/x-matroska";
    } else if (file.endsWith(QLatin1String(".m3u8"))) {
        type = "application/vnd.apple.mpegurl";
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        writeRaw(socket, 404, "text/plain", "No media");
        return true;
    }
    const QByteArray data = f.readAll();

    if (live && m_liveLoop && ext == QLatin1String("ts")) {
        // An endless live stream: the clip again and again, two seconds ahead, then in real time.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: video/mp2t\r\nConnection: close\r\n\r\n");
        // Bytes for a tenth of a second: a clip of 1880000 bytes lasting 10 seconds gives 18800.
        // The minimum is one transport stream packet of 188 bytes, so a tiny clip still moves on.
        const qint64 perTick = std::max<qint64>(188, data.size() / m_clipSeconds / 10); // every 100 ms
        auto offset = std::make_shared<qint64>(0);
        // Wraps at the end of the clip: with 1000 bytes, offset 900 and count 300 it writes 100,
        // then 200 from the start. The offset is shared, so the copy of the lambda held by the
        // timer goes on where the first burst stopped.
        auto send = [socket, data, offset](qint64 count) {
            while (count > 0) {
                const qint64 n = std::min(count, data.size() - *offset);
                socket->write(data.constData() + *offset, n);
                *offset = (*offset + n) % data.size();
                count -= n;
            }
        };
        send(perTick * 20);
        // Owned by the socket, so the timer ends with the connection.
        auto* timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [socket, send, perTick] {
            // Skips a tick once 40 ticks, about four seconds, are waiting, so a paused reader
            // doesn't make the buffer grow without end.
            if (socket->bytesToWrite() < 4 * perTick * 10) send(perTick);
        });
        timer->start(100);
        return true;
    }

    // Single byte ranges ("bytes=N-" or "bytes=N-M") so players can seek in files.
    const QByteArray range = request.value("Range");
    if (range.startsWith("bytes=")) {
        const QList<QByteArray> bounds = range.mid(6).split('-');
        bool ok = false;
        const qint64 from = bounds.value(0).toLongLong(&ok);
        // "bytes=100-199" sends 100 bytes from offset 100; "bytes=100-" runs to the end. An end
        // past the file is cut to the last byte.
        qint64 to = bounds.value(1).isEmpty() ? data.size() - 1 : bounds.value(1).toLongLong();
        to = std::min<qint64>(to, data.size() - 1);
        // Reached by a start past the end, an empty file, or "bytes=-500", whose first bound is
        // empty.
        if (!ok || from > to) {
            writeRaw(socket, 416, "text/plain", {}, {{"Content-Range", "bytes */" + QByteArray::number(data.size())}});
            return true;
        }
        writeRaw(socket, 206, type, data.mid(from, to - from + 1),
                 {{"Accept-Ranges", "bytes"},
                  {"Content-Range", "bytes " + QByteArray::number(from) + '-' + QByteArray::number(to) + '/' +
                                        QByteArray::number(data.size())}});
        return true;
    }
    writeRaw(socket, 200, type, data, {{"Accept-Ranges", "bytes"}});
    return true;
}

} // namespace vireo::test
