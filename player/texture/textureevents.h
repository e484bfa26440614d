#pragma once

#include "core/result.h"
#include "player/controller/playerstate.h"

#include <QVariant>

namespace vireo {

// The state carried by one event map of the native player; a missing key or a value of
// another type is a Failure naming it.
Result<PlayerControllerState> stateFromTextureEvent(const QVariant& event);

} // namespace vireo
