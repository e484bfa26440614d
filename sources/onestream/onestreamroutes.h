#pragma once

#include "core/records/enums.h"

#include <QUrl>

namespace vireo {

// Request addresses of a 1-Stream server: its scheme, host and port with the route's path and query.
namespace OneStreamRoutes {
QUrl tokenLogin(const QUrl& server);
QUrl account(const QUrl& server);
QUrl liveChannels(const QUrl& server);
QUrl movies(const QUrl& server);
QUrl series(const QUrl& server);
QUrl categories(const QUrl& server, CategoryType type);
QUrl movie(const QUrl& server, const QString& id);
// Keeps the stored address's query (username and password).
QUrl oneSeries(const QUrl& server, const QString& id);
} // namespace OneStreamRoutes

} // namespace vireo
