/*
 * Maps a record id back to its playlist by testing the id range derived from each playlist key.
 * Both lookups stop at the first range that holds the id.
 */
#include "legacy/store/legacyownership.h"

#include "core/records/ids.h"
#include "core/util.h"

namespace vireo {

std::optional<LegacyIdRange> LegacyIdRange::of(qint64 playlistKey) {
    LegacyIdRange range;
    if (__builtin_mul_overflow(playlistKey, kSize, &range.start)) return std::nullopt;
    // The end is inclusive: key 3 gives 30,000,000 to 39,999,999.
    if (__builtin_add_overflow(range.start, kSize - 1, &range.end)) return std::nullopt;
    return range;
}

std::optional<IsarProfile> findLegacyPlaylist(qint64 id, const QList<IsarProfile>& playlists) {
    for (const IsarProfile& playlist : playlists) {
        const auto range = LegacyIdRange::of(playlist.id);
        if (range && range->contains(id)) return playlist;
    }
    return std::nullopt;
}

std::optional<QString> legacyContentKey(qint64 id, const QList<IsarProfile>& playlists) {
    for (const IsarProfile& playlist : playlists) {
        const auto range = LegacyIdRange::of(playlist.id);
        if (!range || !range->contains(id)) continue;
        // A blank uuid ends the search; later playlists are not tried.
        if (isNullOrBlank(playlist.uuid)) return std::nullopt;
        return ContentId{*playlist.uuid, IntExternalId{id - range->start}}.key();
    }
    return std::nullopt;
}

} // namespace vireo
