/*
 * Wires the catalogue's repositories and services into one registry. Registering only stores
 * makers, so the order of these calls does not matter; what a maker asks for must be registered by
 * the time it runs. Inside a maker, get() builds the dependency at once, while lazy() checks that
 * the entry exists and leaves the making to the first use. The makers and the lazy handles refer
 * to the registry itself, so it has to outlive any first use of a handle.
 */
#include "core/registration.h"

#include "core/categories/categoryservice.h"
#include "core/channels/channelservice.h"
#include "core/channels/nowplayingcache.h"
#include "core/epg/epgprograms.h"
#include "core/epg/epgservice.h"
#include "core/home/homestate.h"
#include "core/playlists/playlistservice.h"
#include "core/registry/servicelocator.h"
#include "core/store/realmholder.h"
#include "core/sync/syncservice.h"
#include "core/vod/vodservice.h"

namespace vireo {

namespace {

// Throws when either client is not registered under its instance name, but makes neither of them
// yet.
template <typename T>
ProviderClients<T> providerClients(ServiceLocator& r) {
    ProviderClients<T> clients;
    clients.insert(kXtreamInstance, r.lazy<T>(kXtreamInstance));
    clients.insert(kOneStreamInstance, r.lazy<T>(kOneStreamInstance));
    return clients;
}

// Shared by movies and series: Impl is the concrete service, T the record type that selects the
// repository and the data sources. The providers start empty and are filled before deps is moved
// into the service.
template <typename Impl, typename T>
std::shared_ptr<Impl> makeVodService(ServiceLocator& r) {
    typename Impl::Deps deps{r.get<VodRepository<T>>(), r.lazy<HomeState>(), r.lazy<SyncService>(), {}};
    deps.providers.insert(Source::oneStream, r.lazy<ContentDataSource<T>>(kOneStreamInstance));
    deps.providers.insert(Source::tmdb, r.lazy<ContentDataSource<T>>(kTmdbInstance));
    deps.providers.insert(Source::xtream, r.lazy<ContentDataSource<T>>(kXtreamInstance));
    return std::make_shared<Impl>(std::move(deps));
}

} // namespace

void registerCatalogueServices(ServiceLocator& r) {
    // The holder is returned only after open(), so one whose open() throws is never stored and the
    // next lookup starts with a new one.
    r.registerLazySingleton<RealmHolder>([] { auto holder = std::make_shared<RealmHolder>(); holder->open(); return holder; });
    // The store is opened at the first use of the lazy handle, not when this maker asks for it.
    r.registerFactory<PlaylistRepository>([&r] { return std::make_shared<RealmPlaylistRepository>(r.lazy<RealmHolder>()); });
    r.registerFactory<PlaylistService>([&r] {
        PlaylistServiceImpl::Deps deps{r.get<PlaylistRepository>(), {}, r.lazy<SyncService>()};
        deps.accounts.insert(ProviderType::oneStream, r.lazy<AccountDataSource>(kOneStreamInstance));
        deps.accounts.insert(ProviderType::xtream, r.lazy<AccountDataSource>(kXtreamInstance));
        return std::make_shared<PlaylistServiceImpl>(std::move(deps));
    });
    r.registerFactory<EpgRepository>([&r] { return std::make_shared<RealmEpgRepository>(r.lazy<RealmHolder>()); });
    r.registerFactory<EpgService>([&r] {
        // These get() calls build a new ChannelService, which in turn builds a CategoryService and
        // the repositories below it. Such a chain must stay free of cycles, since the circular
        // check in lookup() covers lazy singletons, not factories.
        return std::make_shared<EpgSourceServiceImpl>(
            EpgSourceServiceImpl::Deps{r.get<EpgRepository>(), r.get<ChannelService>(), r.get<GuideTexts>()});
    });
    r.registerFactory<CategoryRepository>([] { return std::make_shared<RealmCategoryRepository>(); });
    r.registerFactory<CategoryService>([&r] {
        return std::make_shared<CategoryServiceImpl>(
            CategoryServiceImpl::Deps{r.get<CategoryRepository>(), r.lazy<HomeState>(), providerClients<CategoryDataSource>(r)});
    });
    r.registerFactory<ChannelRepository>([&r] { return std::make_shared<RealmChannelRepository>(std::nullopt, r.get<NowPlayingCache>()); });
    r.registerFactory<ChannelService>([&r] {
        return std::make_shared<ChannelServiceImpl>(ChannelServiceImpl::Deps{r.get<ChannelRepository>(), r.get<CategoryService>(),
                                                                             r.lazy<HomeState>(), r.lazy<SyncService>(),
                                                                             providerClients<ChannelDataSource>(r)});
    });
    r.registerFactory<VodRepository<Movie>>([] { return std::make_shared<RealmMovieRepository>(); });
    r.registerFactory<VodRepository<Series>>([] { return std::make_shared<RealmSeriesRepository>(); });
    r.registerFactory<VodService<Movie>>([&r] { return makeVodService<MovieServiceImpl, Movie>(r); });
    r.registerFactory<VodService<Series>>([&r] { return makeVodService<SeriesServiceImpl, Series>(r); });
    // Entries are keyed by the exact interface type, so SeriesService needs its own beside
    // VodService<Series>; lookups of the two give separate objects.
    r.registerFactory<SeriesService>([&r] { return makeVodService<SeriesServiceImpl, Series>(r); });
}

} // namespace vireo
