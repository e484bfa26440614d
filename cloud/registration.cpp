#include "cloud/registration.h"

#include "cloud/auth/nocloudauthservice.h"
#include "cloud/sync/nocloudsyncservice.h"
#include "core/registry/servicelocator.h"

namespace vireo {

void registerCloudServices(ServiceLocator& r) {
    r.registerFactory<SyncService>([] { return std::make_shared<NoCloudSyncService>(serviceLocator().get<AuthService>()); });
    r.registerLazySingleton<AuthService>([] { return std::make_shared<NoCloudAuthService>(); });
}

} // namespace vireo
