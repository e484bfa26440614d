#pragma once

#include "player/controller/playerstate.h"

#include <QString>

namespace vireo {

// The time labels under the progress slider: hours (two digits, more from 100 hours on) only when
// there are any, then minutes and seconds; 0 gives "00:00", 75 s "01:15", 3723 s "01:02:03".
QString formatPlaybackTime(Micros time);

// The slider position of a playing position: whole milliseconds over whole milliseconds (a
// duration below 1 ms counts as 1 ms), limited to 0 to 1.
double playbackProgress(Micros position, Micros duration);

} // namespace vireo
