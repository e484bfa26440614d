#pragma once

#include "core/buildsettings.h"

#include <QString>
#include <functional>
#include <memory>

namespace vireo {

class ServiceLocator;
class SecretStore;
class UrlLauncher;

// What the cloud clients take from the platform.
struct CloudPlatform {
    std::shared_ptr<UrlLauncher> browser;
    QString appVersion;
    // Made at the first sign-in state lookup; the keyring by default.
    std::function<std::shared_ptr<SecretStore>()> secrets;
};

// Whether the build can reach the cloud: a project key and a sync host.
bool cloudConfigured(const BuildSettings& build);

// The cloud's entries in the worker's registry: AuthService (one object for the whole process,
// shared by every worker's registry) and SyncService (a new object per lookup). The real clients
// when the build has its cloud settings, else the signed-out ones that send nothing.
void registerCloudServices(ServiceLocator& registry, const BuildSettings& build = {}, CloudPlatform platform = {});

} // namespace vireo
