/*
 * Registers factories for the movie and series repositories, their services and the two
 * movie-database clients, which are told apart from other data sources by the instance name.
 */
#include "sources/tmdb/vodregistration.h"

#include "core/vod/vodservice.h"
#include "sources/tmdb/tmdbdatasources.h"

namespace vireo {

void registerVodServices(ServiceLocator& r, const BuildSettings& build) {
    r.registerFactory<VodRepository<Movie>>([] { return std::make_shared<RealmMovieRepository>(); });
    r.registerFactory<VodRepository<Series>>([] { return std::make_shared<RealmSeriesRepository>(); });
    r.registerFactory<VodService<Movie>>([] { return std::make_shared<MovieServiceImpl>(); });
    r.registerFactory<VodService<Series>>([] { return std::make_shared<SeriesServiceImpl>(); });
    r.registerFactory<SeriesService>([] { return std::make_shared<SeriesServiceImpl>(); });
    // Built once and captured by value in both factories, so build need not outlive this call.
    const TmdbApi api = TmdbApi::fromSettings(build);
    r.registerFactory<MovieDataSource>([api] { return std::make_shared<TmdbMovieDataSource>(api); }, kTmdbInstance);
    r.registerFactory<SeriesDataSource>([api] { return std::make_shared<TmdbSeriesDataSource>(api); }, kTmdbInstance);
}

} // namespace vireo
