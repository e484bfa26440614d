#pragma once

#include "player/mpv/locales.h"

#include <QString>
#include <optional>

namespace vireo {

// One track entry of the engine's "track-list".
struct MpvTrackEntry {
    QString id;
    std::optional<QString> title;
    std::optional<QString> lang;
    bool operator==(const MpvTrackEntry&) const = default;
};

// The display name of a two-letter language code in the given locale ("de_AT" …),
// English where the locale has none; empty when unknown.
QString languageDisplayName(const QString& twoLetterCode, const QString& localeName);

// The menu label of a track: the language's name, else its title, else "Track " + id;
// subtitle labels are lower case with "forced" moved to a trailing " (forced)".
QString mpvTrackName(const MpvTrackEntry& entry, bool subtitle, const LocalesTable& locales, const QString& localeName);

} // namespace vireo
