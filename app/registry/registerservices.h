#pragma once

#include "core/buildsettings.h"
#include "core/prefs/preferencesstore.h"
#include "core/registry/servicelocator.h"

#include <QFuture>
#include <functional>
#include <memory>

namespace vireo {

// What the registry's makers are built from.
struct ServicesDeps {
    // Obtained once, at the start of registerServices.
    std::function<std::shared_ptr<PreferencesStore>()> preferences;
    BuildSettings build;

    // The application's own: the default preferences store and the build's settings.
    static ServicesDeps forApp();
};

// Fills the calling worker's registry; called once per worker, with true in the main worker.
// Fails when the preferences store cannot be obtained or an entry cannot be registered.
QFuture<void> registerServices(bool isMainWorker, ServicesDeps deps = ServicesDeps::forApp());

// The entries: each subsystem's own registration, in turn, and what the application gives the others.
struct ServiceEntriesDeps {
    std::shared_ptr<PreferencesStore> preferences;
    BuildSettings build;
};
void registerServiceEntries(ServiceLocator& registry, const ServiceEntriesDeps& deps, bool isMainWorker);

} // namespace vireo
