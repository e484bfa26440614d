/*
 * Finds the current programme in two steps, from playlist to guide source and from source and key
 * to programme; a gap at either step gives none. replace() changes both maps together, since the
 * sources of one are the keys of the other.
 */
#include "core/channels/nowplayingcache.h"

namespace vireo {

void NowPlayingCache::replace(PlaylistSources playlistSources, Programmes programmes) {
    m_playlistSources = std::move(playlistSources);
    m_programmes = std::move(programmes);
}

const QHash<QString, EpgProgram>* NowPlayingCache::programmesOfPlaylist(const QString& playlistId) const {
    const auto source = m_playlistSources.constFind(playlistId);
    // Trimming serves only the blank test; the lookup below uses the source text as stored.
    if (source == m_playlistSources.constEnd() || !*source || (*source)->trimmed().isEmpty()) return nullptr;
    const auto programmes = m_programmes.constFind(**source);
    // Points into m_programmes, so it must not be kept across replace().
    return programmes == m_programmes.constEnd() ? nullptr : &*programmes;
}

std::optional<EpgProgram> NowPlayingCache::currentProgram(const QString& playlistId,
                                                          const std::optional<QString>& epgKey) const {
    if (!epgKey) return std::nullopt;
    const QHash<QString, EpgProgram>* programmes = programmesOfPlaylist(playlistId);
    if (!programmes) return std::nullopt;
    const auto programme = programmes->constFind(*epgKey);
    if (programme == programmes->constEnd()) return std::nullopt;
    return *programme;
}

} // namespace vireo
