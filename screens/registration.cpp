/*
 * Registers how the home preferences and the home state are made, without making either yet. The
 * first request for the home state pulls its services, the preferences among them, from the same
 * registry.
 */
#include "screens/registration.h"

#include "core/registry/servicelocator.h"
#include "screens/home/homepreferences.h"
#include "screens/home/homestateimpl.h"

namespace vireo {

namespace {
// Every one is required: a missing registration stops the start, naming the type.
HomeStateImpl::Deps homeStateDeps(ServiceLocator& r) {
    return HomeStateImpl::Deps{r.get<PlaylistService>(), r.get<CategoryService>(), r.get<ChannelService>(), r.get<MovieService>(),
                             r.get<SeriesService>(), r.get<HomePreferences>(), r.get<AuthService>(), {}};
}
} // namespace

void registerScreenServices(ServiceLocator& r, std::shared_ptr<PreferencesStore> preferences,
                            std::function<void(HomeStateImpl*)> homeMade) {
    r.registerLazySingleton<HomePreferences>([p = std::move(preferences)] { return std::make_shared<HomePreferences>(p); });
    // The registry is captured by reference and must outlive this function. homeMade runs before
    // the home state is returned, so it should use the pointer it is given.
    r.registerLazySingleton<HomeState>([&r, homeMade = std::move(homeMade)] {
        auto home = std::make_shared<HomeStateImpl>(homeStateDeps(r));
        if (homeMade) homeMade(home.get());
        return home;
    });
}

} // namespace vireo
