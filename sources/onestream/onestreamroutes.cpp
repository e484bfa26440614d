/*
 * Builds the addresses for login, account, lists, categories and single items by handing the
 * server address and a play/b2c/v1 path to providerUrl. The content lists add a fixed query, while
 * the single-series route replaces the query with the one held in the server address.
 */
#include "sources/onestream/onestreamroutes.h"

#include "sources/providers/queryencoding.h"

namespace vireo::OneStreamRoutes {
namespace {
QStringList api(std::initializer_list<QString> more) {
    QStringList segments{QStringLiteral("play"), QStringLiteral("b2c"), QStringLiteral("v1")};
    segments.append(QStringList(more));
    return segments;
}
// Shared by the live, vod and series list requests; the category and single-item routes go without
// it.
const QueryParameters kAll{{QStringLiteral("category_id"), QStringLiteral("all")}};
} // namespace

QUrl tokenLogin(const QUrl& server) { return providerUrl(server, api({QStringLiteral("auth")})); }
QUrl account(const QUrl& server) { return providerUrl(server, api({QStringLiteral("user-info")})); }
QUrl liveChannels(const QUrl& server) {
    return providerUrl(server, api({QStringLiteral("content"), QStringLiteral("live")}), kAll);
}
QUrl movies(const QUrl& server) {
    return providerUrl(server, api({QStringLiteral("content"), QStringLiteral("vod")}), kAll);
}
QUrl series(const QUrl& server) {
    return providerUrl(server, api({QStringLiteral("content"), QStringLiteral("series")}), kAll);
}
QUrl categories(const QUrl& server, CategoryType type) {
    // A type other than live or movies falls through to "series", so a new enum value would
    // silently get that path.
    const QString kind = type == CategoryType::live ? QStringLiteral("live")
                         : type == CategoryType::movies ? QStringLiteral("vod")
                                                        : QStringLiteral("series");
    return providerUrl(server, api({QStringLiteral("categories"), kind}));
}
QUrl movie(const QUrl& server, const QString& id) {
    return providerUrl(server, api({QStringLiteral("content"), QStringLiteral("vod"), id}));
}
QUrl oneSeries(const QUrl& server, const QString& id) {
    QUrl url = providerUrl(server, api({QStringLiteral("content"), QStringLiteral("series"), id}));
    // The query is taken fully encoded and parsed strictly, so escapes survive: a stored password
    // a%2Bb stays a%2Bb and does not turn into a plus sign.
    url.setQuery(server.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

} // namespace vireo::OneStreamRoutes
