/*
 * Plays a streaming provider's HTTP interface for tests, with accounts, tokens, catalogue, guide
 * and streams. handleRequest() logs a request and passes it to route(), which tries prepared
 * answers first, then login, links and pictures, and last the paths that need a token in the
 * Authorization header. login() issues the tokens that checkToken() later judges. The catalogue is
 * computed from the counts in m_size, so equal settings give equal ids. The log, tokens and
 * prepared answers are guarded by m_mutex.
 */
#include "tests/fakes/onestream/fakeonestreamserver.h"

#include "tests/fakes/xtream/fakemediafiles.h"

#include <QDateTime>
#include <QFile>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrlQuery>

namespace vireo::test {
namespace {

const QString kApi = QStringLiteral("/play/b2c/v1");

qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// The compact form has no spaces, and the text replacement in movieDetailsJson() depends on that.
QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// UTC with milliseconds: 1704067200000 gives 2024-01-01T00:00:00.000Z.
QString iso(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs); }

// Takes the first letter of the kind and counts from 1: "live" with 0 gives L1, "vod" with 1 gives
// V2. The category lists and the items both use it, so their ids agree.
QString categoryId(const QString& kind, int i) { return kind.left(1).toUpper() + QString::number(i + 1); }

// The second part is the token and may hold no dot, so /play/link/ch1/tok-1.ts splits into ch1,
// tok-1 and .ts. The extension may be missing.
const QRegularExpression kLink(QStringLiteral("^/play/link/([^/]+)/([^/.]+)(\\.\\w+)?$"));
// The token is again the second capture, but the extension is the fifth, after the digits of the
// duration.
const QRegularExpression kArchive(
    QStringLiteral("^/play/link_archive/([^/]+)/([^/]+)/([^/]+)/duration_(\\d+)(\\.\\w+)?$"));

} // namespace

// Returns the fields in the order sent, with their values as raw bytes. Another content type or a
// missing boundary gives an empty list; a body that breaks off gives the fields completed before
// that point.
QList<QPair<QString, QByteArray>> parseMultipartForm(const QByteArray& contentType, const QByteArray& body) {
    QList<QPair<QString, QByteArray>> fields;
    const int at = contentType.indexOf("boundary=");
    if (!contentType.startsWith("multipart/form-data") || at < 0) return fields;
    QByteArray boundary = contentType.mid(at + 9);
    // The boundary may stand in quotes, which are not part of it.
    if (boundary.startsWith('"')) boundary = boundary.mid(1, boundary.indexOf('"', 1) - 1);
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        // The delimiter followed by two dashes marks the end of the form.
        if (body.mid(pos, 2) == "--") break;
        const qsizetype headEnd = body.indexOf("\r\n\r\n", pos);
        if (headEnd < 0) break;
        const QByteArray head = body.mid(pos, headEnd - pos);
        // The line break before the delimiter belongs to the delimiter, not to the value, so it is
        // part of the search and stays out of the field.
        const qsizetype next = body.indexOf("\r\n" + delimiter, headEnd);
        if (next < 0) break;
        const QRegularExpression nameRe(QStringLiteral("name=\"([^\"]*)\""));
        const auto m = nameRe.match(QString::fromUtf8(head));
        fields.append({m.hasMatch() ? m.captured(1) : QString(), body.mid(headEnd + 4, next - headEnd - 4)});
        // Skips only the line break, so pos is at the next delimiter, as the top of the loop
        // expects.
        pos = next + 2;
    }
    return fields;
}

FakeOneStreamServer::FakeOneStreamServer(QObject* parent) : QAbstractHttpServer(parent) {}

// Call this before asking for baseUrl(), accountUrl() or served picture links, since they all
// contain m_port.
quint16 FakeOneStreamServer::start(quint16 port) {
    m_port = listen(QHostAddress::LocalHost, port);
    return m_port;
}

QUrl FakeOneStreamServer::baseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port)); }

QUrl FakeOneStreamServer::accountUrl() const {
    QUrl url = baseUrl();
    QUrlQuery q;
    // Encoded beforehand because QUrlQuery leaves a plus sign as it is, and an ampersand has to
    // stay inside the value: "p+1" is sent as p%2B1 and "p&1" as p%261.
    q.addQueryItem(QStringLiteral("username"), QString::fromLatin1(QUrl::toPercentEncoding(m_user)));
    q.addQueryItem(QStringLiteral("password"), QString::fromLatin1(QUrl::toPercentEncoding(m_password)));
    url.setQuery(q.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

// Affects later logins only; tokens already issued stay usable, as checkToken() does not look at
// the credentials.
void FakeOneStreamServer::setCredentials(const QString& user, const QString& password) {
    m_user = user;
    m_password = password;
}

void FakeOneStreamServer::refuseToken(const QString& token) {
    QMutexLocker lock(&m_mutex);
    m_refused.insert(token);
}

// Covers the tokens issued so far. A new login gets a new number and so a token that is accepted,
// which lets a test follow a client through a fresh login.
void FakeOneStreamServer::refuseAllTokens() {
    QMutexLocker lock(&m_mutex);
    for (auto it = m_tokens.cbegin(); it != m_tokens.cend(); ++it) m_refused.insert(it.key());
}

QStringList FakeOneStreamServer::issuedTokens() const {
    QMutexLocker lock(&m_mutex);
    QStringList out = m_tokens.keys();
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
        // Compares the number after "tok-", which gives the order of issue; as text, tok-10 would
        // come before tok-2.
        return a.mid(4).toInt() < b.mid(4).toInt();
    });
    return out;
}

// A prepared answer is matched on the exact path and wins over everything else in route(),
// including the token and method checks.
void FakeOneStreamServer::setAnswer(const QString& path, Answer answer) {
    QMutexLocker lock(&m_mutex);
    m_answers.insert(path, std::move(answer));
}

QList<SeenRequest> FakeOneStreamServer::requests() const {
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

QList<SeenRequest> FakeOneStreamServer::requests(const QString& path) const {
    QList<SeenRequest> out;
    // Works on the copy that requests() returns, so the lock is not held while filtering.
    for (const auto& r : requests())
        if (r.path == path) out.append(r);
    return out;
}

void FakeOneStreamServer::clearRequests() {
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
}

// Returns 0 for an accepted token, otherwise the HTTP status to send. Refusal is tested before
// expiry, so a token that is both gives 403, while an unknown one gives 401 even if it was refused
// by name. A negative expiry never runs out.
int FakeOneStreamServer::checkToken(const QString& token) const {
    QMutexLocker lock(&m_mutex);
    const auto it = m_tokens.constFind(token);
    if (it == m_tokens.constEnd()) return 401;
    if (m_refused.contains(token)) return 403;
    if (*it >= 0 && *it < nowMs()) return 401;
    return 0;
}

FakeOneStreamServer::Answer FakeOneStreamServer::login(const SeenRequest& r) {
    const auto fields = parseMultipartForm(r.header("Content-Type"), r.body);
    // The form must hold exactly these two fields in this order; an extra or swapped field fails
    // like a wrong password.
    const bool ok = fields.size() == 2 && fields[0].first == QLatin1String("username")
                    && fields[1].first == QLatin1String("password")
                    && QString::fromUtf8(fields[0].second) == m_user && QString::fromUtf8(fields[1].second) == m_password;
    if (!ok) return {401, R"({"error":"Invalid credentials"})"};
    QMutexLocker lock(&m_mutex);
    const QString token = QStringLiteral("tok-%1").arg(m_nextToken++);
    const qint64 expiry = m_lifetimeMs < 0 ? -1 : nowMs() + m_lifetimeMs;
    m_tokens.insert(token, expiry);
    QJsonObject o{{"auth_token", token}};
    // The client can be told a different end than the one enforced: with a lifetime of 60000 and a
    // shift of 10000, it reads 50 s while the token works for 60 s. Without a lifetime the member
    // is left out.
    if (expiry >= 0) o.insert("exp_date", iso(expiry - m_reportShiftMs));
    return {200, json(o)};
}

QByteArray FakeOneStreamServer::categoriesJson(const QString& kind) const {
    static const char* names[] = {"News", "Sport", "Kids", "Movies", "Music", "Documentary"};
    QJsonArray content;
    // Names repeat after six, so the seventh live category is "News live" again, but its id L7 is
    // still unique.
    for (int i = 0; i < m_size.categories; ++i)
        content.append(QJsonObject{{"category_id", categoryId(kind, i)},
                                   {"category_name", QStringLiteral("%1 %2").arg(names[i % 6], kind)}});
    return json({{"content", content}});
}

QByteArray FakeOneStreamServer::channelsJson() const {
    QJsonArray content;
    // Channels are dealt out over the categories in turn: with three of them, ch1 to ch3 go to L1
    // to L3 and ch4 to L1 again. The lower bound of 1 avoids a division by zero when there are no
    // categories. Creation times are a minute apart, so sorting by them is well defined.
    for (int i = 0; i < m_size.channels; ++i) {
        content.append(QJsonObject{
            {"stream_id", QStringLiteral("ch%1").arg(i + 1)},
            {"categories", QJsonArray{categoryId(QStringLiteral("live"), i % std::max(1, m_size.categories))}},
            {"name", QStringLiteral("Channel %1").arg(i + 1)},
            {"stream_icon", picture(QStringLiteral("ch%1.png").arg(i + 1))},
            {"epg_channel_id", QStringLiteral("Channel.%1").arg(i + 1)},
            {"tv_archive_duration", 3},
            {"created_at", iso(1704067200000LL + i * 60000LL)},
            {"tv_archive_id", QStringLiteral("arc%1").arg(i + 1)}});
    }
    return json({{"content", content}});
}

QByteArray FakeOneStreamServer::moviesJson() const {
    QJsonArray content;
    // Uses the same turn-taking as the channels, with times one second apart: mv1 is added at
    // 00:00:00 and mv2 at 00:00:01.
    for (int i = 0; i < m_size.movies; ++i)
        content.append(QJsonObject{
            {"stream_id", QStringLiteral("mv%1").arg(i + 1)},
            {"categories", QJsonArray{categoryId(QStringLiteral("vod"), i % std::max(1, m_size.categories))}},
            {"name", QStringLiteral("Movie %1 (2020)").arg(i + 1)},
            {"stream_icon", picture(QStringLiteral("mv%1.jpg").arg(i + 1))},
            {"added", iso(1704067200000LL + i * 1000LL)},
            {"links", QJsonObject{{"m3u8", "x"}, {"mp4", "y"}}},
            {"rating", 7.5}});
    return json({{"content", content}});
}

QByteArray FakeOneStreamServer::seriesJson() const {
    QJsonArray content;
    // All series share one added time, unlike channels and movies, so that value cannot order
    // them.
    for (int i = 0; i < m_size.series; ++i)
        content.append(QJsonObject{
            {"series_id", QStringLiteral("se%1").arg(i + 1)},
            {"categories", QJsonArray{categoryId(QStringLiteral("series"), i % std::max(1, m_size.categories))}},
            {"name", QStringLiteral("Series %1").arg(i + 1)},
            {"backdrop_path", QJsonArray{picture(QStringLiteral("se%1-back.jpg").arg(i + 1))}},
            {"cover", picture(QStringLiteral("se%1.jpg").arg(i + 1))},
            {"plot", QStringLiteral("Plot of series %1").arg(i + 1)},
            {"added", iso(1704067200000LL)},
            {"episode_run_time", 45},
            {"rating_5based", 4.0},
            {"tmdb_id", 1000 + i}});
    return json({{"content", content}});
}

// The id is not checked against m_size; any id gets details built from its own text.
QByteArray FakeOneStreamServer::movieDetailsJson(const QString& id) const {
    QJsonObject info{{"backdrop_path", QJsonArray{"", picture(QStringLiteral("%1-back.jpg").arg(id))}},
                     {"movie_image", picture(QStringLiteral("%1.jpg").arg(id))},
                     {"plot", QStringLiteral("Plot of %1").arg(id)},
                     {"release_date", "2020-05-01"},
                     {"duration_secs", 5400},
                     {"rating", 6.5},
                     {"tmdb_id", 603},
                     {"youtube_trailer", "abc123"}};
    // These link values are repeated in the replacement below. If one is changed here alone, the
    // search text no longer matches and the links silently stay in sorted order.
    QJsonObject vod{{"name", QStringLiteral("Movie %1").arg(id)},
                    {"added", iso(1704067200000LL)},
                    {"links", QJsonObject{{"m3u8", "b"}, {"mp4", "a"}}}};
    // Real servers keep their member order (mp4 first); QJsonObject sorts, so put it back.
    return json({{"info", info}, {"vod", vod}}).replace(R"("links":{"m3u8":"b","mp4":"a"})",
                                                         R"("links":{"mp4":"a","m3u8":"b"})");
}

QByteArray FakeOneStreamServer::seriesDetailsJson(const QString& id) const {
    QJsonObject info{{"name", QStringLiteral("Series %1").arg(id)},
                     {"backdrop_path", QJsonArray{picture(QStringLiteral("%1-back.jpg").arg(id))}},
                     {"cover", picture(QStringLiteral("%1.jpg").arg(id))},
                     {"plot", QStringLiteral("Plot of %1").arg(id)},
                     {"last_modified", iso(1704067200000LL)},
                     {"episode_run_time", 30},
                     {"rating", 0.5},
                     {"rating_5based", 3.5},
                     {"tmdb_id", 0},
                     {"youtube_trailer", " "}};
    QJsonObject episodes;
    // Two seasons of two episodes, filed under the season number as text. For se1 the ids run from
    // se1-s1e1 to se1-s2e2.
    for (int season = 1; season <= 2; ++season) {
        QJsonArray list;
        for (int e = 1; e <= 2; ++e)
            list.append(QJsonObject{{"id", QStringLiteral("%1-s%2e%3").arg(id).arg(season).arg(e)},
                                    {"season", season},
                                    {"episode_num", e},
                                    {"info", QJsonObject{{"plot", "Episode plot"}, {"duration_secs", 1800}}},
                                    {"added", iso(1704067200000LL)},
                                    {"links", QJsonObject{{"mkv", "a"}}}});
        episodes.insert(QString::number(season), list);
    }
    return json({{"info", info}, {"episodes", episodes}});
}

bool FakeOneStreamServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    const SeenRequest r = seenRequestOf(request);
    {
        // Logged before routing, so refused and unknown requests are counted too. The block frees
        // the lock early because route() takes the same one.
        QMutexLocker lock(&m_mutex);
        m_requests.append(r);
    }
    // Set by route() when it has already sent a file through the socket; the returned answer is
    // then empty and must not be written as well.
    bool streamed = false;
    const Answer answer = route(r, socket, streamed);
    if (!streamed) writeHttpAnswer(socket, answer.status, answer.contentType, answer.body);
    return true;
}

// With served pictures the link leads back to this server's /images/ path, otherwise to a host
// outside it.
QString FakeOneStreamServer::picture(const QString& file) const {
    return (m_servePictures ? baseUrl().toString() + QStringLiteral("/images/") : QStringLiteral("http://img.example/")) + file;
}

FakeOneStreamServer::Answer FakeOneStreamServer::route(const SeenRequest& r, QTcpSocket* socket, bool& streamed) {
    {
        // The lock must be gone before the code below, because login() and checkToken() take it
        // themselves.
        QMutexLocker lock(&m_mutex);
        const auto it = m_answers.constFind(r.path);
        if (it != m_answers.constEnd()) return *it;
    }
    // Has to come before the token check, since a client that logs in has no token yet.
    if (r.path == kApi + QStringLiteral("/auth")) {
        if (r.method != "POST") return {405, R"({"error":"POST only"})"};
        return login(r);
    }
    // Stream and archive links carry the token in the path.
    const auto link = kLink.match(r.path);
    const auto archive = kArchive.match(r.path);
    if (link.hasMatch() || archive.hasMatch()) {
        const QString token = link.hasMatch() ? link.captured(2) : archive.captured(2);
        if (const int status = checkToken(token)) return {status, "Forbidden", "text/plain"};
        const QString ext = link.hasMatch() ? link.captured(3) : archive.captured(5);
        // Every extension but .mp4, and a link without one, gets the transport stream clip.
        const QString file = m_mediaDir + (ext == QLatin1String(".mp4") ? "/clip.mp4" : "/clip.ts");
        if (!m_mediaDir.isEmpty() && QFile::exists(file)) {
            streamHttpFile(socket, file, ext == QLatin1String(".mp4") ? "video/mp4" : "video/mp2t");
            streamed = true;
            return {};
        }
        // Without a media folder or clip the answer is a short text that repeats the path, so a
        // test can still tell which link was opened.
        return {200, "stream " + r.path.toUtf8(), "text/plain"};
    }
    if (m_servePictures && r.path.startsWith(QLatin1String("/images/"))) {
        // Logos and backdrops wide, posters upright.
        const QString name = r.path.mid(8).section(u'.', 0, 0);
        // Goes by the names the lists hand out: ch1.png and se1-back.jpg are 640 x 360, mv1.jpg
        // and se1.jpg are 300 x 450. The data is PNG whatever the extension says.
        const bool wide = name.startsWith(QLatin1String("ch")) || name.endsWith(QLatin1String("-back"));
        return {200, fakeArtworkPng(name, wide ? QSize(640, 360) : QSize(300, 450)), "image/png"};
    }
    if (!r.path.startsWith(kApi + u'/')) return {404, R"({"error":"Not found"})"};

    // The header holds the bare token, with no scheme word in front. A missing header counts as an
    // unknown token and gives 401.
    if (const int status = checkToken(QString::fromUtf8(r.header("Authorization"))))
        return {status, status == 403 ? R"({"error":"Forbidden"})" : R"({"error":"Unauthorized"})"};

    // Drops the prefix and its slash, so /play/b2c/v1/content/live becomes "content/live" and
    // splits into two parts.
    const QString route = r.path.mid(kApi.size() + 1);
    const QStringList parts = route.split(u'/');
    const bool all = QUrlQuery(QString::fromUtf8(r.query)).queryItemValue(QStringLiteral("category_id")) == "all";
    if (route == QLatin1String("user-info")) {
        QJsonObject userInfo{{"username", m_user},
                             {"expire_at", "2030-01-01T00:00:00Z"},
                             {"allowed_output_formats", QJsonArray{"m3u8", "ts"}}};
        return {200, json({{"user_info", userInfo}, {"server_info", QJsonObject{{"timezone", "Europe/Berlin"}}}})};
    }
    if (parts.size() == 2 && parts[0] == QLatin1String("categories")
        && (parts[1] == "live" || parts[1] == "vod" || parts[1] == "series"))
        return {200, categoriesJson(parts[1])};
    if (parts.size() == 2 && parts[0] == QLatin1String("content")) {
        // Lists are given out only as a whole; a request for a single category gets 400. An
        // unknown kind with "all" falls through to the 404 at the end.
        if (!all) return {400, R"({"error":"category_id required"})"};
        if (parts[1] == QLatin1String("live")) return {200, channelsJson()};
        if (parts[1] == QLatin1String("vod")) return {200, moviesJson()};
        if (parts[1] == QLatin1String("series")) return {200, seriesJson()};
    }
    // A third part asks for the details of one item. Live channels have none and end in 404.
    if (parts.size() == 3 && parts[0] == QLatin1String("content")) {
        if (parts[1] == QLatin1String("vod")) return {200, movieDetailsJson(parts[2])};
        if (parts[1] == QLatin1String("series")) return {200, seriesDetailsJson(parts[2])};
    }
    if (route == QLatin1String("xml-epg")) {
        if (!m_guideFile.isEmpty()) {
            streamHttpFile(socket, m_guideFile, "application/xml");
            streamed = true;
            return {};
        }
        // The built-in guide has one programme, on 5 January 2024 from 20:30 to 21:30 UTC. Its
        // channel is the epg_channel_id of the first channel in channelsJson(), so the two can be
        // matched.
        return {200,
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><tv><programme start=\"20240105203000 +0000\" "
                "stop=\"20240105213000 +0000\" channel=\"Channel.1\"><title>One</title></programme></tv>",
                "application/xml"};
    }
    return {404, R"({"error":"Not found"})"};
}

} // namespace vireo::test
