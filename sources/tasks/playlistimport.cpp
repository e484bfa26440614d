#include "sources/tasks/playlistimport.h"

#include "core/categories/categoryservice.h"
#include "core/channels/channelservice.h"
#include "core/log.h"
#include "core/playlists/playlistservice.h"
#include "core/registry/servicelocator.h"
#include "core/threading/threadcontext.h"
#include "core/vod/vodservice.h"

#include <QPromise>
#include <functional>
#include <memory>
#include <vector>

namespace vireo {

QFuture<void> pauseOn(Clock& clock, std::chrono::milliseconds delay, QObject* context) {
    if (delay.count() <= 0) return QtFuture::makeReadyFuture();
    struct Waiting {
        QPromise<void> promise;
        TimerHandle timer;
    };
    auto waiting = std::make_shared<Waiting>();
    waiting->promise.start();
    QFuture<void> done = waiting->promise.future();
    // The action keeps the handle alive until it fires; a dropped action cancels the answer.
    waiting->timer = clock.callAfter(delay, context, [waiting] {
        waiting->promise.finish();
        waiting->timer = TimerHandle();
    });
    return done;
}

namespace {

using Step = std::function<QFuture<void>()>;

QString playlistLabel(const QString& kind, const PlaylistInfo& playlist) {
    return QStringLiteral("Downloading %1 for playlist [%2] (%3)").arg(kind, playlist.name, playlist.id);
}

// Fetch then store one kind through the service looked up now; the service lives until its
// store is done.
template <typename Service, typename Fetch, typename Store>
QFuture<void> fetchAndStore(std::shared_ptr<Service> service, const PlaylistInfo& playlist, QObject* context,
                            Fetch fetch, Store store) {
    auto fetched = getOrThrow(std::invoke(fetch, *service, playlist));
    return mapFuture(fetched, context, [service, store](const auto& items) {
        return QFuture<void>(getOrThrow(std::invoke(store, *service, items)));
    });
}

// The kind's log lines around its fetch and store.
Step kindStep(const QString& kind, const PlaylistInfo& playlist, QObject* context,
              std::function<QFuture<void>()> body) {
    return [kind, playlist, context, body] {
        const QString label = playlistLabel(kind, playlist);
        appLogger().info(label);
        return mapFuture(body(), context, [label] { appLogger().info(label + QStringLiteral(" is done ✅")); });
    };
}

std::vector<Step> stepsOf(const PlaylistInfo& p, QObject* ctx, const PlaylistImportOptions& options) {
    std::vector<Step> steps;
    steps.push_back(kindStep(QStringLiteral("categories"), p, ctx, [p, ctx] {
        return fetchAndStore(serviceLocator().get<CategoryService>(), p, ctx, &CategoryService::fetchFromProvider,
                             &CategoryService::storeAll);
    }));
    auto paused = [ctx, options](Step step) -> Step {
        return [ctx, options, step] {
            return mapFuture(pauseOn(*options.clock, options.pause, ctx), ctx, step);
        };
    };
    const RefreshPreferences& prefs = p.refreshPreferences;
    if (prefs.live) {
        steps.push_back(paused(kindStep(QStringLiteral("channels"), p, ctx, [p, ctx] {
            return fetchAndStore(serviceLocator().get<ChannelService>(), p, ctx, &ChannelService::fetchFromProvider,
                                 &ChannelService::storeAll);
        })));
    }
    if (prefs.movies) {
        steps.push_back(paused(kindStep(QStringLiteral("movies"), p, ctx, [p, ctx] {
            return fetchAndStore(serviceLocator().get<MovieService>(), p, ctx, &MovieService::fetchFromProvider,
                                 &MovieService::storeAll);
        })));
    }
    if (prefs.series) {
        steps.push_back(paused(kindStep(QStringLiteral("series"), p, ctx, [p, ctx] {
            return fetchAndStore(serviceLocator().get<SeriesService>(), p, ctx, &SeriesService::fetchFromProvider,
                                 &SeriesService::storeAll);
        })));
    }
    return steps;
}

// Runs the steps from index i on, each after the one before; the first failure ends the run.
QFuture<void> runFrom(std::shared_ptr<const std::vector<Step>> steps, size_t i, QObject* context) {
    if (i >= steps->size()) return QtFuture::makeReadyFuture();
    QFuture<void> step;
    try {
        step = (*steps)[i]();
    } catch (...) {
        return QtFuture::makeExceptionalFuture(std::current_exception());
    }
    return mapFuture(step, context, [steps, i, context] { return runFrom(steps, i + 1, context); });
}

} // namespace

QFuture<void> runPlaylistImport(const QString& playlistId, PlaylistImportOptions options) {
    QObject* context = threadContext();
    auto playlists = serviceLocator().get<PlaylistService>();
    return mapFuture(getOrThrow(playlists->findById(playlistId)), context,
                     [playlists, context, options](const PlaylistInfo& playlist) {
                         auto steps = std::make_shared<const std::vector<Step>>(stepsOf(playlist, context, options));
                         return runFrom(steps, 0, context);
                     });
}

} // namespace vireo
