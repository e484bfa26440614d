#pragma once

#include "player/livetv/livetvprovider.h"

#include <memory>

namespace vireo {

class ServiceLocator;

// The live-TV section of the home frame over the application's player: the current playlist and
// the channel picked on the home screen come from the home state; a channel opens in the live
// player page, a programme of the past in the catch-up player page.
LiveTvSetup homeLiveTvSetup(std::shared_ptr<PlayerController> player, ServiceLocator& registry);

// Registers what the home frame's views read from the registry beyond the root's objects (the
// live-TV section's provider); after AppRoot::install, before the first view of the frame.
void installHomeFrame(std::shared_ptr<PlayerController> player, ServiceLocator& registry);

} // namespace vireo
