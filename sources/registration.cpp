#include "sources/registration.h"

#include "core/channels/nowplayingcache.h"
#include "core/log.h"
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
    r.registerFactory<AccountDataSource>([] { return std::make_shared<XtreamAccountDataSource>(); }, kXtreamInstance);
    r.registerFactory<CategoryDataSource>([] { return std::make_shared<XtreamCategoryDataSource>(); }, kXtreamInstance);
    r.registerFactory<ChannelDataSource>([] { return std::make_shared<XtreamChannelDataSource>(); }, kXtreamInstance);
    r.registerFactory<MovieDataSource>([] { return std::make_shared<XtreamMovieDataSource>(); }, kXtreamInstance);
    r.registerFactory<SeriesDataSource>([] { return std::make_shared<XtreamSeriesDataSource>(); }, kXtreamInstance);
    r.registerFactory<AccountDataSource>([] { return std::make_shared<OneStreamAccountDataSource>(); }, kOneStreamInstance);
    r.registerFactory<CategoryDataSource>(
        [] { return std::make_shared<OneStreamCategoryDataSource>(OneStreamContext::fromRegistry()); }, kOneStreamInstance);
    r.registerFactory<ChannelDataSource>(
        [] { return std::make_shared<OneStreamChannelDataSource>(OneStreamContext::fromRegistry()); }, kOneStreamInstance);
    r.registerFactory<MovieDataSource>(
        [] { return std::make_shared<OneStreamMovieDataSource>(OneStreamContext::fromRegistry()); }, kOneStreamInstance);
    r.registerFactory<SeriesDataSource>(
        [] { return std::make_shared<OneStreamSeriesDataSource>(OneStreamContext::fromRegistry()); }, kOneStreamInstance);
    const TmdbApi api = TmdbApi::fromSettings(build);
    r.registerFactory<MovieDataSource>([api] { return std::make_shared<TmdbMovieDataSource>(api); }, kTmdbInstance);
    r.registerFactory<SeriesDataSource>([api] { return std::make_shared<TmdbSeriesDataSource>(api); }, kTmdbInstance);
    r.registerFactory<CatchupUrlBuilder>([] { return std::make_shared<ProviderCatchupUrlBuilder>(serviceLocator().get<PlaylistService>()); });
    r.registerFactory<StreamUrlBuilder>([] { return std::make_shared<OneStreamStreamUrlBuilder>(serviceLocator().get<PlaylistService>()); }, kOneStreamInstance);
    r.registerFactory<StreamUrlBuilder>([] { return std::make_shared<XtreamStreamUrlBuilder>(serviceLocator().get<PlaylistService>()); }, kXtreamInstance);
    r.registerFactory<EpgGuideService>([] { return std::make_shared<EpgGuideServiceImpl>(); });
    auto watch = std::make_shared<WatchEpgWorker>(isMainWorker);
    r.registerInstance<WatchEpgWorker>(watch);
    r.registerInstance<NowPlayingCache>(watch->cache());
    if (!isMainWorker) return;
    // Said once; the services then ask the movie database nothing and log nothing about it.
    if (!api.isConfigured()) appLogger().info(QString::fromLatin1(kTmdbNotConfigured));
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
