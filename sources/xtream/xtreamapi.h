#pragma once

#include "core/records/playlist.h"
#include "sources/providers/providerhttp.h"

#include <QString>
#include <QUrl>
#include <optional>

namespace vireo {

// The player_api.php address of a server: username, password, then the action and the id
// parameter when given.
QUrl xtreamApiUrl(const QUrl& server, const QString& username, const QString& password,
                  const std::optional<QString>& action = std::nullopt,
                  const std::optional<QPair<QString, QString>>& idParameter = std::nullopt);
// The same for a stored playlist, with the user name and password of its stored address.
QUrl xtreamApiUrl(const PlaylistInfo& playlist, const std::optional<QString>& action,
                  const std::optional<QPair<QString, QString>>& idParameter = std::nullopt);
// An address as it may appear in a log line: without its password parameter.
QString xtreamLogAddress(const QUrl& url);
// The one header of every Xtream request.
HttpHeaders xtreamHeaders(const QString& userAgent);

} // namespace vireo
