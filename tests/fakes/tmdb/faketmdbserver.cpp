#include "tests/fakes/tmdb/faketmdbserver.h"

#include "tests/fakes/xmltv/httpanswer.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QMutexLocker>
#include <QRegularExpression>

namespace vireo::test {
namespace {

FakeResponse json(int status, const Json& body) { return FakeResponse{status, QByteArray::fromStdString(body.dump()), "application/json;charset=utf-8"}; }

// The body carries its own code beside the HTTP status: a wrong key gives status 401 with
// status_code 7, an unknown id status 404 with status_code 34.
FakeResponse error(int status, int code, const char* message) {
    return json(status, Json{{"status_code", code}, {"status_message", message}, {"success", false}});
}

// Wraps a list as the first and only page, so three entries give total_results 3 and total_pages
// 1. Anything but an array, such as a null value, counts as an empty list.
Json page(const Json& results) {
    const Json list = results.is_array() ? results : Json::array();
    return Json{{"page", 1}, {"results", list}, {"total_pages", 1}, {"total_results", list.size()}};
}

// A part that was asked for but never set still appears, with empty lists under its usual keys.
// Names other than the three tested here, such as "similar", get an empty page.
Json emptyPart(const QString& part) {
    if (part == u"images") return Json{{"backdrops", Json::array()}, {"logos", Json::array()}, {"posters", Json::array()}};
    if (part == u"videos") return Json{{"results", Json::array()}};
    if (part == u"credits") return Json{{"cast", Json::array()}, {"crew", Json::array()}};
    return page(Json::array());
}

// Anchored at both ends, so "/3/movie/603" matches with "movie" and "603", while a longer path
// such as "/3/tv/5/season/1" does not and ends in the 404.
const QRegularExpression kDetailsPath(QStringLiteral("^/3/(movie|tv)/(\\d+)$"));
const QRegularExpression kListPath(QStringLiteral("^/3/(trending|search)/(movie|tv)(/week)?$"));

} // namespace

FakeTmdbServer::FakeTmdbServer(QObject* parent) : QAbstractHttpServer(parent) {
    m_trending[0] = m_trending[1] = m_search[0] = m_search[1] = Json::array();
}

// Port 0 lets the system pick a free port, so several servers can run at once. baseUrl() is useful
// only after this call.
quint16 FakeTmdbServer::start() {
    m_port = listen(QHostAddress::LocalHost, 0);
    return m_port;
}

QUrl FakeTmdbServer::baseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port)); }

void FakeTmdbServer::setDetails(Kind kind, qint64 id, Json details) { m_details.insert(keyOf(kind, id), std::move(details)); }
// Parts share one hash under keys such as "0/603/images": the kind as a number, the id and the
// part's name.
void FakeTmdbServer::setPart(Kind kind, qint64 id, const QString& part, Json value) {
    m_parts.insert(keyOf(kind, id) + u'/' + part, std::move(value));
}
// The part's name becomes "season/2" for season 2, exactly as a client writes it in
// append_to_response, so details() finds it without a case of its own.
void FakeTmdbServer::setSeason(qint64 tvId, qint64 season, Json value) {
    setPart(Kind::tv, tvId, QStringLiteral("season/%1").arg(season), std::move(value));
}
void FakeTmdbServer::setTrending(Kind kind, Json results) { m_trending[int(kind)] = std::move(results); }
void FakeTmdbServer::setSearchResults(Kind kind, Json results) { m_search[int(kind)] = std::move(results); }
void FakeTmdbServer::setResponse(const QString& path, FakeResponse response) { m_overrides.insert(path, std::move(response)); }

// Hands out a copy made under the lock, so the caller can walk it while further requests come in.
QList<RecordedRequest> FakeTmdbServer::requests() const {
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

void FakeTmdbServer::clearRequests() {
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
}

// The picture paths come from the id, so id 603 gives "/b603.jpg" and "/p603.jpg" and a test can
// tell entries apart by them.
Json FakeTmdbServer::movieEntry(qint64 id, const QString& title, const QString& originalTitle, const QString& releaseDate) {
    return Json{{"adult", false},
                {"backdrop_path", QStringLiteral("/b%1.jpg").arg(id).toStdString()},
                {"id", id},
                {"title", title.toStdString()},
                {"original_language", "en"},
                {"original_title", originalTitle.toStdString()},
                {"overview", "An overview."},
                {"poster_path", QStringLiteral("/p%1.jpg").arg(id).toStdString()},
                {"media_type", "movie"},
                {"popularity", 12.5},
                {"release_date", releaseDate.toStdString()},
                {"video", false},
                {"vote_average", 7.25},
                {"vote_count", 1200}};
}

Json FakeTmdbServer::tvEntry(qint64 id, const QString& name, const QString& originalName, const QString& firstAirDate) {
    return Json{{"backdrop_path", QStringLiteral("/b%1.jpg").arg(id).toStdString()},
                {"first_air_date", firstAirDate.toStdString()},
                {"id", id},
                {"name", name.toStdString()},
                {"origin_country", Json::array({"US"})},
                {"original_language", "en"},
                {"original_name", originalName.toStdString()},
                {"overview", "An overview."},
                {"poster_path", QStringLiteral("/p%1.jpg").arg(id).toStdString()},
                {"media_type", "tv"},
                {"vote_average", 8.0},
                {"vote_count", 300}};
}

FakeResponse FakeTmdbServer::details(Kind kind, qint64 id, const RecordedRequest& r) const {
    const auto it = m_details.constFind(keyOf(kind, id));
    if (it == m_details.constEnd()) return error(404, 34, "The resource you requested could not be found.");
    // A copy, so that the parts added below do not end up in the stored title.
    Json body = *it;
    const QString append = r.queryValue(QStringLiteral("append_to_response"));
    // For "images,season/1" the body gains the keys "images" and "season/1". Without the parameter
    // the loop does not run and the plain details go out.
    for (const QString& part : append.split(u',', Qt::SkipEmptyParts)) {
        const auto stored = m_parts.constFind(keyOf(kind, id) + u'/' + part);
        if (stored != m_parts.constEnd()) body[part.toStdString()] = *stored;
        else if (!part.startsWith(u"season/")) body[part.toStdString()] = emptyPart(part); // unknown seasons are left out
    }
    return json(200, body);
}

FakeResponse FakeTmdbServer::answer(const RecordedRequest& r) const {
    // Comes before the key check, so a response set for a path goes out whatever key or query the
    // request has.
    if (const auto it = m_overrides.constFind(r.path); it != m_overrides.constEnd()) return *it;
    // Checked before the path is looked at, so a wrong key gives 401 even for a path that does not
    // exist.
    if (r.queryValue(QStringLiteral("api_key")) != QLatin1String(kApiKey))
        return error(401, 7, "Invalid API key: You must be granted a valid key.");
    if (const auto m = kDetailsPath.match(r.path); m.hasMatch())
        return details(m.captured(1) == u"tv" ? Kind::tv : Kind::movie, m.captured(2).toLongLong(), r);
    if (const auto m = kListPath.match(r.path); m.hasMatch()) {
        // Must agree with the order of Kind, since the setters index the same arrays with
        // int(kind).
        const int kind = m.captured(2) == u"tv" ? 1 : 0;
        return json(200, page(m.captured(1) == u"trending" ? m_trending[kind] : m_search[kind]));
    }
    return error(404, 34, "The resource you requested could not be found.");
}

bool FakeTmdbServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    RecordedRequest r;
    r.method = "GET";
    r.path = request.url().path();
    // Kept percent-encoded, so a test can check the encoding as well as the decoded values.
    r.rawQuery = request.url().query(QUrl::FullyEncoded).toUtf8();
    r.query = decodeFormQuery(r.rawQuery);
    r.headers = request.headers();
    {
        // Recorded before the answer is written, so a client that has its answer can count on the
        // request being in the list. The block frees the lock before the socket is used.
        QMutexLocker lock(&m_mutex);
        m_requests.append(r);
    }
    const FakeResponse a = answer(r);
    writeHttpAnswer(socket, a.status, a.contentType, a.body);
    return true;
}

void FakeTmdbServer::missingHandler(const QHttpServerRequest&, QTcpSocket* socket) {
    writeHttpAnswer(socket, 404, "application/json", "{}");
}

} // namespace vireo::test
