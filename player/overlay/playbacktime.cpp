/*
 * Turns playing times into label text and a slider fraction, working on whole units cut toward
 * zero.
 */
#include "player/overlay/playbacktime.h"

#include <algorithm>

namespace vireo {

QString formatPlaybackTime(Micros time) {
    const qint64 seconds = std::max<qint64>(0, std::chrono::duration_cast<std::chrono::seconds>(time).count());
    const qint64 hours = seconds / 3600;
    auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    QString text = hours > 0 ? two(hours) + QLatin1Char(':') : QString();
    // For 3723 s this gives 3723 / 60 % 60 = 2 minutes and 3723 % 60 = 3 seconds after the hour.
    return text + two(seconds / 60 % 60) + QLatin1Char(':') + two(seconds % 60);
}

double playbackProgress(Micros position, Micros duration) {
    using std::chrono::milliseconds;
    const qint64 pos = std::chrono::duration_cast<milliseconds>(position).count();
    // The floor of 1 keeps the division defined while the duration is still zero.
    const qint64 dur = std::max<qint64>(1, std::chrono::duration_cast<milliseconds>(duration).count());
    return std::clamp(double(pos) / double(dur), 0.0, 1.0);
}

} // namespace vireo
