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

} // namespace vireo
