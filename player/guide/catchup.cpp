/*
 * Decides from times alone whether a programme can be replayed.
 */
#include "player/guide/catchup.h"

namespace vireo {

bool isCatchupAvailable(const EpgProgram& programme, const Channel& channel, qint64 nowMs) {
    const qint64 window = channel.replayDuration.count();
    if (window <= 0) return false;
    // With a window of 1000 at 5000, a start of 4000 is already too old.
    if (programme.start <= nowMs - window) return false;
    return programme.end < nowMs;
}

} // namespace vireo
