#include "screens/registration.h"

#include "core/registry/servicelocator.h"
#include "screens/home/homepreferences.h"
#include "screens/home/homestateimpl.h"

namespace vireo {

namespace {
HomeStateServices homeStateServices(ServiceLocator& r) {
    // A registry without the catalogue (a view tested on its own) gets a home state whose lists
    // stay empty.
    auto take = [&r]<typename T>(std::shared_ptr<T>& into) {
        if (r.isRegistered<T>()) into = r.get<T>();
    };
    HomeStateServices s;
    take(s.preferences);
    take(s.series);
    take(s.movies);
    take(s.channels);
    take(s.categories);
    take(s.playlists);
    take(s.auth);
    return s;
}
} // namespace

void registerScreenServices(ServiceLocator& r, std::shared_ptr<PreferencesStore> preferences,
                            std::function<void(HomeStateImpl*)> homeMade) {
    r.registerLazySingleton<HomePreferences>([p = std::move(preferences)] { return std::make_shared<HomePreferences>(p); });
    r.registerLazySingleton<HomeState>([&r, homeMade = std::move(homeMade)] {
        auto home = std::make_shared<HomeStateImpl>(homeStateServices(r));
        if (homeMade) homeMade(home.get());
        return home;
    });
}

} // namespace vireo
