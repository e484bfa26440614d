#pragma once

#include "core/records/changes.h"
#include "core/records/content.h"
#include "core/records/paged.h"
#include "core/records/tmdb.h"
#include "core/store/realm.h"
#include "core/threading/batchfeed.h"

#include <QFuture>
#include <memory>
#include <QList>
#include <optional>

namespace vireo {

// The stored movies (T = Movie) or series (T = Series) of every playlist, with their details and
// user data. Every operation completes asynchronously and fails with the error raised; the caller
// never waits for the store. Records handed out are plain values.
template <typename T>
class VodRepository {
public:
    virtual ~VodRepository() = default;

    // Stores the provider's records in one transaction (details and user data stay); answers the
    // length of the list given.
    virtual QFuture<qint64> saveAll(const QList<T>& items) = 0;
    // The same for a list handed on in batches while it is made, through a feed from newFeed()
    // (which makes the rows as batches are handed): the write begins with the first batch and is
    // one transaction still; a failed feed leaves the store as it was.
    virtual std::shared_ptr<BatchFeed<T>> newFeed() = 0;
    virtual QFuture<qint64> saveFed(std::shared_ptr<BatchFeed<T>> feed) = 0;
    // The items of a category, newest modification first, with their user data; mapped as read.
    virtual QFuture<PagedResultPtr<T>> byCategory(const ContentId& category) = 0;
    // Newest playback first; a series comes with the episode watched last.
    virtual QFuture<QList<T>> history() = 0;
    virtual QFuture<QList<T>> favorites() = 0;
    // At most 10, newest modification first, none of a hidden category.
    virtual QFuture<QList<T>> recentlyAdded() = 0;
    // Names containing the text in any letter case, hidden items left out; at most limit.
    virtual QFuture<QList<T>> search(qint64 limit, const QString& text) = 0;
    // With user data and details (a series with all its episodes); fails when not stored.
    virtual QFuture<T> findById(const ContentId& id) = 0;
    // A user-data write, then findById.
    virtual QFuture<T> update(const ContentId& id, const UserDataChange& change) = 0;
    // A details write (provider overwrite or movie-database merge), then findById.
    virtual QFuture<T> update(const ContentId& id, const VodUpdate& update) = 0;
    // The same title in other playlists: by movie-database id or by matching title.
    virtual QFuture<QList<T>> findSimilar(const ContentId& id) = 0;
    // The stored items that are the given movie-database titles, in the order given.
    virtual QFuture<QList<T>> matchExternal(const QList<TmdbItem>& items) = 0;
};

using MovieRepository = VodRepository<Movie>;
using SeriesRepository = VodRepository<Series>;

// Over the data store (or the store that config names, for tests and tools): reads run on the
// store workers, writes on the store's writer.
template <typename T>
class RealmVodRepository : public VodRepository<T> {
public:
    explicit RealmVodRepository(std::optional<StoreConfig> store = std::nullopt) : m_store(std::move(store)) {}
    QFuture<qint64> saveAll(const QList<T>& items) override;
    std::shared_ptr<BatchFeed<T>> newFeed() override;
    QFuture<qint64> saveFed(std::shared_ptr<BatchFeed<T>> feed) override;
    QFuture<PagedResultPtr<T>> byCategory(const ContentId& category) override;
    QFuture<QList<T>> history() override;
    QFuture<QList<T>> favorites() override;
    QFuture<QList<T>> recentlyAdded() override;
    QFuture<QList<T>> search(qint64 limit, const QString& text) override;
    QFuture<T> findById(const ContentId& id) override;
    QFuture<T> update(const ContentId& id, const UserDataChange& change) override;
    QFuture<T> update(const ContentId& id, const VodUpdate& update) override;
    QFuture<QList<T>> findSimilar(const ContentId& id) override;
    QFuture<QList<T>> matchExternal(const QList<TmdbItem>& items) override;

private:
    std::optional<StoreConfig> m_store;
};

extern template class RealmVodRepository<Movie>;
extern template class RealmVodRepository<Series>;
using RealmMovieRepository = RealmVodRepository<Movie>;
using RealmSeriesRepository = RealmVodRepository<Series>;

} // namespace vireo
