#pragma once

#include "player/mpv/tracknaming.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <optional>

namespace vireo {

// What the player knows of the engine, kept from its property reports.
struct MpvEngineState {
    bool playing = false;
    bool playRequested = false; // since the last open or stop
    bool completed = false;
    bool buffering = false;
    double position = 0;
    double duration = 0;
    double buffer = 0;
    double volume = 100;
    double speed = 1;
    QList<MpvTrackEntry> videoTracks = automaticTracks();
    QList<MpvTrackEntry> audioTracks = automaticTracks();
    QList<MpvTrackEntry> subtitleTracks = automaticTracks();
    QString selectedAudio = QStringLiteral("auto");
    QString selectedSubtitle = QStringLiteral("auto");
    std::optional<QSizeF> videoSize;
    QString subtitleLine1;
    QString subtitleLine2;

    static QList<MpvTrackEntry> automaticTracks();

    // Takes one property report; true when it is one of the changes that lead to a state.
    bool apply(const QString& name, const QVariant& value);
    // After stop: everything back to its start value but the volume.
    void reset();
    void resetTracks();
    // The subtitle lines joined with "\n", without one trailing "\n".
    QString subtitleText() const;
};

} // namespace vireo
