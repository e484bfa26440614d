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

// The services an import needs, in the calling thread's registry, over the real data store; the
// provider clients take the answer limits given.
inline void registerImportServices(ServiceLocator& r, AnswerLimits limits = {}) {
    r.registerLazySingleton<HomeState>([] { return std::make_shared<HomeStateImpl>(Clock::system()); });
    registerCloudServices(r);
    registerCatalogueServices(r);
    r.registerFactory<AccountDataSource>([limits] { return std::make_shared<OneStreamAccountDataSource>(limits); }, kOneStreamInstance);
    r.registerFactory<AccountDataSource>([limits] { return std::make_shared<XtreamAccountDataSource>(limits); }, kXtreamInstance);
    // No pause between the Xtream category calls.
    r.registerFactory<CategoryDataSource>(
        [limits] { return std::make_shared<XtreamCategoryDataSource>([](auto) { return QtFuture::makeReadyFuture(); }, limits); },
        kXtreamInstance);
    r.registerFactory<ChannelDataSource>([limits] { return std::make_shared<XtreamChannelDataSource>(limits); }, kXtreamInstance);
    r.registerFactory<MovieDataSource>([limits] { return std::make_shared<XtreamMovieDataSource>(limits); }, kXtreamInstance);
    r.registerFactory<SeriesDataSource>([limits] { return std::make_shared<XtreamSeriesDataSource>(limits); }, kXtreamInstance);
}

} // namespace vireo::test
