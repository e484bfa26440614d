#pragma once

#include "core/buildsettings.h"
#include "core/registry/servicelocator.h"

namespace vireo {

// The movie and series repositories and services, and the movie-database clients under "tmdb"
// (on the build's hosts and key), as factories in the worker's registry.
void registerVodServices(ServiceLocator& registry, const BuildSettings& build);

} // namespace vireo
