#include "app/registry/registerservices.h"

#include "cloud/auth/nocloudauthservice.h"
#include "cloud/sync/nocloudsyncservice.h"
#include "core/store/realmholder.h"
#include "screens/home/homepreferences.h"
#include "screens/home/homestateimpl.h"

#include <QFuture>

namespace vireo {

ServicesSetup ServicesSetup::forApp() {
    return ServicesSetup{&PreferencesStore::openDefault, BuildSettings::fromBuild()};
}

void registerServiceEntries(ServiceLocator& r, const ServicesContext& c) {
    r.registerLazySingleton<HomePreferences>([p = c.preferences] { return std::make_shared<HomePreferences>(p); });
    r.registerLazySingleton<HomeState>([] { return std::make_shared<HomeStateImpl>(); });
    r.registerFactory<SyncService>([] { return std::make_shared<NoCloudSyncService>(serviceLocator().get<AuthService>()); });
    r.registerLazySingleton<AuthService>([] { return std::make_shared<NoCloudAuthService>(); });
    r.registerLazySingleton<RealmHolder>([] { auto holder = std::make_shared<RealmHolder>(); holder->open(); return holder; });
}

QFuture<void> registerServices(bool isMainWorker, ServicesSetup setup) {
    Q_UNUSED(isMainWorker); // the task worker, started only in the main worker, comes with its client
    try {
        ServicesContext context{setup.preferences(), setup.build};
        registerServiceEntries(serviceLocator(), context);
    } catch (...) {
        return QtFuture::makeExceptionalFuture(std::current_exception());
    }
    return QtFuture::makeReadyFuture();
}

} // namespace vireo
