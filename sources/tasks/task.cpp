/*
 * Makes the two kinds of task and writes tasks and their states as text. A task prints its common
 * part before its own field; a state prints its status, then its task.
 */
#include "sources/tasks/task.h"

#include "core/textform.h"

namespace vireo {

// 3'725'000'042 µs gives 1 hour, 62 % 60 = 2 minutes, 3725 % 60 = 5 seconds and 42 µs:
// "1:02:05.000042". Hours are neither padded nor wrapped into days.
QString delayText(std::chrono::microseconds delay) {
    qint64 us = delay.count();
    const bool negative = us < 0;
    // The sign is printed once, in front: division and remainder of a negative count would put a
    // minus in several fields.
    if (negative) us = -us;
    const qint64 hours = us / 3'600'000'000LL;
    const qint64 minutes = us / 60'000'000LL % 60;
    const qint64 seconds = us / 1'000'000LL % 60;
    const qint64 micros = us % 1'000'000LL;
    return QStringLiteral("%1%2:%3:%4.%5")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(micros, 6, 10, QLatin1Char('0'));
}

QString Task::toString() const {
    return TextForm(u"Task").field(u"id", id).raw(u"initialDelay", delayText(initialDelay)).done();
}

RefreshPlaylist RefreshPlaylist::of(const QString& playlistId, std::chrono::microseconds delay) {
    RefreshPlaylist task;
    task.id = playlistId;
    task.initialDelay = delay;
    task.playlistId = playlistId;
    return task;
}

QString RefreshPlaylist::toString() const {
    return Task::toString() + QLatin1Char(' ') + TextForm(u"RefreshPlaylist").field(u"playlistId", playlistId).done();
}

RefreshEpg RefreshEpg::of(const QString& sourceId, std::chrono::microseconds delay) {
    RefreshEpg task;
    task.id = sourceId;
    task.initialDelay = delay;
    task.sourceId = sourceId;
    return task;
}

QString RefreshEpg::toString() const {
    return Task::toString() + QStringLiteral(", ") + TextForm(u"RefreshEpg").field(u"sourceId", sourceId).done();
}

// The spelled-out return type keeps this a reference into the variant instead of a sliced copy, so
// it is valid only while that variant lives unchanged.
const Task& taskBase(const AnyTask& task) {
    return std::visit([](const auto& t) -> const Task& { return t; }, task);
}

QString Failed::toString() const { return TextForm(u"Failed").raw(u"reason", reason.toString()).done(); }

QString TaskState::toString() const {
    return TextForm(u"TaskState").field(u"status", status).field(u"task", task).done();
}

} // namespace vireo
