/*
 * Chooses between the real cloud clients and the ones that stay signed out, and puts the choice in
 * a worker's registry. Each registry has its own lazy AuthService entry, but they all end in
 * processAuthService(), which keeps one object behind a mutex. The sync objects are built around
 * that object at lookup time.
 */
#include "cloud/registration.h"

#include "cloud/auth/authserviceimpl.h"
#include "cloud/auth/googlesignin.h"
#include "cloud/auth/nocloudauthservice.h"
#include "cloud/sync/nocloudsyncservice.h"
#include "cloud/sync/syncserviceimpl.h"
#include "core/home/homestate.h"
#include "core/playlists/playlistservice.h"
#include "core/registry/servicelocator.h"
#include "sources/tasks/taskmanager.h"
#include "sources/onestream/secretstore.h"

#include <QMutex>

namespace vireo {

bool cloudConfigured(const BuildSettings& build) {
    // Blanks count as missing: a key of two spaces trims to empty and the answer is false.
    return !build.cloud.apiKey.trimmed().isEmpty() && !build.syncHost.trimmed().isEmpty();
}

namespace {
// The first call decides: its settings and platform build the object, and later calls get that
// object whatever they pass. The lock is held through the construction, so two workers asking at
// once cannot build two.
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
    // Without OAuth settings google stays null and the service is still built.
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
        r.registerFactory<SyncService>([&r] { return std::make_shared<NoCloudSyncService>(r.get<AuthService>()); });
        return;
    }
    const DeviceIdentity device = DeviceIdentity::system(platform.appVersion);
    // The entry refers to the registry that holds it, so the registry must outlive every lookup;
    // build and device are copies.
    r.registerFactory<SyncService>([&r, build, device] {
        SyncDeps deps{SyncApi::fromSettings(build), r.get<AuthService>(), device, std::nullopt};
        deps.playlists = r.lazy<PlaylistService>();
        // Only the interface thread runs from the cloud, and only its registry has the task manager.
        deps.tasks = r.deferred<TaskManager>();
        deps.home = r.lazy<HomeState>();
        return std::make_shared<SyncServiceImpl>(std::move(deps));
    });
}

} // namespace vireo
