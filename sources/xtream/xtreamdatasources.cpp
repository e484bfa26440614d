/*
 * Fetches accounts, categories, channels, movies and series from an Xtream server as chains of
 * futures. Each request first waits for the user agent, then gets the JSON, which the
 * xtreammappers functions turn into records. Whole lists come either as one result (findAll) or
 * piece by piece through a BatchFeed (findAllInto), and both ways share the same element mappers.
 * An element that cannot be mapped is left out without failing its list, whereas a failed request
 * fails the returned future.
 */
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
#include <atomic>

namespace vireo {

namespace {

// A GET of an Xtream address with the user agent; continues on the calling thread.
QFuture<std::shared_ptr<JsonDocument>> getXtreamJson(const XtreamDeps& deps, const QUrl& url, const BodyLimit& limit) {
    // The continuation itself returns a future, so unwrap() flattens the two into one. If the user
    // agent lookup fails, no request is sent and that error reaches the caller.
    return providerUserAgent(deps.userAgent)
        .then(threadContext(), [url, limit](const QString& agent) { return providerGetJson(url, xtreamHeaders(agent), limit); })
        .unwrap();
}

// A GET of an Xtream list with the user agent, its elements mapped on a pool thread while the
// body arrives; an element that map cannot build is left out.
template <typename Map>
auto getXtreamList(const XtreamDeps& deps, const QUrl& url, Map map) {
    return providerUserAgent(deps.userAgent)
        .then(threadContext(), [url, map, limit = listAnswerLimit(deps.limits)](const QString& agent) {
            return providerGetList(url, xtreamHeaders(agent), map, limit);
        })
        .unwrap();
}

// The same list handed to feed as it is read.
template <typename Map>
QFuture<void> feedXtreamList(const XtreamDeps& deps, const QUrl& url, Map map,
                             std::shared_ptr<BatchFeed<MappedElement<Map>>> feed) {
    // endFeedWith gets the whole chain, not just the download, so it also sees a failed user agent
    // lookup, after which providerFeedList never runs.
    return endFeedWith(providerUserAgent(deps.userAgent)
                           .then(threadContext(),
                                 [url, map, feed, limit = listAnswerLimit(deps.limits)](const QString& agent) {
                                     return providerFeedList(url, xtreamHeaders(agent), map, feed, limit);
                                 })
                           .unwrap(),
                       feed);
}

// Maps one element; an element that cannot be built is logged and dropped, not the whole list.
template <typename T, typename Fn>
std::optional<T> mapOrSkip(JsonObject item, Fn&& map) {
    // Covers std::exception and what derives from it; anything else passes through. The error is
    // logged first, then the element that caused it.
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
    // No context object is given, so the mapping is not tied to the calling thread; the lambda
    // therefore holds copies of the playlist id and the type.
    return getXtreamJson(deps, url, listAnswerLimit(deps.limits)).then([playlistId, type](const std::shared_ptr<JsonDocument>& doc) {
        const QList<JsonObject> items = asObjectList(doc->root());
        return mapIndexedNotNull(items, [&](qsizetype i, JsonObject item) {
            // The position i counts the elements of the answer, including dropped ones, and starts
            // at 0 for each category type.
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
    // The credentials are captured by value, since the caller's object may be gone when the answer
    // arrives. The mapper gets them because the result is built from both the answer and the
    // login.
    return getXtreamJson(m_deps, url, objectAnswerLimit(m_deps.limits)).then([credentials](const std::shared_ptr<JsonDocument>& doc) {
        return mapXtreamAccount(doc->rootObject(), credentials.server, credentials.username, credentials.password);
    });
}

XtreamCategoryDataSource::XtreamCategoryDataSource(XtreamDeps deps, Delay delay)
    : m_deps(std::move(deps)), m_delay(std::move(delay)) {}

XtreamCategoryDataSource::Delay XtreamCategoryDataSource::timerDelay() {
    return [](std::chrono::milliseconds pause) {
        // QPromise cannot be copied, so the timer's lambda shares it. It must live until finish():
        // a promise destroyed earlier would cancel the future, and the next category request would
        // never start.
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        // Needs a running event loop in the thread of threadContext().
        QTimer::singleShot(pause, threadContext(), [promise]() { promise->finish(); });
        return promise->future();
    };
}

QFuture<QList<Category>> XtreamCategoryDataSource::findAll(const PlaylistInfo& playlist) {
    // Taken once at the call, so that the later steps come back to this thread. Together with the
    // copies below, it lets the chain run on without touching this object again.
    QObject* here = threadContext();
    const Delay delay = m_delay;
    const XtreamDeps deps = m_deps;
    // live, then (after a pause) movies, then (after a pause) series; one failure fails all.
    auto afterPause = [here, delay, playlist, deps](QList<Category> sofar, CategoryType type, QString action) {
        // The request is made inside the continuation, so it starts only after the pause. The new
        // categories go behind those gathered so far: 2 live and 3 movie categories make a list of
        // 5, live first.
        return delay(kPause)
            .then(here, [playlist, type, action, deps]() { return fetchCategories(deps, playlist, type, action); })
            .unwrap()
            .then([sofar](const QList<Category>& more) { return sofar + more; });
    };
    // The three requests run one after another, never at once. If one fails, the later steps are
    // passed over and the categories already fetched are not returned.
    return fetchCategories(deps, playlist, CategoryType::live, QStringLiteral("get_live_categories"))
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
// The elements a list drops for want of a readable "category_id" (real panels send null there),
// counted on the threads that map them and logged once the list is read.
struct Uncategorised {
    QString kind; // "channels", "movies", "series"
    // Shared by all copies: the mapper and the logging step each hold their own Uncategorised but
    // must use the same counter.
    std::shared_ptr<std::atomic<qint64>> count = std::make_shared<std::atomic<qint64>>(0);

    // Counts an element that map dropped although it has its own id.
    template <typename T>
    std::optional<T> note(JsonObject item, const char* idKey, std::optional<T> mapped) const {
        // Counts {"stream_id": 7, "category_id": null} but not an element that also lacks its own
        // id, since the category is then not the only thing missing. Relaxed order is enough for a
        // plain sum that is read after the list is done.
        if (!mapped && readInt(item, idKey) && !readInt(item, "category_id")) count->fetch_add(1, std::memory_order_relaxed);
        return mapped;
    }
    void log() const {
        const qint64 n = count->load();
        if (n > 0) appLogger().info(QStringLiteral("Dropped %1 %2 without a category (category_id null or unreadable)").arg(n).arg(kind));
    }
};

// The list's future, logging the elements it dropped for want of a category once it is read.
template <typename T>
QFuture<T> loggingDropped(QFuture<T> list, const Uncategorised& dropped) {
    // Taking the future instead of its value makes this step run after a failure too;
    // waitForFinished() then throws and the count is not logged.
    return list.then(QtFuture::Launch::Sync, [dropped](QFuture<T> done) {
        done.waitForFinished(); // rethrows
        dropped.log();
        // For the feed variants T is void and there is no result to pass on.
        if constexpr (!std::is_void_v<T>) return done.result();
    });
}

auto channelMapper(const PlaylistInfo& playlist, const Uncategorised& dropped) {
    return [playlistId = playlist.id, dropped](qsizetype i, JsonObject item) {
        // mapOrSkip runs first and turns an exception into an empty result, so note() sees
        // elements that threw as well as those the mapper declined. Several threads may run this
        // at once; the atomic counter is the only state it changes.
        return dropped.note(item, "stream_id", mapOrSkip<Channel>(item, [&] { return mapXtreamChannel(item, i, playlistId); }));
    };
}
void logChannelCount(qsizetype count) { appLogger().info(QStringLiteral("Success, %1 items found").arg(count)); }
void logChannelError(const std::exception& e) { appLogger().error(QString::fromUtf8(e.what())); }

auto movieMapper(const PlaylistInfo& playlist, const Uncategorised& dropped) {
    // Unlike channels, movies and series are mapped without their position in the list.
    return [playlistId = playlist.id, dropped](qsizetype, JsonObject item) {
        return dropped.note(item, "stream_id", mapOrSkip<Movie>(item, [&] { return mapXtreamMovie(item, playlistId); }));
    };
}
QUrl movieListUrl(const PlaylistInfo& playlist) {
    const QUrl url = xtreamApiUrl(playlist, QStringLiteral("get_vod_streams"));
    appLogger().debug(QStringLiteral("Find all movies (Xtream): ") + xtreamLogAddress(url));
    return url;
}

auto seriesMapper(const PlaylistInfo& playlist, const Uncategorised& dropped) {
    return [playlistId = playlist.id, dropped](qsizetype, JsonObject item) {
        return dropped.note(item, "series_id", mapOrSkip<Series>(item, [&] { return mapXtreamSeries(item, playlistId); }));
    };
}
} // namespace

QFuture<QList<Channel>> XtreamChannelDataSource::findAll(const PlaylistInfo& playlist) {
    const Uncategorised dropped{QStringLiteral("channels")};
    return loggingDropped(getXtreamList(m_deps, xtreamApiUrl(playlist, QStringLiteral("get_live_streams")), channelMapper(playlist, dropped)),
                          dropped)
        .then(QtFuture::Launch::Sync,
              [](const QList<Channel>& channels) {
                  // Runs only for a list that was read completely, and passes it on unchanged.
                  logChannelCount(channels.size());
                  return channels;
              })
        .onFailed([](const std::exception& e) -> QList<Channel> {
            // Qt calls this handler while the exception is active, so the bare throw passes the
            // same error on to the caller after logging it.
            logChannelError(e);
            throw;
        });
}

QFuture<void> XtreamChannelDataSource::findAllInto(const PlaylistInfo& playlist, std::shared_ptr<BatchFeed<Channel>> feed) {
    const Uncategorised dropped{QStringLiteral("channels")};
    return loggingDropped(feedXtreamList(m_deps, xtreamApiUrl(playlist, QStringLiteral("get_live_streams")), channelMapper(playlist, dropped), feed),
                          dropped)
        .then(QtFuture::Launch::Sync, [feed] { logChannelCount(feed->pushed()); })
        .onFailed([](const std::exception& e) {
            logChannelError(e);
            throw;
        });
}

QFuture<QList<Movie>> XtreamMovieDataSource::findAll(const PlaylistInfo& playlist) {
    const Uncategorised dropped{QStringLiteral("movies")};
    return loggingDropped(getXtreamList(m_deps, movieListUrl(playlist), movieMapper(playlist, dropped)), dropped);
}

QFuture<void> XtreamMovieDataSource::findAllInto(const PlaylistInfo& playlist, std::shared_ptr<BatchFeed<Movie>> feed) {
    const Uncategorised dropped{QStringLiteral("movies")};
    return loggingDropped(feedXtreamList(m_deps, movieListUrl(playlist), movieMapper(playlist, dropped), feed), dropped);
}

QFuture<Movie> XtreamMovieDataSource::findDetails(const ContentId& id) {
    // The id holds only the playlist's id, so the playlist is looked up first for its server and
    // login. One movie is a single object, hence the limit for objects instead of the one for
    // lists.
    return requirePlaylist(m_deps.playlists, id.playlistId)
        .then(threadContext(), [id, deps = m_deps, limit = objectAnswerLimit(m_deps.limits)](const PlaylistInfo& playlist) {
            const QUrl url = xtreamApiUrl(playlist, QStringLiteral("get_vod_info"),
                                          QPair<QString, QString>{QStringLiteral("vod_id"), id.externalId.asText()});
            appLogger().debug(QStringLiteral("Find movie by id (Xtream): ") + xtreamLogAddress(url));
            return getXtreamJson(deps, url, limit).then([id](const std::shared_ptr<JsonDocument>& doc) {
                return mapXtreamMovieDetails(doc->rootObject(), id);
            });
        })
        .unwrap();
}

QFuture<QList<Series>> XtreamSeriesDataSource::findAll(const PlaylistInfo& playlist) {
    const Uncategorised dropped{QStringLiteral("series")};
    return loggingDropped(getXtreamList(m_deps, xtreamApiUrl(playlist, QStringLiteral("get_series")), seriesMapper(playlist, dropped)),
                          dropped);
}

QFuture<void> XtreamSeriesDataSource::findAllInto(const PlaylistInfo& playlist, std::shared_ptr<BatchFeed<Series>> feed) {
    const Uncategorised dropped{QStringLiteral("series")};
    return loggingDropped(feedXtreamList(m_deps, xtreamApiUrl(playlist, QStringLiteral("get_series")), seriesMapper(playlist, dropped), feed),
                          dropped);
}

QFuture<Series> XtreamSeriesDataSource::findDetails(const ContentId& id) {
    QObject* here = threadContext();
    // Captures just the user agent source and the limit instead of all of m_deps, because this
    // method makes its request itself rather than through getXtreamJson.
    return requirePlaylist(m_deps.playlists, id.playlistId)
        .then(here, [id, here, userAgent = m_deps.userAgent, limit = objectAnswerLimit(m_deps.limits)](const PlaylistInfo& playlist) {
            const QUrl url = xtreamApiUrl(playlist, QStringLiteral("get_series_info"),
                                          QPair<QString, QString>{QStringLiteral("series_id"), id.externalId.asText()});
            return providerUserAgent(userAgent)
                .then(here, [url, id, limit](const QString& agent) {
                    // Logged once the user agent is known, directly before the request goes out.
                    appLogger().info(QStringLiteral("Http request: ") + xtreamLogAddress(url));
                    return providerGetJson(url, xtreamHeaders(agent), limit).then([id](const std::shared_ptr<JsonDocument>& doc) {
                        return mapXtreamSeriesDetails(doc->rootObject(), id);
                    });
                })
                .unwrap();
        })
        .unwrap();
}

} // namespace vireo
