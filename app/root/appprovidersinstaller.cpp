#include "app/root/appprovidersinstaller.h"

#include "app/root/appproviders.h"

namespace vireo {

void AppProvidersInstaller::componentComplete() {
    // Providers set up by the caller (tests) are kept.
    if (!AppProviders::appInstance()) AppProviders::install(AppProviders::forApp());
    m_installed = true;
    emit installedChanged();
}

} // namespace vireo
