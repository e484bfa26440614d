#pragma once

#include "cloud/registration.h"
#include "core/categories/categoryservice.h"
#include "core/channels/channelservice.h"
#include "core/epg/epgservice.h"
#include "core/home/homestate.h"
#include "core/playlists/playlistservice.h"
#include "core/registration.h"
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
    registerCloudServices(r);
    registerCatalogueServices(r);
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
