#include "sources/tasks/playlistimport.h"

#include "core/categories/categoryservice.h"
#include "core/channels/channelservice.h"
#include "core/log.h"
#include "core/playlists/playlistservice.h"
#include "core/providers/datasources.h"
#include "core/threading/batchfeed.h"
#include "core/threading/futurefanout.h"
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

// A kind whose fetch has begun: the fetch's end, and its store, to be begun once the kind before
// is stored (a store may begin before its fetch has ended: it then takes the list as it comes).
struct Started {
    QFuture<void> fetched;
    std::function<QFuture<void>()> store;
};

// One kind of the catalogue: its log label, whether a pause comes before it, and its start.
struct Kind {
    QString label;
    bool pausedBefore = true;
    std::function<Started()> start;
};

QString playlistLabel(const QString& kind, const PlaylistInfo& playlist) {
    return QStringLiteral("Downloading %1 for playlist [%2] (%3)").arg(kind, playlist.name, playlist.id);
}

// A kind fetched as one list and stored once fetched; the service lives until its store is done.
template <typename Service, typename Fetch, typename Save>
Started startWhole(std::shared_ptr<Service> service, const PlaylistInfo& playlist, Fetch fetch, Save save) {
    auto list = getOrThrow(std::invoke(fetch, *service, playlist));
    using Items = std::decay_t<decltype(list.result())>;
    auto fetched = FutureFanOut<Items>::of(list); // the run and the store both wait for it
    return Started{mapFuture(fetched->waiter(), [](const Items&) {}), [service, save, fetched, context = threadContext()] {
                       return QFuture<void>(mapFuture(fetched->waiter(), context, [service, save](const Items& items) {
                           return QFuture<void>(getOrThrow(std::invoke(save, *service, items)));
                       }));
                   }};
}

// A kind whose list is handed to its store in batches as it is read: the store's one write
// begins once the list has come in and its first batch is read (not before: the write holds the
// store's writer until the list's end, which a slow download would stretch). A failed fetch
// fails the list, so its store rolls back.
template <typename Service, typename Item>
Started startFed(std::shared_ptr<Service> service, const PlaylistInfo& playlist) {
    std::shared_ptr<BatchFeed<Item>> feed = service->newFeed();
    QFuture<void> fetched = endFeedWith(QFuture<void>(getOrThrow(service->fetchFromProviderInto(playlist, feed))), feed);
    return Started{fetched, [service, feed, context = threadContext()] {
                       return QFuture<void>(mapFuture(feed->ready(), context, [service, feed] {
                           return QFuture<void>(getOrThrow(service->storeFed(feed)));
                       }));
                   }};
}

template <typename Service, typename Fetch, typename Save>
Kind wholeKind(const QString& name, bool pausedBefore, std::shared_ptr<Service> service, const PlaylistInfo& p, Fetch fetch,
               Save save) {
    return Kind{playlistLabel(name, p), pausedBefore, [service, p, fetch, save] { return startWhole(service, p, fetch, save); }};
}

template <typename Item, typename Service>
Kind fedKind(const QString& name, std::shared_ptr<Service> service, const PlaylistInfo& p) {
    return Kind{playlistLabel(name, p), true, [service, p] { return startFed<Service, Item>(service, p); }};
}

std::vector<Kind> kindsOf(const PlaylistImportDeps& deps, const PlaylistInfo& p) {
    std::vector<Kind> kinds;
    kinds.push_back(wholeKind(QStringLiteral("categories"), false, deps.categories, p, &CategoryService::fetchFromProvider,
                              &CategoryService::storeAll));
    const RefreshPreferences& prefs = p.refreshPreferences;
    if (prefs.live) kinds.push_back(fedKind<Channel>(QStringLiteral("channels"), deps.channels, p));
    if (prefs.movies) kinds.push_back(fedKind<Movie>(QStringLiteral("movies"), deps.movies, p));
    if (prefs.series) kinds.push_back(fedKind<Series>(QStringLiteral("series"), deps.series, p));
    return kinds;
}

struct Run {
    std::vector<Kind> kinds;
    PlaylistImportOptions options;
    QObject* context = nullptr;
};

Started startKind(const Run& run, size_t i) {
    appLogger().info(run.kinds[i].label);
    try {
        return run.kinds[i].start();
    } catch (...) {
        auto failed = QtFuture::makeExceptionalFuture(std::current_exception());
        return Started{failed, [failed] { return failed; }};
    }
}

// Settles with the first failure of the two, but only once both have ended (a failed fetch
// leaves its store to roll back before the run ends).
QFuture<void> bothOf(QFuture<void> fetched, QFuture<void> stored) {
    return fetched
        .then(QtFuture::Launch::Sync,
              [stored](QFuture<void> f) mutable {
                  return stored.then(QtFuture::Launch::Sync, [f](QFuture<void> s) mutable {
                      f.waitForFinished(); // the fetch's error first
                      s.waitForFinished();
                  });
              })
        .unwrap();
}

// Stores kind i (started: already begun), then runs the kinds after it; the first failure ends
// the run. Stores run one after the other, in order. Without pauses, the next kind's fetch begins
// as soon as this kind is fetched and runs while it is stored; with pauses, each fetch waits for
// the pause after the step before.
QFuture<void> runFrom(std::shared_ptr<const Run> run, size_t i, std::optional<Started> started) {
    if (i >= run->kinds.size()) return QtFuture::makeReadyFuture();
    QObject* context = run->context;
    auto stepOf = [run, i, context](Started kind) {
        QFuture<void> stored = kind.store();
        QFuture<std::optional<Started>> next = mapFuture(kind.fetched, context, [run, i] {
            std::optional<Started> after;
            if (i + 1 < run->kinds.size() && run->options.pause.count() <= 0) after = startKind(*run, i + 1);
            return after;
        });
        return mapFuture(bothOf(QFuture<void>(next), stored), context, [run, i, next] {
            appLogger().info(run->kinds[i].label + QStringLiteral(" is done ✅"));
            return runFrom(run, i + 1, next.result());
        });
    };
    if (started) return stepOf(*started);
    const bool pause = run->kinds[i].pausedBefore && run->options.pause.count() > 0;
    if (!pause) return stepOf(startKind(*run, i));
    return mapFuture(pauseOn(*run->options.clock, run->options.pause, context), context,
                     [run, i, stepOf] { return stepOf(startKind(*run, i)); });
}

} // namespace

QFuture<void> runPlaylistImport(const PlaylistImportDeps& deps, const QString& playlistId, PlaylistImportOptions options) {
    QObject* context = threadContext();
    return mapFuture(getOrThrow(deps.playlists->findById(playlistId)), context,
                     [deps, context, options](const PlaylistInfo& playlist) {
                         auto run = std::make_shared<const Run>(Run{kindsOf(deps, playlist), options, context});
                         return runFrom(run, 0, std::nullopt);
                     });
}

} // namespace vireo
