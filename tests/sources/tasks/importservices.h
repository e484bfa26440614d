#pragma once

#include "cloud/auth/nocloudauthservice.h"
#include "cloud/sync/nocloudsyncservice.h"
#include "core/categories/categoryservice.h"
#include "core/channels/channelservice.h"
#include "core/epg/epgservice.h"
#include "core/home/homestate.h"
#include "core/playlists/playlistservice.h"
#include "core/registry/servicelocator.h"
#include "core/store/realmholder.h"
#include "core/sync/syncservice.h"
#include "core/vod/vodservice.h"
#include "screens/home/homestateimpl.h"
#include "sources/onestream/onestreamdatasources.h"
#include "sources/xtream/xtreamdatasources.h"

namespace vireo::test {

// The services an import needs, in the calling thread's registry, over the real data store.
inline void registerImportServices(ServiceLocator& r) {
    r.registerLazySingleton<HomeState>([] { return std::make_shared<HomeStateImpl>(Clock::system()); });
    r.registerLazySingleton<AuthService>([] { return std::make_shared<NoCloudAuthService>(); });
    r.registerFactory<SyncService>([] { return std::make_shared<NoCloudSyncService>(serviceLocator().get<AuthService>()); });
    r.registerLazySingleton<RealmHolder>([] { auto h = std::make_shared<RealmHolder>(); h->open(); return h; });
    r.registerFactory<PlaylistRepository>([] { return std::make_shared<RealmPlaylistRepository>(); });
    r.registerFactory<PlaylistService>([] { return std::make_shared<PlaylistServiceImpl>(); });
    r.registerFactory<EpgRepository>([] { return std::make_shared<RealmEpgRepository>(); });
    r.registerFactory<EpgService>([] { return std::make_shared<EpgSourceServiceImpl>(); });
    r.registerFactory<CategoryRepository>([] { return std::make_shared<RealmCategoryRepository>(); });
    r.registerFactory<CategoryService>([] { return std::make_shared<CategoryServiceImpl>(); });
    r.registerFactory<ChannelRepository>([] { return std::make_shared<RealmChannelRepository>(); });
    r.registerFactory<ChannelService>([] { return std::make_shared<ChannelServiceImpl>(); });
    r.registerFactory<MovieRepository>([] { return std::make_shared<RealmMovieRepository>(); });
    r.registerFactory<SeriesRepository>([] { return std::make_shared<RealmSeriesRepository>(); });
    r.registerFactory<MovieService>([] { return std::make_shared<MovieServiceImpl>(); });
    r.registerFactory<SeriesService>([] { return std::make_shared<SeriesServiceImpl>(); });
    r.registerFactory<AccountDataSource>([] { return std::make_shared<OneStreamAccountDataSource>(); }, kOneStreamInstance);
    r.registerFactory<AccountDataSource>([] { return std::make_shared<XtreamAccountDataSource>(); }, kXtreamInstance);
    // No pause between the Xtream category calls.
    r.registerFactory<CategoryDataSource>(
        [] { return std::make_shared<XtreamCategoryDataSource>([](auto) { return QtFuture::makeReadyFuture(); }); },
        kXtreamInstance);
    r.registerFactory<ChannelDataSource>([] { return std::make_shared<XtreamChannelDataSource>(); }, kXtreamInstance);
    r.registerFactory<MovieDataSource>([] { return std::make_shared<XtreamMovieDataSource>(); }, kXtreamInstance);
    r.registerFactory<SeriesDataSource>([] { return std::make_shared<XtreamSeriesDataSource>(); }, kXtreamInstance);
}

} // namespace vireo::test
