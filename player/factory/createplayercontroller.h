#pragma once

#include "core/result.h"
#include "player/controller/playercontroller.h"
#include "player/mpv/mpvengine.h"

#include <QFuture>

namespace vireo {

class PlayerPreferences;
class BinaryMessenger;

// What the back-ends need besides the user agent.
struct PlayerEnvironment {
    PlayerPreferences* preferences = nullptr;
    // The messenger of the method channel "player" (texture back-end).
    BinaryMessenger* messenger = nullptr;
    MpvEngineOptions mpvOptions;
};

// Makes the one player of the process; completes once the back-end is up.
// The caller owns the controller.
QFuture<Result<PlayerController*>> createPlayerController(PlayerType type, const QString& userAgent,
                                                          const PlayerEnvironment& environment);

} // namespace vireo
