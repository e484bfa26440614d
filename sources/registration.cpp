#include "sources/registration.h"

#include "core/categories/categoryservice.h"
#include "core/channels/channelservice.h"
#include "core/channels/nowplayingcache.h"
#include "core/epg/epgservice.h"
#include "core/home/homestate.h"
#include "core/log.h"
#include "core/playlists/playlistservice.h"
#include "core/registry/servicelocator.h"
#include "core/vod/vodservice.h"
#include "sources/addresses/catchupurlbuilder.h"
#include "sources/addresses/streamurlbuilder.h"
#include "sources/nowplaying/watchepgworker.h"
#include "sources/onestream/onestreamdatasources.h"
#include "sources/onestream/onestreamtokenjanitor.h"
#include "sources/providers/useragentsource.h"
#include "sources/tmdb/tmdbdatasource.h"
#include "sources/xmltv/epgguideservice.h"
#include "sources/xtream/xtreamdatasources.h"

#include <QTimer>

namespace vireo {

namespace {

XtreamDeps xtreamDeps(ServiceLocator& r) { return XtreamDeps{r.get<UserAgentSource>(), r.get<PlaylistService>()}; }

OneStreamDeps oneStreamDeps(ServiceLocator& r) {
    return OneStreamDeps{oneStreamTokenCache(), [playlists = r.get<PlaylistService>()](const QString& playlistId) {
                             return requirePlaylist(playlists, playlistId);
                         }};
}

template <typename T>
std::shared_ptr<TmdbDataSource<T>> tmdbDataSource(ServiceLocator& r, const TmdbApi& api) {
    return std::make_shared<TmdbDataSource<T>>(
        api, typename TmdbDataSource<T>::Deps{r.get<PlaylistService>(), r.lazy<VodService<T>>(), r.get<VodRepository<T>>()});
}

} // namespace

void registerSourceServices(ServiceLocator& r, const BuildSettings& build, bool isMainWorker) {
    // The account clients check new credentials: they need no stored playlist.
    r.registerFactory<AccountDataSource>([&r] { return std::make_shared<XtreamAccountDataSource>(XtreamDeps{r.get<UserAgentSource>(), nullptr}); },
                                         kXtreamInstance);
    r.registerFactory<CategoryDataSource>([&r] { return std::make_shared<XtreamCategoryDataSource>(xtreamDeps(r)); }, kXtreamInstance);
    r.registerFactory<ChannelDataSource>([&r] { return std::make_shared<XtreamChannelDataSource>(xtreamDeps(r)); }, kXtreamInstance);
    r.registerFactory<MovieDataSource>([&r] { return std::make_shared<XtreamMovieDataSource>(xtreamDeps(r)); }, kXtreamInstance);
    r.registerFactory<SeriesDataSource>([&r] { return std::make_shared<XtreamSeriesDataSource>(xtreamDeps(r)); }, kXtreamInstance);
    r.registerFactory<AccountDataSource>([] { return std::make_shared<OneStreamAccountDataSource>(); }, kOneStreamInstance);
    r.registerFactory<CategoryDataSource>([&r] { return std::make_shared<OneStreamCategoryDataSource>(oneStreamDeps(r)); }, kOneStreamInstance);
    r.registerFactory<ChannelDataSource>([&r] { return std::make_shared<OneStreamChannelDataSource>(oneStreamDeps(r)); }, kOneStreamInstance);
    r.registerFactory<MovieDataSource>([&r] { return std::make_shared<OneStreamMovieDataSource>(oneStreamDeps(r)); }, kOneStreamInstance);
    r.registerFactory<SeriesDataSource>([&r] { return std::make_shared<OneStreamSeriesDataSource>(oneStreamDeps(r)); }, kOneStreamInstance);
    const TmdbApi api = TmdbApi::fromSettings(build);
    r.registerFactory<MovieDataSource>([&r, api] { return tmdbDataSource<Movie>(r, api); }, kTmdbInstance);
    r.registerFactory<SeriesDataSource>([&r, api] { return tmdbDataSource<Series>(r, api); }, kTmdbInstance);
    r.registerFactory<CatchupUrlBuilder>([&r] { return std::make_shared<ProviderCatchupUrlBuilder>(r.get<PlaylistService>()); });
    r.registerFactory<StreamUrlBuilder>([&r] { return std::make_shared<OneStreamStreamUrlBuilder>(r.get<PlaylistService>()); }, kOneStreamInstance);
    r.registerFactory<StreamUrlBuilder>([&r] { return std::make_shared<XtreamStreamUrlBuilder>(r.get<PlaylistService>()); }, kXtreamInstance);
    r.registerFactory<EpgGuideService>([&r] {
        return std::make_shared<EpgGuideServiceImpl>(
            EpgGuideServiceImpl::Deps{r.get<PlaylistService>(), r.get<EpgRepository>(), r.get<UserAgentSource>()});
    });
    auto watch = std::make_shared<WatchEpgWorker>(isMainWorker);
    r.registerInstance<WatchEpgWorker>(watch);
    r.registerInstance<NowPlayingCache>(watch->cache());
    if (!isMainWorker) return;
    // Tokens of deleted playlists go with them; the playlists are followed once registration is done.
    auto janitor = std::make_shared<OneStreamTokenJanitor>();
    r.registerInstance<OneStreamTokenJanitor>(janitor);
    QTimer::singleShot(0, janitor.get(), [&r, janitor = std::weak_ptr(janitor)] {
        auto alive = janitor.lock();
        if (!alive) return;
        try {
            alive->watch(r.get<PlaylistService>()->watchAll());
        } catch (const AppError& error) {
            appLogger().error(error.toString());
        }
    });
}

TaskDeps taskDepsFrom(ServiceLocator& r) {
    PlaylistImportDeps import{r.get<PlaylistService>(), r.get<CategoryService>(), r.get<ChannelService>(),
                              r.get<VodService<Movie>>(), r.get<SeriesService>()};
    return TaskDeps{std::move(import), r.get<EpgService>(), r.get<EpgGuideService>()};
}

TaskManagerClient::Deps taskManagerDepsFrom(ServiceLocator& r) {
    return TaskManagerClient::Deps{r.deferred<HomeState>(), r.deferred<WatchEpgWorker>(), r.deferred<PlaylistRepository>(),
                                   r.deferred<PlaylistService>()};
}

} // namespace vireo
