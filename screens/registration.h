#pragma once

#include "core/prefs/preferencesstore.h"

#include <memory>

namespace vireo {

class ServiceLocator;

// The screens' entries in the worker's registry: the home preferences over the given store and
// the home state, both lazy singletons.
void registerScreenServices(ServiceLocator& registry, std::shared_ptr<PreferencesStore> preferences);

} // namespace vireo
