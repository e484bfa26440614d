/*
 * Turns player types, fit modes, tracks and whole state snapshots into text, and makes changed
 * copies of a state. The state's text is built from the texts of its parts.
 */
#include "player/controller/playerstate.h"

#include <QStringList>

namespace vireo {

QString toString(PlayerType type) {
    return type == PlayerType::mpv ? QStringLiteral("PlayerType.mpv") : QStringLiteral("PlayerType.exo");
}

QString toString(PlayerFitMode mode) {
    switch (mode) {
    case PlayerFitMode::fit: return QStringLiteral("PlayerFitMode.fit");
    case PlayerFitMode::fill: return QStringLiteral("PlayerFitMode.fill");
    case PlayerFitMode::zoom: return QStringLiteral("PlayerFitMode.zoom");
    }
    // Reached only by a value outside the three enumerators.
    return {};
}

static QString boolText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

QString PlayerTrack::toString() const {
    // All five values go in with one arg() call, so a percent sign followed by a digit in a
    // track's name is not taken for a marker.
    return QStringLiteral("PlayerTrack{id: %1, name: %2, forced: %3, isActive: %4, languageCode: %5}")
        .arg(id, name, boolText(forced), boolText(isActive), languageCode.value_or(QStringLiteral("null")));
}

PlayerControllerState PlayerControllerState::copyWith(std::optional<PlayerFitMode> newFit) const {
    PlayerControllerState copy = *this;
    if (newFit) copy.fit = *newFit;
    return copy;
}

// An empty list reads [], since join() then adds nothing between the brackets.
static QString tracksText(const QList<PlayerTrack>& tracks) {
    QStringList parts;
    for (const auto& t : tracks) parts << t.toString();
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Each arg() call fills the lowest-numbered markers still left, so the calls must follow the order
// of the numbers in the text. The fit needs the vireo:: prefix because this member hides the free
// toString functions.
QString PlayerControllerState::toString() const {
    return QStringLiteral("PlayerControllerState{isBuffering: %1, isPlaying: %2, isPlaybackDone: %3, "
                          "duration: %4, buffered: %5, position: %6, subtitleTracks: %7, audioTracks: %8, "
                          "playbackSpeed: %9, volume: %10, videoSize: %11 x %12, fit: %13, subtitleText: %14}")
        .arg(boolText(isBuffering), boolText(isPlaying), boolText(isPlaybackDone))
        .arg(duration.count())
        .arg(buffered.count())
        .arg(position.count())
        .arg(tracksText(subtitleTracks), tracksText(audioTracks))
        .arg(playbackSpeed)
        .arg(volume)
        .arg(videoSize.width())
        .arg(videoSize.height())
        .arg(vireo::toString(fit), subtitleText);
}

} // namespace vireo
