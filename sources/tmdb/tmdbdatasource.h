#pragma once

#include "core/providers/datasources.h"
#include "sources/tmdb/tmdbapi.h"

namespace vireo {

class PlaylistService;
template <typename T> class VodService;
template <typename T> class VodRepository;

// The movie-database clients, registered under "tmdb": details (texts, images, trailer and, for
// series, the episodes of up to 16 seasons in one request), related titles and this week's
// trending titles. Without an API key every call fails with kTmdbNotConfigured and nothing is
// requested. Details and trending run on the calling thread (which runs an event loop); the
// related titles are requested and read in a worker.
template <typename T>
class TmdbDataSource : public ContentDataSource<T> {
public:
    struct Deps {
        std::shared_ptr<PlaylistService> playlists; // tells the demonstration server's titles apart
        Lazy<VodService<T>> service;                // the stored title of a details request
        std::shared_ptr<VodRepository<T>> repository; // the stored title of a related-titles request
    };
    // Trending titles need no Deps; details and related titles do.
    explicit TmdbDataSource(TmdbApi api, Deps deps = {}) : m_api(std::move(api)), m_deps(std::move(deps)) {}
    // The movie database has no playlist catalogue.
    QFuture<QList<T>> findAll(const PlaylistInfo& playlist) override;
    QFuture<T> findDetails(const ContentId& id) override;
    QFuture<TmdbRelated> findRelated(const ContentId& id) override;
    QFuture<QList<TmdbItem>> findTrending() override;
    // kTmdbNotConfigured without an API key.
    std::optional<QString> unavailableReason() const override;

private:
    TmdbApi m_api;
    Deps m_deps;
};

using TmdbMovieDataSource = TmdbDataSource<Movie>;
using TmdbSeriesDataSource = TmdbDataSource<Series>;

// Fails with an error of empty text when the item's playlist is on the demonstration server;
// nothing is then asked of the movie database.
QFuture<void> rejectDemoServer(const TmdbApi& api, const std::shared_ptr<PlaylistService>& playlists, const ContentId& id);

// The movie-database id of a stored title without one, by a search for its cleaned name (and
// its release year when it has one). Movies and series differ in the paths, keys and texts.
QFuture<qint64> searchTmdbId(const TmdbApi& api, bool series, const QString& rawName, std::optional<qint64> releaseDate);

} // namespace vireo
