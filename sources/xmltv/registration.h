#pragma once

namespace vireo {

class ServiceLocator;

// Registers the category and channel repositories and services, the 1-Stream clients under
// "oneStream", the guide service and, as one instance, the now-playing worker with its cache
// (whose refresher thread runs only in the main worker).
void registerGuideServices(ServiceLocator& registry, bool isMainWorker);

} // namespace vireo
