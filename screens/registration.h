#pragma once

#include "core/prefs/preferencesstore.h"

#include <functional>
#include <memory>

namespace vireo {

class ServiceLocator;
class HomeStateImpl;

// The screens' entries in the worker's registry: the home preferences over the given store and
// the home state, both lazy singletons. homeMade, when given, sees the home state once made.
void registerScreenServices(ServiceLocator& registry, std::shared_ptr<PreferencesStore> preferences,
                            std::function<void(HomeStateImpl*)> homeMade = {});

} // namespace vireo
