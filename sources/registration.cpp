#include "sources/registration.h"

#include "core/channels/nowplayingcache.h"
#include "core/playlists/playlistservice.h"
#include "core/registry/servicelocator.h"
#include "sources/addresses/catchupurlbuilder.h"
#include "sources/addresses/streamurlbuilder.h"
#include "sources/nowplaying/watchepgworker.h"
#include "sources/onestream/onestreamdatasources.h"
#include "sources/onestream/onestreamtokenjanitor.h"
#include "sources/tmdb/tmdbdatasource.h"
#include "sources/xmltv/epgguideservice.h"
#include "sources/xtream/xtreamdatasources.h"

#include <QTimer>

namespace vireo {

void registerSourceServices(ServiceLocator& r, const BuildSettings& build, bool isMainWorker) {
    const AnswerLimits limits = build.limits;
    r.registerFactory<AccountDataSource>([limits] { return std::make_shared<XtreamAccountDataSource>(limits); }, kXtreamInstance);
    r.registerFactory<CategoryDataSource>(
        [limits] { return std::make_shared<XtreamCategoryDataSource>(XtreamCategoryDataSource::timerDelay(), limits); }, kXtreamInstance);
    r.registerFactory<ChannelDataSource>([limits] { return std::make_shared<XtreamChannelDataSource>(limits); }, kXtreamInstance);
    r.registerFactory<MovieDataSource>([limits] { return std::make_shared<XtreamMovieDataSource>(limits); }, kXtreamInstance);
    r.registerFactory<SeriesDataSource>([limits] { return std::make_shared<XtreamSeriesDataSource>(limits); }, kXtreamInstance);
    r.registerFactory<AccountDataSource>([limits] { return std::make_shared<OneStreamAccountDataSource>(limits); }, kOneStreamInstance);
    r.registerFactory<CategoryDataSource>(
        [limits] { return std::make_shared<OneStreamCategoryDataSource>(OneStreamContext::fromRegistry(limits)); }, kOneStreamInstance);
    r.registerFactory<ChannelDataSource>(
        [limits] { return std::make_shared<OneStreamChannelDataSource>(OneStreamContext::fromRegistry(limits)); }, kOneStreamInstance);
    r.registerFactory<MovieDataSource>(
        [limits] { return std::make_shared<OneStreamMovieDataSource>(OneStreamContext::fromRegistry(limits)); }, kOneStreamInstance);
    r.registerFactory<SeriesDataSource>(
        [limits] { return std::make_shared<OneStreamSeriesDataSource>(OneStreamContext::fromRegistry(limits)); }, kOneStreamInstance);
    const TmdbApi api = TmdbApi::fromSettings(build);
    r.registerFactory<MovieDataSource>([api] { return std::make_shared<TmdbMovieDataSource>(api); }, kTmdbInstance);
    r.registerFactory<SeriesDataSource>([api] { return std::make_shared<TmdbSeriesDataSource>(api); }, kTmdbInstance);
    r.registerFactory<CatchupUrlBuilder>([] { return std::make_shared<ProviderCatchupUrlBuilder>(serviceLocator().get<PlaylistService>()); });
    r.registerFactory<StreamUrlBuilder>([] { return std::make_shared<OneStreamStreamUrlBuilder>(serviceLocator().get<PlaylistService>()); }, kOneStreamInstance);
    r.registerFactory<StreamUrlBuilder>([] { return std::make_shared<XtreamStreamUrlBuilder>(serviceLocator().get<PlaylistService>()); }, kXtreamInstance);
    r.registerFactory<EpgGuideService>([limits] { return std::make_shared<EpgGuideServiceImpl>(limits); });
    auto watch = std::make_shared<WatchEpgWorker>(isMainWorker);
    r.registerInstance<WatchEpgWorker>(watch);
    r.registerInstance<NowPlayingCache>(watch->cache());
    if (!isMainWorker) return;
    // Tokens of deleted playlists go with them; the playlists are followed once registration is done.
    auto janitor = std::make_shared<OneStreamTokenJanitor>();
    r.registerInstance<OneStreamTokenJanitor>(janitor);
    QTimer::singleShot(0, janitor.get(), [janitor = std::weak_ptr(janitor)] {
        auto alive = janitor.lock();
        if (alive && serviceLocator().isRegistered<PlaylistService>())
            alive->watch(serviceLocator().get<PlaylistService>()->watchAll());
    });
}

} // namespace vireo
