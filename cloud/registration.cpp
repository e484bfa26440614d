#include "cloud/registration.h"

#include "cloud/auth/authserviceimpl.h"
#include "cloud/auth/googlesignin.h"
#include "cloud/auth/nocloudauthservice.h"
#include "cloud/sync/nocloudsyncservice.h"
#include "cloud/sync/syncserviceimpl.h"
#include "core/registry/servicelocator.h"
#include "sources/onestream/secretstore.h"

#include <QMutex>

namespace vireo {

bool cloudConfigured(const BuildSettings& build) {
    return !build.cloud.apiKey.trimmed().isEmpty() && !build.syncHost.trimmed().isEmpty();
}

namespace {
std::shared_ptr<AuthService> processAuthService(const BuildSettings& build, const CloudPlatform& platform) {
    static QMutex mutex;
    static std::shared_ptr<AuthService> shared;
    QMutexLocker lock(&mutex);
    if (shared) return shared;
    if (!cloudConfigured(build)) {
        shared = std::make_shared<NoCloudAuthService>();
        return shared;
    }
    std::shared_ptr<GoogleSignIn> google;
    const GoogleOAuthSetup oauth{build.googleOAuthClientId, build.googleOAuthClientSecret};
    if (oauth.isConfigured()) google = std::make_shared<DesktopGoogleSignIn>(oauth, platform.browser);
    auto secrets = platform.secrets ? platform.secrets() : makeSecretStore(QStringLiteral("Vireo"));
    shared = std::make_shared<AuthServiceImpl>(FirebaseEndpoints::fromSettings(build), secrets, google,
                                               AppleSignInSetup{SyncApi::fromSettings(build).base, platform.browser});
    return shared;
}
} // namespace

void registerCloudServices(ServiceLocator& r, const BuildSettings& build, CloudPlatform platform) {
    r.registerLazySingleton<AuthService>([build, platform] { return processAuthService(build, platform); });
    if (!cloudConfigured(build)) {
        r.registerFactory<SyncService>([] { return std::make_shared<NoCloudSyncService>(serviceLocator().get<AuthService>()); });
        return;
    }
    const DeviceIdentity device = DeviceIdentity::system(platform.appVersion);
    r.registerFactory<SyncService>([build, device] {
        return std::make_shared<SyncServiceImpl>(
            SyncContext{SyncApi::fromSettings(build), serviceLocator().get<AuthService>(), device, std::nullopt});
    });
}

} // namespace vireo
