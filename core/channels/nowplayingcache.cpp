#include "core/channels/nowplayingcache.h"

namespace vireo {

void NowPlayingCache::replace(PlaylistSources playlistSources, Programmes programmes) {
    m_playlistSources = std::move(playlistSources);
    m_programmes = std::move(programmes);
}

std::optional<EpgProgram> NowPlayingCache::currentProgram(const QString& playlistId,
                                                          const std::optional<QString>& epgKey) const {
    if (!epgKey) return std::nullopt;
    const auto source = m_playlistSources.value(playlistId);
    if (!source || source->trimmed().isEmpty()) return std::nullopt;
    const auto programmes = m_programmes.constFind(*source);
    if (programmes == m_programmes.constEnd()) return std::nullopt;
    const auto programme = programmes->constFind(*epgKey);
    if (programme == programmes->constEnd()) return std::nullopt;
    return *programme;
}

} // namespace vireo
