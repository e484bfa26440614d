/*
 * Replaces the movie and series services in tests of code that saves user data. Calls are answered
 * at once with finished futures, and those without a use here fail with a fixed error, so an
 * unexpected call shows up as a failure and does not hang. The series variant adds a working
 * lookup of the next episode over a list that the test fills in.
 */
#pragma once

#include "core/vod/vodservice.h"

namespace vireo::test {

// A movie or series service that records the user-data updates it gets; every other call fails.
template <typename T, typename Base>
class RecordingVodService : public Base {
public:
    FutureResult<PagedResultPtr<T>> byCategory(const ContentId&) override { return unused<PagedResultPtr<T>>(); }
    FutureResult<QList<T>> history() override { return unused<QList<T>>(); }
    FutureResult<QList<T>> favorites() override { return unused<QList<T>>(); }
    FutureResult<QList<T>> recentlyAdded() override { return unused<QList<T>>(); }
    FutureResult<QList<T>> search(qint64, const QString&) override { return unused<QList<T>>(); }
    FutureResult<QList<T>> findSimilar(const ContentId&) override { return unused<QList<T>>(); }
    FutureResult<QList<T>> matchExternal(const QList<TmdbItem>&) override { return unused<QList<T>>(); }
    FutureResult<QList<T>> trending() override { return unused<QList<T>>(); }
    FutureResult<TmdbRelated> findRelated(const ContentId&) override { return unused<TmdbRelated>(); }
    FutureResult<qint64> storeAll(const QList<T>&) override { return unused<qint64>(); }
    FutureResult<QList<T>> fetchFromProvider(const PlaylistInfo&) override { return unused<QList<T>>(); }
    FutureResult<T> details(const ContentId&, Source) override { return unused<T>(); }
    FutureResult<T> updateUserData(const ContentId& id, const UserDataChange& change) override {
        // The change is recorded first and the call still fails, so the caller under test sees a
        // failed save although the update is in the list.
        updates.append({id, change});
        return unused<T>();
    }

    QList<std::pair<ContentId, UserDataChange>> updates;

protected:
    // V is the type of the answer, which often differs from T: a list, a page or a count. Callers
    // have to name it, since there is no argument to deduce it from.
    template <typename V>
    static FutureResult<V> unused() {
        return QtFuture::makeReadyFuture(Failure<V>(AppError(QStringLiteral("not used here"))));
    }
};

using RecordingMovieService = RecordingVodService<Movie, MovieService>;

// Episodes in order; nextEpisode answers the one after the given one.
class RecordingSeriesService : public RecordingVodService<Series, SeriesService> {
public:
    FutureResult<Episode> nextEpisode(const Episode& episode) override {
        // Counted before the search, so a lookup that finds nothing counts too.
        ++nextLookups;
        try {
            // episodeAfter reports a failed search by throwing. The catch below turns the AppError
            // into a failed result, so the caller gets it through the future like other service
            // errors.
            return QtFuture::makeReadyFuture(Success(episodeAfter(episodes, episode.identifier)));
        } catch (const AppError& error) {
            return QtFuture::makeReadyFuture(Failure<Episode>(error));
        }
    }
    QList<Episode> episodes;
    int nextLookups = 0;
};

} // namespace vireo::test
