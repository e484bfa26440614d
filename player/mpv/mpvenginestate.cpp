/*
 * Folds the engine's property reports, one at a time, into a plain state value. The result of
 * apply tells the caller whether the report is one that leads to a new player state, even if the
 * stored value did not change. The track lists start with the "auto" and "no" choices, and real
 * tracks follow them.
 */
#include "player/mpv/mpvenginestate.h"

#include <QVariantMap>

namespace vireo {

QList<MpvTrackEntry> MpvEngineState::automaticTracks() {
    return {MpvTrackEntry{QStringLiteral("auto"), std::nullopt, std::nullopt},
            MpvTrackEntry{QStringLiteral("no"), std::nullopt, std::nullopt}};
}

// Keeps a missing key (no value) apart from a key with an empty text.
static std::optional<QString> optionalText(const QVariantMap& map, const QString& key) {
    const QVariant v = map.value(key);
    if (!v.isValid()) return std::nullopt;
    return v.toString();
}

bool MpvEngineState::apply(const QString& name, const QVariant& value) {
    if (name == QLatin1String("pause")) {
        // Files are opened paused, so pause reports count only once play was requested.
        if (playRequested) playing = !value.toBool();
        return true;
    }
    if (name == QLatin1String("eof-reached")) {
        completed = value.toBool();
        // The end of a file also ends playing and buffering and takes back the track lists and
        // choices; a false report changes only completed.
        if (completed) {
            playing = false;
            buffering = false;
            resetTracks();
        }
        return true;
    }
    if (name == QLatin1String("time-pos")) {
        position = value.toDouble();
        return true;
    }
    if (name == QLatin1String("duration")) {
        duration = value.toDouble();
        return true;
    }
    if (name == QLatin1String("demuxer-cache-time")) {
        buffer = value.toDouble();
        return true;
    }
    if (name == QLatin1String("paused-for-cache")) {
        buffering = value.toBool();
        return true;
    }
    if (name == QLatin1String("core-idle")) {
        // A core at work is no longer waiting for data. An idle one proves nothing about
        // buffering, so that is left alone.
        if (value.isValid() && !value.toBool()) buffering = false;
        return true;
    }
    if (name == QLatin1String("volume")) {
        // A report without a value would convert to 0, so the last known volume is kept.
        if (value.isValid()) volume = value.toDouble();
        return true;
    }
    if (name == QLatin1String("speed")) {
        if (value.isValid()) speed = value.toDouble();
        return true;
    }
    if (name == QLatin1String("track-list")) {
        // Rebuilt from each report, so vanished tracks drop out; the selected ids are not touched.
        videoTracks = audioTracks = subtitleTracks = automaticTracks();
        for (const auto& item : value.toList()) {
            const auto m = item.toMap();
            MpvTrackEntry entry{m.value(QStringLiteral("id")).toString(), optionalText(m, QStringLiteral("title")),
                                optionalText(m, QStringLiteral("lang"))};
            const QString type = m.value(QStringLiteral("type")).toString();
            if (type == QLatin1String("video")) videoTracks.append(entry);
            else if (type == QLatin1String("audio")) audioTracks.append(entry);
            else if (type == QLatin1String("sub")) subtitleTracks.append(entry);
        }
        return true;
    }
    if (name == QLatin1String("video-out-params")) {
        const auto m = value.toMap();
        if (m.isEmpty()) {
            videoSize.reset();
        } else {
            double w = m.value(QStringLiteral("dw")).toDouble();
            double h = m.value(QStringLiteral("dh")).toDouble();
            const int rotate = m.value(QStringLiteral("rotate")).toInt();
            // A quarter turn swaps the sides: 1920 × 1080 with rotate 90 becomes 1080 × 1920,
            // while 180 keeps them.
            if (rotate != 0 && rotate != 180) std::swap(w, h);
            videoSize = QSizeF(w, h);
        }
        // The size is stored, but this report alone does not lead to a state.
        return false;
    }
    // A new subtitle line is news of its own: with the picture paused nothing else may follow it.
    if (name == QLatin1String("sub-text")) {
        subtitleLine1 = value.toString();
        return true;
    }
    if (name == QLatin1String("secondary-sub-text")) {
        subtitleLine2 = value.toString();
        return true;
    }
    return false;
}

void MpvEngineState::resetTracks() {
    videoTracks = audioTracks = subtitleTracks = automaticTracks();
    selectedAudio = selectedSubtitle = QStringLiteral("auto");
}

void MpvEngineState::reset() {
    const double keptVolume = volume;
    *this = MpvEngineState{};
    volume = keptVolume;
}

// "Hi" and "" give "Hi"; "" and "Yo" give "\nYo", so the second line keeps its place; two empty
// lines give an empty text.
QString MpvEngineState::subtitleText() const {
    QString text = subtitleLine1 + QLatin1Char('\n') + subtitleLine2;
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    return text;
}

} // namespace vireo
