#include "sources/tmdb/tmdbapi.h"

#include "core/apperror.h"
#include "core/redact.h"
#include "sources/providers/providerhttp.h"

#include <QEventLoop>
#include <QLocale>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>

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
    static const char* const names[] = {"posterNormal", "backdropNormal", "original", "still"};
    return QStringLiteral("TmdbImageQuality.") + QLatin1String(names[int(quality)]);
}

QString tmdbLanguage(const QString& localeName) {
    const QString language = localeName.section(u'_', 0, 0);
    if (language.isEmpty() || language == u"C" || language == u"POSIX") return QStringLiteral("en");
    return language;
}

QString tmdbLanguage() { return tmdbLanguage(QLocale::system().name()); }

TmdbApi TmdbApi::fromSettings(const BuildSettings& settings) {
    TmdbApi api;
    auto https = [](const QString& host) {
        if (host.trimmed().isEmpty()) return QUrl();
        return QUrl(QStringLiteral("https://") + host.trimmed(), QUrl::StrictMode);
    };
    api.apiBase = https(settings.tmdbApiHost);
    api.imageBase = https(settings.tmdbImageHost);
    api.apiKey = settings.tmdbApiKey;
    api.demoHost = settings.demoHost;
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
    if (base.endsWith(u'/')) base.chop(1);
    return base + QStringLiteral("/t/p/") + sizeSegment(quality) + *path;
}

QString TmdbApi::imageLanguages() const {
    QStringList languages{language};
    for (const QString& more : {QStringLiteral("en"), QStringLiteral("null")})
        if (!languages.contains(more)) languages.append(more);
    return languages.join(u',');
}

QString tmdbLogAddress(const QUrl& url) { return urlWithout(url, {QStringLiteral("api_key")}); }

namespace {
QNetworkReply* startGet(const QUrl& url) {
    QNetworkRequest request(url);
    request.setTransferTimeout(kProviderTransferTimeoutMs);
    return threadNetworkManager().get(request);
}

TmdbAnswer answerOf(QNetworkReply* reply) {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) throw AppError(redactSecrets(reply->errorString()));
    return TmdbAnswer{status.toInt(), decodeBody(reply->readAll(), reply->rawHeader("Content-Type"))};
}
} // namespace

QFuture<TmdbAnswer> tmdbGet(const QUrl& url) {
    auto promise = std::make_shared<QPromise<TmdbAnswer>>();
    promise->start();
    QNetworkReply* reply = startGet(url);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, promise]() {
        try {
            promise->addResult(answerOf(reply));
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
        reply->deleteLater();
    });
    return promise->future();
}

TmdbAnswer tmdbGetBlocking(const QUrl& url) {
    std::unique_ptr<QNetworkReply> reply(startGet(url));
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return answerOf(reply.get());
}

} // namespace vireo
