/*
 * Puts together the request addresses and headers for the Xtream data sources, and the form of an
 * address that goes into log lines. The playlist overload takes the credentials out of the stored
 * address and passes them to the first overload, which builds the query.
 */
#include "sources/xtream/xtreamapi.h"

#include "sources/providers/queryencoding.h"

namespace vireo {

QUrl xtreamApiUrl(const QUrl& server, const QString& username, const QString& password,
                  const std::optional<QString>& action, const std::optional<QPair<QString, QString>>& idParameter) {
    QueryParameters query{{QStringLiteral("username"), username}, {QStringLiteral("password"), password}};
    if (action) query.append({QStringLiteral("action"), *action});
    if (idParameter) query.append({idParameter->first, idParameter->second});
    return providerUrl(server, {QStringLiteral("player_api.php")}, query);
}

QUrl xtreamApiUrl(const PlaylistInfo& playlist, const std::optional<QString>& action,
                  const std::optional<QPair<QString, QString>>& idParameter) {
    const QUrl stored(playlist.providerData.url);
    // A user name or password missing from the stored address becomes an empty text, not an error.
    return xtreamApiUrl(stored, queryParameter(stored, QStringLiteral("username")).value_or(QString()),
                        queryParameter(stored, QStringLiteral("password")).value_or(QString()), action, idParameter);
}

// Only the password is taken out; the user name stays in the log line.
QString xtreamLogAddress(const QUrl& url) { return urlWithout(url, {QStringLiteral("password")}); }

HttpHeaders xtreamHeaders(const QString& userAgent) { return {{"User-Agent", userAgent.toUtf8()}}; }

} // namespace vireo
