#pragma once

#include "legacy/store/legacyrecords.h"

#include <QList>
#include <optional>

namespace vireo {

// The record ids that one legacy playlist owns: ten million from its key × 10,000,000.
struct LegacyIdRange {
    static constexpr qint64 kSize = 10'000'000;
    qint64 start = 0;
    qint64 end = 0; // inclusive
    // None when the range of the key does not fit in 64 bits: such a playlist owns no ids.
    static std::optional<LegacyIdRange> of(qint64 playlistKey);
    bool contains(qint64 id) const { return start <= id && id <= end; }
    bool operator==(const LegacyIdRange&) const = default;
};

// The first playlist in list order whose range holds the id.
std::optional<IsarProfile> findLegacyPlaylist(qint64 id, const QList<IsarProfile>& playlists);
// The playlist's uuid, "#" and the id's offset in its range; none without an owner or with a
// blank uuid.
std::optional<QString> legacyContentKey(qint64 id, const QList<IsarProfile>& playlists);

} // namespace vireo
