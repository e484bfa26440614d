/*
 * Turns the build's movie-database settings into request and image addresses and sends the GET
 * requests. A TmdbApi value carries the hosts, key, language and size limit that the other calls
 * read. tmdbGet() hands back the status with the decoded body and leaves judging the status to its
 * caller. Request addresses hold the key in their query, so they pass through tmdbLogAddress()
 * before they are logged.
 */
#include "sources/tmdb/tmdbapi.h"

#include "core/apperror.h"
#include "sources/providers/providerhttp.h"

#include <QLocale>

namespace vireo {

QString sizeSegment(TmdbImageQuality quality) {
    switch (quality) {
    case TmdbImageQuality::posterNormal: return QStringLiteral("w780");
    case TmdbImageQuality::backdropNormal: return QStringLiteral("w1280");
    case TmdbImageQuality::original: return QStringLiteral("original");
    case TmdbImageQuality::still: return QStringLiteral("w300");
    }
    return QStringLiteral("original");
}

QString toText(TmdbImageQuality quality) {
    // Indexed by the enumerator's value, so the order here must follow the declaration of
    // TmdbImageQuality.
    static const char* const names[] = {"posterNormal", "backdropNormal", "original", "still"};
    return QStringLiteral("TmdbImageQuality.") + QLatin1String(names[int(quality)]);
}

QString tmdbLanguage(const QString& localeName) {
    // "de_AT" gives "de"; a name without "_" is taken whole.
    const QString language = localeName.section(u'_', 0, 0);
    if (language.isEmpty() || language == u"C" || language == u"POSIX") return QStringLiteral("en");
    return language;
}

QString tmdbLanguage() { return tmdbLanguage(QLocale::system().name()); }

TmdbApi TmdbApi::fromSettings(const BuildSettings& settings) {
    TmdbApi api;
    api.apiBase = hostSettingUrl(settings.tmdbApiHost);
    api.imageBase = hostSettingUrl(settings.tmdbImageHost);
    api.apiKey = settings.tmdbApiKey;
    api.demoHost = settings.demoHost;
    api.answerLimitBytes = settings.limits.objectAnswerBytes;
    return api;
}

void TmdbApi::requireConfigured() const {
    if (!isConfigured()) throw AppError(QString::fromLatin1(kTmdbNotConfigured));
}

QUrl TmdbApi::url(const QStringList& segments, const QueryParameters& query) const {
    return providerUrl(apiBase, segments, query);
}

std::optional<QString> TmdbApi::imageUrl(TmdbImageQuality quality, const std::optional<QString>& path) const {
    if (!path || path->trimmed().isEmpty()) return std::nullopt;
    QString base = imageBase.toString(QUrl::FullyEncoded);
    // The next line brings its own slash, so one at the end of the base would be doubled.
    if (base.endsWith(u'/')) base.chop(1);
    // The path is appended unchanged and must start with a slash: "/a.jpg" as posterNormal ends in
    // "/t/p/w780/a.jpg".
    return base + QStringLiteral("/t/p/") + sizeSegment(quality) + *path;
}

QString TmdbApi::imageLanguages() const {
    QStringList languages{language};
    // "de" gives "de,en,null", while "en" gives "en,null".
    for (const QString& more : {QStringLiteral("en"), QStringLiteral("null")})
        if (!languages.contains(more)) languages.append(more);
    return languages.join(u',');
}

QString tmdbLogAddress(const QUrl& url) { return urlWithout(url, {QStringLiteral("api_key")}); }

QFuture<TmdbAnswer> tmdbGet(const TmdbApi& api, const QUrl& url) {
    HttpRequest request = HttpRequest::get(url);
    request.limit = BodyLimit{api.answerLimitBytes, QStringLiteral("a movie-database answer")};
    return sendRequest(std::move(request)).then(QtFuture::Launch::Async, [](const HttpResponse& response) {
        return TmdbAnswer{response.status, decodeBody(response.body, response.contentType())};
    });
}

} // namespace vireo
