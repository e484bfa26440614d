#pragma once

namespace vireo {

class ServiceLocator;

// The cloud's entries in the worker's registry: the sign-in state (a lazy singleton) and the sync
// service (a factory over it).
void registerCloudServices(ServiceLocator& registry);

} // namespace vireo
