#pragma once

#include "core/buildsettings.h"
#include "core/records/content.h"
#include "sources/providers/jsonreaders.h"
#include "sources/providers/queryencoding.h"

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace vireo {

// An image size of the movie database, by index; its size segment is part of the address.
enum class TmdbImageQuality { posterNormal, backdropNormal, original, still };
QString sizeSegment(TmdbImageQuality quality);
// "TmdbImageQuality.posterNormal"
QString toText(TmdbImageQuality quality);

// The language parameter: the locale name up to its first "_"; "en" when there is no language
// part (an empty name, or the C and POSIX locales).
QString tmdbLanguage(const QString& localeName);
QString tmdbLanguage(); // of the system locale

inline constexpr const char* kTmdbNotConfigured = "The movie database is not available in this build (no API key)";

// What the movie-database clients share: where the API and the images are, the key, the
// language and the demonstration server's host.
struct TmdbApi {
    QUrl apiBase;   // https://api-host
    QUrl imageBase; // https://image-host
    QString apiKey;
    QString demoHost;
    QString language = tmdbLanguage();
    qint64 answerLimitBytes = AnswerLimits().objectAnswerBytes; // the largest answer taken

    // Over https on the build's hosts.
    static TmdbApi fromSettings(const BuildSettings& settings);
    bool isConfigured() const { return !apiKey.isEmpty() && apiBase.isValid() && !apiBase.host().isEmpty(); }
    // Throws AppError(kTmdbNotConfigured) when it is not.
    void requireConfigured() const;

    // The API address of the path segments with the parameters in the order given.
    QUrl url(const QStringList& segments, const QueryParameters& query) const;
    // The image address: none for a path that is none or blank.
    std::optional<QString> imageUrl(TmdbImageQuality quality, const std::optional<QString>& path) const;
    // "include_image_language": the language, "en" and "null", without repeats.
    QString imageLanguages() const;
};

// An address for the log: without the api key.
QString tmdbLogAddress(const QUrl& url);

// One answer: its status and its body as UTF-8.
struct TmdbAnswer {
    int status = 0;
    QByteArray body;
    bool isOk() const { return status >= 200 && status <= 299; }
    std::shared_ptr<JsonDocument> json() const { return JsonDocument::parse(body); }
};
// A GET through sendRequest (from any thread); completes on a pool thread, so continuations may
// parse. Fails only when no whole answer came.
QFuture<TmdbAnswer> tmdbGet(const TmdbApi& api, const QUrl& url);

} // namespace vireo
