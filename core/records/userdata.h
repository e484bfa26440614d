#pragma once

#include <QMetaType>
#include <QString>
#include <chrono>

// Dates in records are UTC instants in milliseconds since the epoch (qint64);
// durations are std::chrono::milliseconds.

namespace vireo {

struct Playback {
    qint64 date = 0; // last playback
    std::chrono::milliseconds duration{0};
    std::chrono::milliseconds position{0};

    // position / duration; 0 for 0/0, infinite for a positive position over a zero duration.
    double progress() const;
    // "Playback{duration: …, position: …}" (the date is not part of it).
    QString toString() const;
    bool operator==(const Playback&) const = default;
};

struct FavoriteData {
    bool isFavorite = false;
    qint64 date = 0; // of the change
    QString toString() const;
    bool operator==(const FavoriteData&) const = default;
};

struct VisibilityData {
    bool isVisible = true; // false means hidden
    qint64 date = 0;       // of the change
    QString toString() const;
    bool operator==(const VisibilityData&) const = default;
};

} // namespace vireo

Q_DECLARE_METATYPE(vireo::Playback)
