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
#include "core/epg/epgprograms.h"
#include "sources/nowplaying/watchepgworker.h"
#include "sources/onestream/onestreamdatasources.h"
#include "sources/registration.h"
#include "sources/tmdb/tmdbdatasource.h"
#include "sources/xmltv/epgguideservice.h"
#include "sources/xtream/xtreamdatasources.h"

namespace vireo::test {

// The services an import needs, in the calling thread's registry, over the real data store: the
// catalogue's, the cloud's, and of the sources the Xtream clients (sending the fallback user
// agent), the now-playing worker and the guide service. The provider clients take the answer
// limits given.
inline void registerImportServices(ServiceLocator& r, AnswerLimits limits = {}) {
    r.registerLazySingleton<HomeState>([] { return std::make_shared<HomeStateImpl>(Clock::system()); });
    registerCloudServices(r);
    registerCatalogueServices(r);
    auto watch = std::make_shared<WatchEpgWorker>(false);
    r.registerInstance<WatchEpgWorker>(watch);
    r.registerInstance<NowPlayingCache>(watch->cache());
    r.registerFactory<GuideTexts>([] { return std::make_shared<CallbackGuideTexts>([] { return QStringLiteral("No program found"); }); });
    r.registerFactory<EpgGuideService>([&r, limits] {
        return std::make_shared<EpgGuideServiceImpl>(
            EpgGuideServiceImpl::Deps{r.get<PlaylistService>(), r.get<EpgRepository>(), nullptr, limits});
    });
    const XtreamDeps xtream{nullptr, nullptr, limits};
    const OneStreamDeps oneStream{nullptr, nullptr, limits};
    r.registerFactory<AccountDataSource>([limits] { return std::make_shared<OneStreamAccountDataSource>(limits); }, kOneStreamInstance);
    r.registerFactory<AccountDataSource>([xtream] { return std::make_shared<XtreamAccountDataSource>(xtream); }, kXtreamInstance);
    // No pause between the Xtream category calls.
    r.registerFactory<CategoryDataSource>(
        [xtream] { return std::make_shared<XtreamCategoryDataSource>(xtream, [](auto) { return QtFuture::makeReadyFuture(); }); },
        kXtreamInstance);
    r.registerFactory<ChannelDataSource>([xtream] { return std::make_shared<XtreamChannelDataSource>(xtream); }, kXtreamInstance);
    r.registerFactory<MovieDataSource>([xtream] { return std::make_shared<XtreamMovieDataSource>(xtream); }, kXtreamInstance);
    r.registerFactory<SeriesDataSource>([xtream] { return std::make_shared<XtreamSeriesDataSource>(xtream); }, kXtreamInstance);
    // The other clients the services are handed, unused by an Xtream import.
    r.registerFactory<CategoryDataSource>([oneStream] { return std::make_shared<OneStreamCategoryDataSource>(oneStream); }, kOneStreamInstance);
    r.registerFactory<ChannelDataSource>([oneStream] { return std::make_shared<OneStreamChannelDataSource>(oneStream); }, kOneStreamInstance);
    r.registerFactory<MovieDataSource>([oneStream] { return std::make_shared<OneStreamMovieDataSource>(oneStream); }, kOneStreamInstance);
    r.registerFactory<SeriesDataSource>([oneStream] { return std::make_shared<OneStreamSeriesDataSource>(oneStream); }, kOneStreamInstance);
    r.registerFactory<MovieDataSource>([] { return std::make_shared<TmdbMovieDataSource>(TmdbApi{}); }, kTmdbInstance);
    r.registerFactory<SeriesDataSource>([] { return std::make_shared<TmdbSeriesDataSource>(TmdbApi{}); }, kTmdbInstance);
}

// The import's services from the calling thread's registry, as the task worker takes them.
inline PlaylistImportDeps importDeps() { return taskDepsFrom(serviceLocator()).import; }

} // namespace vireo::test
