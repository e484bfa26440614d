/*
 * Tells the service locator how to build the provider clients, address builders and guide
 * services, and gathers the dependencies of the task code from it. Data sources of one interface
 * are registered side by side under different instance names, which is how a caller chooses the
 * provider. Most entries are factories that look up their own dependencies when they run, so the
 * order of registration matters little among them. The now-playing worker and the token janitor
 * are instead built at once and shared as instances.
 */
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

XtreamDeps xtreamDeps(ServiceLocator& r, const AnswerLimits& limits) {
    return XtreamDeps{r.get<UserAgentSource>(), r.get<PlaylistService>(), limits};
}

// The token cache comes from oneStreamTokenCache() and not from the locator. The playlist lookup
// holds the service itself, so it does not need the locator later.
OneStreamDeps oneStreamDeps(ServiceLocator& r, const AnswerLimits& limits) {
    return OneStreamDeps{oneStreamTokenCache(),
                         [playlists = r.get<PlaylistService>()](const QString& playlistId) { return requirePlaylist(playlists, playlistId); },
                         limits};
}

template <typename T>
std::shared_ptr<TmdbDataSource<T>> tmdbDataSource(ServiceLocator& r, const TmdbApi& api) {
    // The movie or series service is passed as r.lazy, while the playlist service and the
    // repository are fetched at this point.
    return std::make_shared<TmdbDataSource<T>>(
        api, typename TmdbDataSource<T>::Deps{r.get<PlaylistService>(), r.lazy<VodService<T>>(), r.get<VodRepository<T>>()});
}

} // namespace

// The factories hold r by reference and use it whenever they run, so r must outlive them. From
// build they keep only copies (limits and api), so build itself need not live on.
void registerSourceServices(ServiceLocator& r, const BuildSettings& build, bool isMainWorker) {
    const AnswerLimits limits = build.limits;
    // The account clients check new credentials: they need no stored playlist.
    r.registerFactory<AccountDataSource>(
        [&r, limits] { return std::make_shared<XtreamAccountDataSource>(XtreamDeps{r.get<UserAgentSource>(), nullptr, limits}); },
        kXtreamInstance);
    r.registerFactory<CategoryDataSource>([&r, limits] { return std::make_shared<XtreamCategoryDataSource>(xtreamDeps(r, limits)); }, kXtreamInstance);
    r.registerFactory<ChannelDataSource>([&r, limits] { return std::make_shared<XtreamChannelDataSource>(xtreamDeps(r, limits)); }, kXtreamInstance);
    r.registerFactory<MovieDataSource>([&r, limits] { return std::make_shared<XtreamMovieDataSource>(xtreamDeps(r, limits)); }, kXtreamInstance);
    r.registerFactory<SeriesDataSource>([&r, limits] { return std::make_shared<XtreamSeriesDataSource>(xtreamDeps(r, limits)); }, kXtreamInstance);
    // Takes the limits alone, without the token cache and playlist lookup that the other OneStream
    // sources get.
    r.registerFactory<AccountDataSource>([limits] { return std::make_shared<OneStreamAccountDataSource>(limits); }, kOneStreamInstance);
    r.registerFactory<CategoryDataSource>([&r, limits] { return std::make_shared<OneStreamCategoryDataSource>(oneStreamDeps(r, limits)); }, kOneStreamInstance);
    r.registerFactory<ChannelDataSource>([&r, limits] { return std::make_shared<OneStreamChannelDataSource>(oneStreamDeps(r, limits)); }, kOneStreamInstance);
    r.registerFactory<MovieDataSource>([&r, limits] { return std::make_shared<OneStreamMovieDataSource>(oneStreamDeps(r, limits)); }, kOneStreamInstance);
    r.registerFactory<SeriesDataSource>([&r, limits] { return std::make_shared<OneStreamSeriesDataSource>(oneStreamDeps(r, limits)); }, kOneStreamInstance);
    const TmdbApi api = TmdbApi::fromSettings(build);
    r.registerFactory<MovieDataSource>([&r, api] { return tmdbDataSource<Movie>(r, api); }, kTmdbInstance);
    r.registerFactory<SeriesDataSource>([&r, api] { return tmdbDataSource<Series>(r, api); }, kTmdbInstance);
    // Registered without an instance name, so one builder answers for catch-up addresses, unlike
    // the stream address builders below, which are chosen by provider.
    r.registerFactory<CatchupUrlBuilder>([&r] { return std::make_shared<ProviderCatchupUrlBuilder>(r.get<PlaylistService>()); });
    r.registerFactory<StreamUrlBuilder>([&r] { return std::make_shared<OneStreamStreamUrlBuilder>(r.get<PlaylistService>()); }, kOneStreamInstance);
    r.registerFactory<StreamUrlBuilder>([&r] { return std::make_shared<XtreamStreamUrlBuilder>(r.get<PlaylistService>()); }, kXtreamInstance);
    r.registerFactory<EpgGuideService>([&r, limits] {
        return std::make_shared<EpgGuideServiceImpl>(
            EpgGuideServiceImpl::Deps{r.get<PlaylistService>(), r.get<EpgRepository>(), r.get<UserAgentSource>(), limits});
    });
    // Built here and not in a factory because the cache registered next belongs to this very
    // worker; a second worker would bring a cache of its own.
    auto watch = std::make_shared<WatchEpgWorker>(isMainWorker);
    r.registerInstance<WatchEpgWorker>(watch);
    r.registerInstance<NowPlayingCache>(watch->cache());
    // Other workers stop here, with the services above registered but no janitor and no log line
    // about the movie database.
    if (!isMainWorker) return;
    // Said once; the services then ask the movie database nothing and log nothing about it.
    if (!api.isConfigured()) appLogger().info(QString::fromLatin1(kTmdbNotConfigured));
    // Tokens of deleted playlists go with them; the playlists are followed once registration is done.
    auto janitor = std::make_shared<OneStreamTokenJanitor>();
    r.registerInstance<OneStreamTokenJanitor>(janitor);
    // A zero timer fires from the event loop, after this function has returned, so the playlist
    // service may still be registered in the meantime. The thread must therefore run an event
    // loop. With the janitor as context, the call is dropped if the janitor is destroyed first;
    // the weak pointer avoids keeping it alive just for the timer, and the lock holds it during
    // the call.
    QTimer::singleShot(0, janitor.get(), [&r, janitor = std::weak_ptr(janitor)] {
        auto alive = janitor.lock();
        if (!alive) return;
        // This runs inside the event loop, where no caller could take the error, so it is logged
        // here. The application then goes on without following the playlists.
        try {
            alive->watch(r.get<PlaylistService>()->watchAll());
        } catch (const AppError& error) {
            appLogger().error(error.toString());
        }
    });
}

// Fetches every service right away, so all of them must be registered before the call. The braces
// fill the fields by position: a change in the order of fields in either struct has to be repeated
// here.
TaskDeps taskDepsFrom(ServiceLocator& r) {
    PlaylistImportDeps import{r.get<PlaylistService>(), r.get<CategoryService>(), r.get<ChannelService>(),
                              r.get<VodService<Movie>>(), r.get<SeriesService>()};
    return TaskDeps{std::move(import), r.get<EpgService>(), r.get<EpgGuideService>()};
}

// Asks for deferred handles where taskDepsFrom fetches the services themselves. These are filled
// by position too.
TaskManagerClient::Deps taskManagerDepsFrom(ServiceLocator& r) {
    return TaskManagerClient::Deps{r.deferred<HomeState>(), r.deferred<WatchEpgWorker>(), r.deferred<PlaylistRepository>(),
                                   r.deferred<PlaylistService>()};
}

} // namespace vireo
