#include "screens/registration.h"

#include "core/registry/servicelocator.h"
#include "screens/home/homepreferences.h"
#include "screens/home/homestateimpl.h"

namespace vireo {

void registerScreenServices(ServiceLocator& r, std::shared_ptr<PreferencesStore> preferences,
                            std::function<void(HomeStateImpl*)> homeMade) {
    r.registerLazySingleton<HomePreferences>([p = std::move(preferences)] { return std::make_shared<HomePreferences>(p); });
    r.registerLazySingleton<HomeState>([homeMade = std::move(homeMade)] {
        auto home = std::make_shared<HomeStateImpl>(HomeStateServices::fromRegistry());
        if (homeMade) homeMade(home.get());
        return home;
    });
}

} // namespace vireo
