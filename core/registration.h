#pragma once

namespace vireo {

class ServiceLocator;

// The catalogue's entries in the worker's registry: the holder of the worker's data store (a lazy
// singleton, opened when it is made) and, as factories, the playlist, guide-source, category,
// channel, movie and series repositories and services, each made with what it needs from the
// registry. They take from the other subsystems' entries: HomeState, SyncService, GuideTexts,
// NowPlayingCache and the provider clients.
void registerCatalogueServices(ServiceLocator& registry);

} // namespace vireo
