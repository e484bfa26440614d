#pragma once

#include "core/records/content.h"
#include "core/records/epg.h"

namespace vireo {

// Whether a programme of a channel can be replayed from the provider's archive at nowMs: it has
// ended, and its start lies strictly inside the channel's archive window.
bool isCatchupAvailable(const EpgProgram& programme, const Channel& channel, qint64 nowMs);

} // namespace vireo
