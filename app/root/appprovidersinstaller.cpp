#include "app/root/appprovidersinstaller.h"

#include "app/root/appproviders.h"
#include "player/controller/playercontroller.h"

namespace vireo {

void AppProvidersInstaller::componentComplete() {
    // Providers set up by the caller (tests) are kept.
    if (!AppProviders::appInstance()) {
        AppProviders::Setup setup = AppProviders::forApp();
        setup.playerController = qobject_cast<PlayerController*>(m_playerController.data());
        AppProviders::install(std::move(setup));
    }
    m_installed = true;
    emit installedChanged();
}

} // namespace vireo
