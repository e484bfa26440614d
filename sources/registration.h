#pragma once

#include "core/buildsettings.h"
#include "sources/tasks/taskmanagerclient.h"
#include "sources/tasks/taskworker.h"

namespace vireo {

class ServiceLocator;

// The content sources' entries in the worker's registry: the Xtream codes clients under "xtream",
// the 1-Stream clients under "oneStream", the movie-database clients under "tmdb" (on the build's
// hosts and key), the stream and catch-up address builders, the guide service and, as one
// instance, the now-playing worker with its cache (whose refresher thread runs only in the main
// worker). The main worker also gets the janitor of the 1-Stream tokens.
void registerSourceServices(ServiceLocator& registry, const BuildSettings& build, bool isMainWorker);

// What the task worker's tasks run with, from its filled registry.
TaskDeps taskDepsFrom(ServiceLocator& registry);
// What the task manager of the main worker acts with, from its registry (filled later: each is
// checked at its first use).
TaskManagerClient::Deps taskManagerDepsFrom(ServiceLocator& registry);

} // namespace vireo
