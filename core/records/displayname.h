#pragma once

#include "core/records/content.h"

namespace vireo {

// The name a screen shows for a movie, series or episode: the title when present and not empty,
// else the raw name (empty when there is none).
inline QString displayName(const ContentName& name) { return name.title && !name.title->isEmpty() ? *name.title : name.raw; }

} // namespace vireo
