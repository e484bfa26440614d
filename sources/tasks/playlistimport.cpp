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
#include <optional>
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

// What a finished fetch hands on: the store of what it fetched.
using Store = std::function<QFuture<void>()>;

// One kind of the catalogue: its log label, whether a pause comes before it, and its fetch.
struct Kind {
    QString label;
    bool pausedBefore = true;
    std::function<QFuture<Store>()> fetch;
};

QString playlistLabel(const QString& kind, const PlaylistInfo& playlist) {
    return QStringLiteral("Downloading %1 for playlist [%2] (%3)").arg(kind, playlist.name, playlist.id);
}

// Fetches one kind through the service looked up now; the service lives until its store is done.
template <typename Service, typename Fetch, typename Save>
QFuture<Store> fetchKind(std::shared_ptr<Service> service, const PlaylistInfo& playlist, Fetch fetch, Save save) {
    auto fetched = getOrThrow(std::invoke(fetch, *service, playlist));
    using Items = std::decay_t<decltype(fetched.result())>;
    return mapFuture(fetched, [service, save](const Items& items) {
        // The store hands the list on and lets go of it, so the list goes once it is written,
        // whoever still holds the store.
        auto held = std::make_shared<std::optional<Items>>(items);
        return Store([service, save, held] {
            const Items items = std::move(held->value());
            held->reset();
            return QFuture<void>(getOrThrow(std::invoke(save, *service, items)));
        });
    });
}

template <typename Service, typename Fetch, typename Save>
Kind kindOf(const QString& name, bool pausedBefore, const PlaylistInfo& p, Fetch fetch, Save save) {
    return Kind{playlistLabel(name, p), pausedBefore,
                [p, fetch, save] { return fetchKind(serviceLocator().get<Service>(), p, fetch, save); }};
}

std::vector<Kind> kindsOf(const PlaylistInfo& p) {
    std::vector<Kind> kinds;
    kinds.push_back(kindOf<CategoryService>(QStringLiteral("categories"), false, p, &CategoryService::fetchFromProvider,
                                            &CategoryService::storeAll));
    const RefreshPreferences& prefs = p.refreshPreferences;
    if (prefs.live)
        kinds.push_back(kindOf<ChannelService>(QStringLiteral("channels"), true, p, &ChannelService::fetchFromProvider,
                                               &ChannelService::storeAll));
    if (prefs.movies)
        kinds.push_back(kindOf<MovieService>(QStringLiteral("movies"), true, p, &MovieService::fetchFromProvider,
                                             &MovieService::storeAll));
    if (prefs.series)
        kinds.push_back(kindOf<SeriesService>(QStringLiteral("series"), true, p, &SeriesService::fetchFromProvider,
                                              &SeriesService::storeAll));
    return kinds;
}

struct Run {
    std::vector<Kind> kinds;
    PlaylistImportOptions options;
    QObject* context = nullptr;
};

QFuture<Store> startFetch(const Run& run, size_t i) {
    appLogger().info(run.kinds[i].label);
    try {
        return run.kinds[i].fetch();
    } catch (...) {
        return QtFuture::makeExceptionalFuture<Store>(std::current_exception());
    }
}

// Stores kind i once fetched (fetched: its fetch when already started), then runs the kinds after
// it; the first failure ends the run. Stores run one after the other, in order. Without pauses,
// the next kind's fetch starts as soon as this kind is fetched and runs while it is stored; with
// pauses, each fetch waits for the pause after the step before.
QFuture<void> runFrom(std::shared_ptr<const Run> run, size_t i, std::optional<QFuture<Store>> fetched) {
    if (i >= run->kinds.size()) return QtFuture::makeReadyFuture();
    QObject* context = run->context;
    if (!fetched) {
        const bool pause = run->kinds[i].pausedBefore && run->options.pause.count() > 0;
        fetched = pause ? mapFuture(pauseOn(*run->options.clock, run->options.pause, context), context,
                                    [run, i] { return startFetch(*run, i); })
                        : startFetch(*run, i);
    }
    return mapFuture(*fetched, context, [run, i, context](const Store& store) {
        std::optional<QFuture<Store>> next;
        if (i + 1 < run->kinds.size() && run->options.pause.count() <= 0) next = startFetch(*run, i + 1);
        return mapFuture(store(), context, [run, i, next] {
            appLogger().info(run->kinds[i].label + QStringLiteral(" is done ✅"));
            return runFrom(run, i + 1, next);
        });
    });
}

} // namespace

QFuture<void> runPlaylistImport(const QString& playlistId, PlaylistImportOptions options) {
    QObject* context = threadContext();
    auto playlists = serviceLocator().get<PlaylistService>();
    return mapFuture(getOrThrow(playlists->findById(playlistId)), context,
                     [playlists, context, options](const PlaylistInfo& playlist) {
                         auto run = std::make_shared<const Run>(Run{kindsOf(playlist), options, context});
                         return runFrom(run, 0, std::nullopt);
                     });
}

} // namespace vireo
