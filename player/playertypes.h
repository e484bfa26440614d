#pragma once

#include "player/mpv/mpvvideoitem.h"

#include <QtQml/qqmlregistration.h>

namespace vireo {

// The player's types that QML sees (module Vireo.Player).
struct MpvVideoItemForeign {
    Q_GADGET
    QML_FOREIGN(vireo::MpvVideoItem)
    QML_NAMED_ELEMENT(MpvVideoItem)
};

// The players, as the picture's item and the view models hand them on.
struct PlayerControllerForeign {
    Q_GADGET
    QML_FOREIGN(vireo::PlayerController)
    QML_ANONYMOUS
};
struct MpvPlayerControllerForeign {
    Q_GADGET
    QML_FOREIGN(vireo::MpvPlayerController)
    QML_ANONYMOUS
};

} // namespace vireo
