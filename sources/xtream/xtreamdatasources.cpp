#include "sources/xtream/xtreamdatasources.h"

#include "core/log.h"
#include "core/playlists/playlistservice.h"
#include "core/threading/threadcontext.h"
#include "sources/providers/listdownload.h"
#include "sources/providers/useragentsource.h"
#include "sources/xtream/xtreamapi.h"
#include "sources/xtream/xtreammappers.h"

#include <QPromise>
#include <QTimer>

namespace vireo {

namespace {

// A GET of an Xtream address with the user agent; continues on the calling thread.
QFuture<std::shared_ptr<JsonDocument>> getXtreamJson(const XtreamDeps& deps, const QUrl& url) {
    return providerUserAgent(deps.userAgent)
        .then(threadContext(), [url](const QString& agent) { return providerGetJson(url, xtreamHeaders(agent)); })
        .unwrap();
}

// A GET of an Xtream list with the user agent, its elements mapped on a pool thread while the
// body arrives; an element that map cannot build is left out.
template <typename Map>
auto getXtreamList(const XtreamDeps& deps, const QUrl& url, Map map) {
    return providerUserAgent(deps.userAgent)
        .then(threadContext(), [url, map](const QString& agent) { return providerGetList(url, xtreamHeaders(agent), map); })
        .unwrap();
}

// The same list handed to feed as it is read.
template <typename Map>
QFuture<void> feedXtreamList(const XtreamDeps& deps, const QUrl& url, Map map,
                             std::shared_ptr<BatchFeed<MappedElement<Map>>> feed) {
    return endFeedWith(providerUserAgent(deps.userAgent)
                           .then(threadContext(),
                                 [url, map, feed](const QString& agent) {
                                     return providerFeedList(url, xtreamHeaders(agent), map, feed);
                                 })
                           .unwrap(),
                       feed);
}

// Maps one element; an element that cannot be built is logged and dropped, not the whole list.
template <typename T, typename Fn>
std::optional<T> mapOrSkip(JsonObject item, Fn&& map) {
    try {
        return map();
    } catch (const std::exception& e) {
        appLogger().error(QString::fromUtf8(e.what()));
        appLogger().info(jsonText(item));
        return std::nullopt;
    }
}

QFuture<QList<Category>> fetchCategories(const XtreamDeps& deps, const PlaylistInfo& playlist, CategoryType type,
                                         const QString& action) {
    const QUrl url = xtreamApiUrl(playlist, action);
    appLogger().info(QStringLiteral("XC|findCategories: ") + xtreamLogAddress(url));
    const QString playlistId = playlist.id;
    return getXtreamJson(deps, url).then([playlistId, type](const std::shared_ptr<JsonDocument>& doc) {
        const QList<JsonObject> items = asObjectList(doc->root());
        return mapIndexedNotNull(items, [&](qsizetype i, JsonObject item) {
            auto category = mapXtreamCategory(item, i, playlistId, type);
            if (!category) {
                appLogger().debug(QStringLiteral("Cannot map category ") + jsonText(doc->root()) +
                                  QStringLiteral(" (no readable category_id at position %1)").arg(i));
            }
            return category;
        });
    });
}

} // namespace

QFuture<ProviderData> XtreamAccountDataSource::fetchProviderData(const ProviderCredentials& credentials) {
    const QUrl url = xtreamApiUrl(credentials.server, credentials.username, credentials.password);
    return getXtreamJson(m_deps, url).then([credentials](const std::shared_ptr<JsonDocument>& doc) {
        return mapXtreamAccount(doc->rootObject(), credentials.server, credentials.username, credentials.password);
    });
}

XtreamCategoryDataSource::XtreamCategoryDataSource(XtreamDeps deps, Delay delay)
    : m_deps(std::move(deps)), m_delay(std::move(delay)) {}

XtreamCategoryDataSource::Delay XtreamCategoryDataSource::timerDelay() {
    return [](std::chrono::milliseconds pause) {
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        QTimer::singleShot(pause, threadContext(), [promise]() { promise->finish(); });
        return promise->future();
    };
}

QFuture<QList<Category>> XtreamCategoryDataSource::findAll(const PlaylistInfo& playlist) {
    QObject* here = threadContext();
    const Delay delay = m_delay;
    const XtreamDeps deps = m_deps;
    // live, then (after a pause) movies, then (after a pause) series; one failure fails all.
    auto afterPause = [here, delay, deps, playlist](QList<Category> sofar, CategoryType type, QString action) {
        return delay(kPause)
            .then(here, [deps, playlist, type, action]() { return fetchCategories(deps, playlist, type, action); })
            .unwrap()
            .then([sofar](const QList<Category>& more) { return sofar + more; });
    };
    return fetchCategories(m_deps, playlist, CategoryType::live, QStringLiteral("get_live_categories"))
        .then(here, [afterPause](const QList<Category>& live) {
            return afterPause(live, CategoryType::movies, QStringLiteral("get_vod_categories"));
        })
        .unwrap()
        .then(here, [afterPause](const QList<Category>& liveAndMovies) {
            return afterPause(liveAndMovies, CategoryType::series, QStringLiteral("get_series_categories"));
        })
        .unwrap();
}

namespace {
auto channelMapper(const PlaylistInfo& playlist) {
    return [playlistId = playlist.id](qsizetype i, JsonObject item) {
        return mapOrSkip<Channel>(item, [&] { return mapXtreamChannel(item, i, playlistId); });
    };
}
void logChannelCount(qsizetype count) { appLogger().info(QStringLiteral("Success, %1 items found").arg(count)); }
void logChannelError(const std::exception& e) { appLogger().error(QString::fromUtf8(e.what())); }

auto movieMapper(const PlaylistInfo& playlist) {
    return [playlistId = playlist.id](qsizetype, JsonObject item) {
        return mapOrSkip<Movie>(item, [&] { return mapXtreamMovie(item, playlistId); });
    };
}
QUrl movieListUrl(const PlaylistInfo& playlist) {
    const QUrl url = xtreamApiUrl(playlist, QStringLiteral("get_vod_streams"));
    appLogger().debug(QStringLiteral("Find all movies (Xtream): ") + xtreamLogAddress(url));
    return url;
}

auto seriesMapper(const PlaylistInfo& playlist) {
    return [playlistId = playlist.id](qsizetype, JsonObject item) {
        return mapOrSkip<Series>(item, [&] { return mapXtreamSeries(item, playlistId); });
    };
}
} // namespace

QFuture<QList<Channel>> XtreamChannelDataSource::findAll(const PlaylistInfo& playlist) {
    return getXtreamList(m_deps, xtreamApiUrl(playlist, QStringLiteral("get_live_streams")), channelMapper(playlist))
        .then(QtFuture::Launch::Sync,
              [](const QList<Channel>& channels) {
                  logChannelCount(channels.size());
                  return channels;
              })
        .onFailed([](const std::exception& e) -> QList<Channel> {
            logChannelError(e);
            throw;
        });
}

QFuture<void> XtreamChannelDataSource::findAllInto(const PlaylistInfo& playlist, std::shared_ptr<BatchFeed<Channel>> feed) {
    return feedXtreamList(m_deps, xtreamApiUrl(playlist, QStringLiteral("get_live_streams")), channelMapper(playlist), feed)
        .then(QtFuture::Launch::Sync, [feed] { logChannelCount(feed->pushed()); })
        .onFailed([](const std::exception& e) {
            logChannelError(e);
            throw;
        });
}

QFuture<QList<Movie>> XtreamMovieDataSource::findAll(const PlaylistInfo& playlist) {
    return getXtreamList(m_deps, movieListUrl(playlist), movieMapper(playlist));
}

QFuture<void> XtreamMovieDataSource::findAllInto(const PlaylistInfo& playlist, std::shared_ptr<BatchFeed<Movie>> feed) {
    return feedXtreamList(m_deps, movieListUrl(playlist), movieMapper(playlist), feed);
}

QFuture<Movie> XtreamMovieDataSource::findDetails(const ContentId& id) {
    return requirePlaylist(m_deps.playlists, id.playlistId)
        .then(threadContext(), [id, deps = m_deps](const PlaylistInfo& playlist) {
            const QUrl url = xtreamApiUrl(playlist, QStringLiteral("get_vod_info"),
                                          QPair<QString, QString>{QStringLiteral("vod_id"), id.externalId.asText()});
            appLogger().debug(QStringLiteral("Find movie by id (Xtream): ") + xtreamLogAddress(url));
            return getXtreamJson(deps, url).then([id](const std::shared_ptr<JsonDocument>& doc) {
                return mapXtreamMovieDetails(doc->rootObject(), id);
            });
        })
        .unwrap();
}

QFuture<QList<Series>> XtreamSeriesDataSource::findAll(const PlaylistInfo& playlist) {
    return getXtreamList(m_deps, xtreamApiUrl(playlist, QStringLiteral("get_series")), seriesMapper(playlist));
}

QFuture<void> XtreamSeriesDataSource::findAllInto(const PlaylistInfo& playlist, std::shared_ptr<BatchFeed<Series>> feed) {
    return feedXtreamList(m_deps, xtreamApiUrl(playlist, QStringLiteral("get_series")), seriesMapper(playlist), feed);
}

QFuture<Series> XtreamSeriesDataSource::findDetails(const ContentId& id) {
    QObject* here = threadContext();
    return requirePlaylist(m_deps.playlists, id.playlistId)
        .then(here, [id, here, userAgent = m_deps.userAgent](const PlaylistInfo& playlist) {
            const QUrl url = xtreamApiUrl(playlist, QStringLiteral("get_series_info"),
                                          QPair<QString, QString>{QStringLiteral("series_id"), id.externalId.asText()});
            return providerUserAgent(userAgent)
                .then(here, [url, id](const QString& agent) {
                    appLogger().info(QStringLiteral("Http request: ") + xtreamLogAddress(url));
                    return providerGetJson(url, xtreamHeaders(agent)).then([id](const std::shared_ptr<JsonDocument>& doc) {
                        return mapXtreamSeriesDetails(doc->rootObject(), id);
                    });
                })
                .unwrap();
        })
        .unwrap();
}

} // namespace vireo
