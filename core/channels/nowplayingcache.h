#pragma once

#include "core/records/epg.h"

#include <QHash>
#include <QString>
#include <optional>

namespace vireo {

// The programme on air per guide source and guide key, and the guide source of every playlist.
// Filled by the now-playing worker, read by the channel mapping; used on one thread.
class NowPlayingCache {
public:
    using Programmes = QHash<QString, QHash<QString, EpgProgram>>; // source id -> guide key -> programme
    using PlaylistSources = QHash<QString, std::optional<QString>>; // playlist id -> source id

    // Replaces both maps whole.
    void replace(PlaylistSources playlistSources, Programmes programmes);
    // The programme under the guide key in the source of the playlist; none when any step finds nothing.
    std::optional<EpgProgram> currentProgram(const QString& playlistId, const std::optional<QString>& epgKey) const;

    // The programmes of the playlist's guide source, or null when it has none.
    const QHash<QString, EpgProgram>* programmesOfPlaylist(const QString& playlistId) const;

    const PlaylistSources& playlistSources() const { return m_playlistSources; }
    const Programmes& programmes() const { return m_programmes; }
    bool isEmpty() const { return m_programmes.isEmpty(); }

private:
    PlaylistSources m_playlistSources;
    Programmes m_programmes;
};

} // namespace vireo
