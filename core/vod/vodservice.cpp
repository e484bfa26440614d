/*
 * Turns repository and provider calls into Results for the screens and the import, for movies and
 * series alike. The plain reads and stores go straight to the repository inside runCatchingAsync.
 * The calls that need the movie database ask movieDatabaseOff first. User-data writes notify the
 * home state and start an upload once the write has succeeded. The details path is the long one:
 * fetch from a source, write through the repository, perhaps merge the movie database's record,
 * then read the item back. Continuations run on the caller's thread context and hold copies of
 * what they use, so they don't reach back into the service.
 */
#include "core/vod/vodservice.h"

#include "core/home/homestate.h"
#include "core/playlists/requirekey.h"
#include "core/sync/syncservice.h"
#include "core/threading/threadcontext.h"

#include <algorithm>

namespace vireo {
namespace {

template <typename T>
QString displayName(const T& item) {
    // An empty title counts as missing, so a title of "" with a raw name of "Alien 1979" gives
    // "Alien 1979".
    if (item.name.title && !item.name.title->isEmpty()) return *item.name.title;
    return item.name.raw;
}

// Chooses the kind of write by where the item came from: a movie-database record is merged, and a
// record from a provider overwrites. Source::local has nothing to write, so it leaves the switch
// and reaches the throw.
template <typename T>
VodUpdate updateFrom(Source source, T item) {
    switch (source) {
    case Source::tmdb: return TmdbDetailsUpdate{std::move(item)};
    case Source::local: break;
    default: return ProviderVodUpdate{std::move(item)};
    }
    throw AppError(QStringLiteral("Illegal argument: ") + toText(source));
}

// runCatchingAsync without its log line, for a failure that the caller reports in its own words.
template <typename Fn>
auto runCatchingUnlogged(Fn&& fn) {
    return detail::settleCall(std::forward<Fn>(fn), false);
}

} // namespace

template <typename T, typename Base>
std::shared_ptr<ContentDataSource<T>> VodServiceImpl<T, Base>::provider(Source source) const {
    // Resolving the Lazy here means that a client is asked for only when a call needs it. A source
    // without an entry ends in an exception, so callers run this inside runCatchingAsync or their
    // own try block.
    return requireKey(m_deps.providers, source).get();
}

template <typename T, typename Base>
std::optional<QString> VodServiceImpl<T, Base>::movieDatabaseOff() const {
    try {
        return provider(Source::tmdb)->unavailableReason();
    } catch (...) {
        // A missing client is not reported as "off". The caller goes on and meets the same
        // exception at its own provider() call, where it is turned into a Failure.
        return std::nullopt;
    }
}

namespace {
// The failure of a call that this build cannot make: not logged, the build said so at start.
template <typename V>
FutureResult<V> unavailable(const QString& reason) {
    return QtFuture::makeReadyFuture(Result<V>::failure(AppError(reason)));
}
} // namespace

template <typename T, typename Base>
FutureResult<PagedResultPtr<T>> VodServiceImpl<T, Base>::byCategory(const ContentId& category) {
    return runCatchingAsync([&] { return repository()->byCategory(category); });
}

template <typename T, typename Base>
FutureResult<QList<T>> VodServiceImpl<T, Base>::history() {
    return runCatchingAsync([&] { return repository()->history(); });
}

template <typename T, typename Base>
FutureResult<QList<T>> VodServiceImpl<T, Base>::favorites() {
    return runCatchingAsync([&] { return repository()->favorites(); });
}

template <typename T, typename Base>
FutureResult<QList<T>> VodServiceImpl<T, Base>::recentlyAdded() {
    return runCatchingAsync([&] { return repository()->recentlyAdded(); });
}

template <typename T, typename Base>
FutureResult<QList<T>> VodServiceImpl<T, Base>::search(qint64 limit, const QString& text) {
    return runCatchingAsync([&] { return repository()->search(limit, text); });
}

template <typename T, typename Base>
FutureResult<QList<T>> VodServiceImpl<T, Base>::findSimilar(const ContentId& id) {
    return runCatchingAsync([&] { return repository()->findSimilar(id); });
}

template <typename T, typename Base>
FutureResult<QList<T>> VodServiceImpl<T, Base>::matchExternal(const QList<TmdbItem>& items) {
    return runCatchingAsync([&] { return repository()->matchExternal(items); });
}

template <typename T, typename Base>
FutureResult<QList<T>> VodServiceImpl<T, Base>::trending() {
    if (const auto off = movieDatabaseOff()) return unavailable<QList<T>>(*off);
    return runCatchingAsync([&] {
        auto repo = repository();
        // The repository is captured by value because the match runs after this method has
        // returned. matchExternal keeps the order it is given, which makes the answer follow the
        // trending order.
        return mapFuture(provider(Source::tmdb)->findTrending(), threadContext(),
                         [repo](const QList<TmdbItem>& items) { return repo->matchExternal(items); });
    });
}

template <typename T, typename Base>
FutureResult<TmdbRelated> VodServiceImpl<T, Base>::findRelated(const ContentId& id) {
    if (const auto off = movieDatabaseOff()) return unavailable<TmdbRelated>(*off);
    return runCatchingAsync([&] { return provider(Source::tmdb)->findRelated(id); });
}

template <typename T, typename Base>
FutureResult<qint64> VodServiceImpl<T, Base>::storeAll(const QList<T>& items) {
    return runCatchingAsync([&] { return repository()->saveAll(items); });
}

template <typename T, typename Base>
FutureResult<QList<T>> VodServiceImpl<T, Base>::fetchFromProvider(const PlaylistInfo& playlist) {
    // The playlist decides which client is asked; nothing is stored until the caller passes the
    // list to storeAll.
    return runCatchingAsync([&] { return provider(sourceOfPlaylist(playlist))->findAll(playlist); });
}

template <typename T, typename Base>
FutureResult<Unit> VodServiceImpl<T, Base>::fetchFromProviderInto(const PlaylistInfo& playlist,
                                                                  std::shared_ptr<BatchFeed<T>> feed) {
    // Fills the feed that storeFed reads from. The two calls share one feed object, so the write
    // can start while the provider's list is still being read.
    return runCatchingAsync([&] { return provider(sourceOfPlaylist(playlist))->findAllInto(playlist, feed); });
}

template <typename T, typename Base>
FutureResult<qint64> VodServiceImpl<T, Base>::storeFed(std::shared_ptr<BatchFeed<T>> feed) {
    return runCatchingAsync([&] { return repository()->saveFed(feed); });
}

template <typename T, typename Base>
FutureResult<T> VodServiceImpl<T, Base>::updateUserData(const ContentId& id, const UserDataChange& change) {
    // The kind of change is worked out now because the continuation gets only the stored item.
    // Removing from history counts as playback: a HistoryRemoval sets playback to true and
    // favorite to false, so it takes the playbackChanged and uploadPlayback branch. A visibility
    // change leaves both false and only returns the item.
    const bool playback = std::holds_alternative<PlaybackChange>(change) || std::holds_alternative<HistoryRemoval>(change);
    const bool favorite = std::holds_alternative<FavoriteChange>(change);
    return map(runCatchingAsync([&] { return repository()->update(id, change); }), threadContext(),
               [playback, favorite, home = m_deps.home, sync = m_deps.sync](const T& item) {
                   if (playback || favorite) {
                       if (playback) {
                           home->playbackChanged().push(categoryTypeOf<T>());
                           sync->uploadPlayback();
                       } else {
                           home->favouritesChanged().push(categoryTypeOf<T>());
                           sync->uploadFavorites();
                       }
                   }
                   return item;
               });
}

template <typename T, typename Base>
FutureResult<T> VodServiceImpl<T, Base>::details(const ContentId& id, Source source) {
    // Taken once, at the start, so that the later steps continue on the thread that asked for the
    // details.
    QObject* context = threadContext();
    std::shared_ptr<VodRepository<T>> repo;
    std::shared_ptr<ContentDataSource<T>> tmdb;
    try {
        repo = repository();
        // Only a provider source needs the second client. Looking it up before the first fetch
        // means that a missing client ends the call before anything is written.
        if (source != Source::tmdb && source != Source::local) tmdb = provider(Source::tmdb);
    } catch (...) {
        // Rethrowing inside runCatchingAsync gives the caller a logged Failure in the future
        // instead of an exception out of this method.
        return runCatchingAsync([e = std::current_exception()]() -> T { std::rethrow_exception(e); });
    }
    // The answer comes from the store and not from the fetched record, because only the stored
    // item carries user data and, for a series, its episodes. It fails when the item is not
    // stored, whatever the fetches gave.
    auto readBack = [repo, id]() { return runCatching(repo->findById(id)); };
    // Without the movie database its details are the stored ones.
    const bool tmdbOff = source != Source::local && movieDatabaseOff().has_value();
    if (source == Source::local || (source == Source::tmdb && tmdbOff)) return readBack();

    // Step one: the chosen source's details, stored. The movie database not knowing a title is
    // no error of the session: the line below says it at info level alone.
    auto store = [repo, id, source](const T& item) { return repo->update(id, updateFrom(source, item)); };
    // The two branches differ in logging. For the movie database the fetch is quiet, but the write
    // has its own runCatchingAsync, so a failed write is still logged. For a provider, fetch and
    // write share one runCatchingAsync and either failure is logged.
    FutureResult<T> fetched =
        source == Source::tmdb
            ? mapFuture(runCatchingUnlogged([&] { return provider(source)->findDetails(id); }), context,
                        [store](const Result<T>& r) -> FutureResult<T> {
                            if (r.isFailure()) return QtFuture::makeReadyFuture(r);
                            return runCatchingAsync([&] { return store(r.value()); });
                        })
            : runCatchingAsync([&] { return mapFuture(provider(source)->findDetails(id), context, store); });
    // Ends in Unit for success and failure alike, which is what lets the next step run after a
    // failed fetch or a failed write in step one.
    auto logged = mapFuture(fetched, context, [id, source](const Result<T>& r) {
        if (r.isSuccess())
            appLogger().info(QStringLiteral("Successfully found vod ") + displayName(r.value()) + QStringLiteral(" from source ") +
                             toText(source));
        else
            appLogger().info(QStringLiteral("Failed to found vod with id [") + toText(id) + QStringLiteral("] from source ") +
                             toText(source) + QStringLiteral(": ") + r.error().toString());
        return Unit{};
    });
    // Nothing is left to merge when the movie database was itself the source or cannot be asked,
    // so the stored item is the answer.
    if (source == Source::tmdb || tmdbOff) return mapFuture(logged, context, [readBack](Unit) { return readBack(); });

    // Step two: the movie database's details merged over them; a failed fetch is ignored (said at
    // info level), a failed write ends the operation with its (logged) error.
    return mapFuture(logged, context, [=](Unit) {
        auto record = mapFuture(runCatchingUnlogged([&] { return tmdb->findDetails(id); }), context, [id](const Result<T>& r) {
            if (r.isFailure())
                appLogger().info(QStringLiteral("No details of [") + toText(id) + QStringLiteral("] from source ") +
                                 toText(Source::tmdb) + QStringLiteral(": ") + r.error().toString());
            // From here a failed fetch is an empty optional, which the next step takes as "nothing
            // to merge".
            return r.getOrNull();
        });
        return mapFuture(record, context, [=](const std::optional<T>& item) -> FutureResult<T> {
            if (!item) return readBack();
            return mapFuture(runCatching(repo->update(id, TmdbDetailsUpdate{*item})), context,
                             [readBack](const Result<T>& written) -> FutureResult<T> {
                                 if (written.isFailure()) return QtFuture::makeReadyFuture(written);
                                 return readBack();
                             });
        });
    });
}

// The list is taken by value, so sorting leaves the caller's order alone. Stored episodes S2E1,
// S1E2, S1E1 become S1E1, S1E2, S2E1, and the one after S1E2 is S2E1, so the search crosses into
// the next season. Episodes with equal season and number keep their stored order.
Episode episodeAfter(QList<Episode> episodes, const ContentId& episode) {
    std::stable_sort(episodes.begin(), episodes.end(), [](const Episode& a, const Episode& b) {
        return a.season != b.season ? a.season < b.season : a.num < b.num;
    });
    const auto it = std::find_if(episodes.begin(), episodes.end(), [&](const Episode& e) { return e.identifier == episode; });
    // An empty list ends here too. This check must come before std::next, which may not be applied
    // to the end iterator.
    if (it == episodes.end())
        throw AppError(QStringLiteral("Episode ") + episode.key() + QStringLiteral(" is not stored with its series"));
    if (std::next(it) == episodes.end()) throw AppError(QStringLiteral("No episode after ") + episode.key());
    return *std::next(it);
}

FutureResult<Episode> SeriesServiceImpl::nextEpisode(const Episode& episode) {
    // Source::local makes details read the store without any fetch. An exception from episodeAfter
    // reaches the caller as a Failure.
    return map(details(episode.series, Source::local),
               [id = episode.identifier](const Series& series) { return episodeAfter(series.episodes, id); });
}

// The member templates are defined in this source file, so other translation units link against
// these two instantiations. A further content type needs its own line here.
template class VodServiceImpl<Movie, MovieService>;
template class VodServiceImpl<Series, SeriesService>;

} // namespace vireo
