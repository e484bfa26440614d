/*
 * Tells the service locator how to build the repositories, services and data sources for
 * categories, channels and the guide, and gives it two ready-made objects, or three in the main
 * worker. Four of the data sources fetch their context inside the lambda, so
 * OneStreamContext::fromRegistry() runs when such a source is built, not during registration. The
 * step that needs the playlist service is put off to the event loop.
 */
#include "sources/xmltv/registration.h"

#include "core/categories/categoryservice.h"
#include "core/channels/channelservice.h"
#include "core/channels/nowplayingcache.h"
#include "core/registry/servicelocator.h"
#include "sources/nowplaying/watchepgworker.h"
#include "core/playlists/playlistservice.h"
#include "sources/onestream/onestreamdatasources.h"
#include "sources/onestream/tokenjanitor.h"
#include "sources/xmltv/guideservice.h"

#include <QTimer>

namespace vireo {

void registerGuideServices(ServiceLocator& r, bool isMainWorker) {
    r.registerFactory<CategoryRepository>([] { return std::make_shared<RealmCategoryRepository>(); });
    r.registerFactory<CategoryService>([] { return std::make_shared<CategoryServiceImpl>(); });
    r.registerFactory<ChannelRepository>([] { return std::make_shared<RealmChannelRepository>(); });
    r.registerFactory<ChannelService>([] { return std::make_shared<ChannelServiceImpl>(); });
    r.registerFactory<EpgGuideService>([] { return std::make_shared<EpgGuideServiceImpl>(); });
    r.registerFactory<AccountDataSource>([] { return std::make_shared<OneStreamAccountDataSource>(); }, kOneStreamInstance);
    r.registerFactory<CategoryDataSource>(
        [] { return std::make_shared<OneStreamCategoryDataSource>(OneStreamContext::fromRegistry()); }, kOneStreamInstance);
    r.registerFactory<ChannelDataSource>(
        [] { return std::make_shared<OneStreamChannelDataSource>(OneStreamContext::fromRegistry()); }, kOneStreamInstance);
    r.registerFactory<MovieDataSource>(
        [] { return std::make_shared<OneStreamMovieDataSource>(OneStreamContext::fromRegistry()); }, kOneStreamInstance);
    r.registerFactory<SeriesDataSource>(
        [] { return std::make_shared<OneStreamSeriesDataSource>(OneStreamContext::fromRegistry()); }, kOneStreamInstance);
    // The cache registered below belongs to this very worker, so lookups of the two types reach a
    // matching pair.
    auto watch = std::make_shared<WatchEpgWorker>(isMainWorker);
    r.registerInstance<WatchEpgWorker>(watch);
    r.registerInstance<NowPlayingCache>(watch->cache());
    if (!isMainWorker) return;
    // Tokens of deleted playlists go with them; the playlists are followed once registration is done.
    auto janitor = std::make_shared<OneStreamTokenJanitor>();
    r.registerInstance<OneStreamTokenJanitor>(janitor);
    // The timer fires once control is back in the event loop, so a playlist service registered
    // after this call is still found. The weak pointer keeps the waiting call from holding the
    // janitor alive.
    QTimer::singleShot(0, janitor.get(), [janitor = std::weak_ptr(janitor)] {
        auto alive = janitor.lock();
        if (alive && serviceLocator().isRegistered<PlaylistService>())
            alive->watch(serviceLocator().get<PlaylistService>()->watchAll());
    });
}

} // namespace vireo
