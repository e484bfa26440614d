#pragma once

#include <QList>
#include <QMetaType>
#include <QSizeF>
#include <QString>
#include <chrono>
#include <optional>

namespace vireo {

using Micros = std::chrono::microseconds;

// The back-end kind.
enum class PlayerType { mpv, exo };
QString toString(PlayerType type);

// How the picture is fitted into the view; only fit is in use.
enum class PlayerFitMode { fit, fill, zoom };
QString toString(PlayerFitMode mode);

// One audio or subtitle track as the views show it.
struct PlayerTrack {
    QString id;
    QString name;
    bool forced = false;
    bool isActive = false;
    std::optional<QString> languageCode;

    QString toString() const;
    bool operator==(const PlayerTrack&) const = default;
};

// Emitted by the libmpv back-end when the engine reports an error.
struct PlayerError {
    bool operator==(const PlayerError&) const = default;
};

// Immutable snapshot of what the player does.
struct PlayerControllerState {
    bool isBuffering = false;
    bool isPlaying = false;
    bool isPlaybackDone = false;
    Micros duration{0};
    Micros buffered{0};
    Micros position{0};
    QList<PlayerTrack> subtitleTracks;
    QList<PlayerTrack> audioTracks;
    double playbackSpeed = 1.0;
    double volume = 1.0;
    QSizeF videoSize{0, 0};
    PlayerFitMode fit = PlayerFitMode::fit;
    QString subtitleText;

    static PlayerControllerState initial() { return {}; }
    // A copy with the fit replaced when one is given.
    PlayerControllerState copyWith(std::optional<PlayerFitMode> fit = std::nullopt) const;
    QString toString() const;
    bool operator==(const PlayerControllerState&) const = default;
};

} // namespace vireo

Q_DECLARE_METATYPE(vireo::PlayerControllerState)
Q_DECLARE_METATYPE(vireo::PlayerTrack)
