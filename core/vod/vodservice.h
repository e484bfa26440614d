#pragma once

#include "core/providers/datasources.h"
#include "core/records/changes.h"
#include "core/records/paged.h"
#include "core/records/playlist.h"
#include "core/records/tmdb.h"
#include "core/result.h"
#include "core/util.h"
#include "core/vod/vodrepository.h"

#include <memory>

namespace vireo {

class HomeState;
class SyncService;

// What the screens, the player pages and the import call for movies (T = Movie) or series
// (T = Series). Every answer is a Result; errors are logged and become a Failure.
template <typename T>
class VodService {
public:
    virtual ~VodService() = default;
    virtual FutureResult<PagedResultPtr<T>> byCategory(const ContentId& category) = 0;
    virtual FutureResult<QList<T>> history() = 0;
    virtual FutureResult<QList<T>> favorites() = 0;
    virtual FutureResult<QList<T>> recentlyAdded() = 0;
    virtual FutureResult<QList<T>> search(qint64 limit, const QString& text) = 0;
    virtual FutureResult<QList<T>> findSimilar(const ContentId& id) = 0;
    virtual FutureResult<QList<T>> matchExternal(const QList<TmdbItem>& items) = 0;
    // This week's trending titles of the movie database that are stored here, in its order.
    virtual FutureResult<QList<T>> trending() = 0;
    // Cast, recommendations and similar titles from the movie database.
    virtual FutureResult<TmdbRelated> findRelated(const ContentId& id) = 0;
    virtual FutureResult<qint64> storeAll(const QList<T>& items) = 0;
    virtual FutureResult<QList<T>> fetchFromProvider(const PlaylistInfo& playlist) = 0;
    // The same list handed to a feed from newFeed() in batches as it is read, and a store of such
    // a list that begins with its first batch (one transaction still). Services that do not read
    // so fail.
    virtual std::shared_ptr<BatchFeed<T>> newFeed() {
        return std::make_shared<PreparedFeed<T, QList<T>>>([](QList<T>&& batch) { return std::move(batch); });
    }
    virtual FutureResult<Unit> fetchFromProviderInto(const PlaylistInfo&, std::shared_ptr<BatchFeed<T>> feed) {
        return runCatchingAsync([&]() -> QFuture<void> {
            const AppError error(QStringLiteral("This service reads no list in batches"));
            feed->fail(std::make_exception_ptr(error));
            throw error;
        });
    }
    virtual FutureResult<qint64> storeFed(std::shared_ptr<BatchFeed<T>>) {
        return runCatchingAsync([]() -> QFuture<qint64> { throw AppError(QStringLiteral("This service stores no list in batches")); });
    }
    // After a Success: playback changes and history removals push the kind into
    // HomeState::playbackChanged and start the playback upload; favourite changes push into
    // favouritesChanged and start the favourites upload; visibility changes do neither.
    virtual FutureResult<T> updateUserData(const ContentId& id, const UserDataChange& change) = 0;
    // Fetches details from the source (a provider's are merged over by the movie database's),
    // stores them and answers the stored item; failed fetches leave the item as stored.
    virtual FutureResult<T> details(const ContentId& id, Source source) = 0;
};

using MovieService = VodService<Movie>;

class SeriesService : public VodService<Series> {
public:
    // The episode after the given one, by season then number; a Failure after the last one, and
    // for an episode that is not stored with its series.
    virtual FutureResult<Episode> nextEpisode(const Episode& episode) = 0;
};

// The content kind a service pushes into the home state.
template <typename T> constexpr CategoryType categoryTypeOf();
template <> constexpr CategoryType categoryTypeOf<Movie>() { return CategoryType::movies; }
template <> constexpr CategoryType categoryTypeOf<Series>() { return CategoryType::series; }

template <typename T, typename Base>
class VodServiceImpl : public Base {
public:
    struct Deps {
        std::shared_ptr<VodRepository<T>> repository;
        Lazy<HomeState> home;   // told of playback and favourite changes
        Lazy<SyncService> sync; // uploads them
        // The clients of the providers and of the movie database.
        OrderedMap<Source, Lazy<ContentDataSource<T>>> providers;
    };
    explicit VodServiceImpl(Deps deps) : m_deps(std::move(deps)) {}

    FutureResult<PagedResultPtr<T>> byCategory(const ContentId& category) override;
    FutureResult<QList<T>> history() override;
    FutureResult<QList<T>> favorites() override;
    FutureResult<QList<T>> recentlyAdded() override;
    FutureResult<QList<T>> search(qint64 limit, const QString& text) override;
    FutureResult<QList<T>> findSimilar(const ContentId& id) override;
    FutureResult<QList<T>> matchExternal(const QList<TmdbItem>& items) override;
    FutureResult<QList<T>> trending() override;
    FutureResult<TmdbRelated> findRelated(const ContentId& id) override;
    FutureResult<qint64> storeAll(const QList<T>& items) override;
    FutureResult<QList<T>> fetchFromProvider(const PlaylistInfo& playlist) override;
    std::shared_ptr<BatchFeed<T>> newFeed() override { return m_deps.repository->newFeed(); }
    FutureResult<Unit> fetchFromProviderInto(const PlaylistInfo& playlist, std::shared_ptr<BatchFeed<T>> feed) override;
    FutureResult<qint64> storeFed(std::shared_ptr<BatchFeed<T>> feed) override;
    FutureResult<T> updateUserData(const ContentId& id, const UserDataChange& change) override;
    FutureResult<T> details(const ContentId& id, Source source) override;

protected:
    const std::shared_ptr<VodRepository<T>>& repository() const { return m_deps.repository; }
    std::shared_ptr<ContentDataSource<T>> provider(Source source) const;
    // Why the movie database cannot be asked in this build; none when it can, or when this
    // worker has none (provider() then fails as it does).
    std::optional<QString> movieDatabaseOff() const;

private:
    Deps m_deps;
};

class MovieServiceImpl : public VodServiceImpl<Movie, MovieService> {
public:
    using VodServiceImpl::VodServiceImpl;
};

class SeriesServiceImpl : public VodServiceImpl<Series, SeriesService> {
public:
    using VodServiceImpl::VodServiceImpl;
    FutureResult<Episode> nextEpisode(const Episode& episode) override;
};

// The next episode in season-then-number order; throws AppError when there is none or when the
// episode is not among them.
Episode episodeAfter(QList<Episode> episodes, const ContentId& episode);

} // namespace vireo
