#include "core/registration.h"

#include "core/categories/categoryservice.h"
#include "core/channels/channelservice.h"
#include "core/epg/epgservice.h"
#include "core/playlists/playlistservice.h"
#include "core/registry/servicelocator.h"
#include "core/store/realmholder.h"
#include "core/vod/vodservice.h"

namespace vireo {

void registerCatalogueServices(ServiceLocator& r) {
    r.registerLazySingleton<RealmHolder>([] { auto holder = std::make_shared<RealmHolder>(); holder->open(); return holder; });
    r.registerFactory<PlaylistRepository>([] { return std::make_shared<RealmPlaylistRepository>(); });
    r.registerFactory<PlaylistService>([] { return std::make_shared<PlaylistServiceImpl>(); });
    r.registerFactory<EpgRepository>([] { return std::make_shared<RealmEpgRepository>(); });
    r.registerFactory<EpgService>([] { return std::make_shared<EpgSourceServiceImpl>(); });
    r.registerFactory<CategoryRepository>([] { return std::make_shared<RealmCategoryRepository>(); });
    r.registerFactory<CategoryService>([] { return std::make_shared<CategoryServiceImpl>(); });
    r.registerFactory<ChannelRepository>([] { return std::make_shared<RealmChannelRepository>(); });
    r.registerFactory<ChannelService>([] { return std::make_shared<ChannelServiceImpl>(); });
    r.registerFactory<VodRepository<Movie>>([] { return std::make_shared<RealmMovieRepository>(); });
    r.registerFactory<VodRepository<Series>>([] { return std::make_shared<RealmSeriesRepository>(); });
    r.registerFactory<VodService<Movie>>([] { return std::make_shared<MovieServiceImpl>(); });
    r.registerFactory<VodService<Series>>([] { return std::make_shared<SeriesServiceImpl>(); });
    r.registerFactory<SeriesService>([] { return std::make_shared<SeriesServiceImpl>(); });
}

} // namespace vireo
