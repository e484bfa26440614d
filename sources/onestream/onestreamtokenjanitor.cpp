/*
 * Keeps the 1-Stream ids of the last notice and compares them with the next one; the token of each
 * id that dropped out is removed.
 */
#include "sources/onestream/onestreamtokenjanitor.h"

namespace vireo {

void OneStreamTokenJanitor::watch(const PlaylistsStream& playlists) {
    m_subscription = playlists->subscribe(this, [this](const QList<PlaylistInfo>& list) { onPlaylists(list); });
}

void OneStreamTokenJanitor::onPlaylists(const QList<PlaylistInfo>& playlists) {
    QSet<QString> current;
    for (const auto& playlist : playlists)
        if (isOneStreamPlaylistId(playlist.id)) current.insert(playlist.id);
    // With {a, b} known and {b} current, only a's token goes. The first notice finds m_known empty
    // and removes nothing.
    for (const QString& id : std::as_const(m_known)) {
        if (current.contains(id)) continue;
        if (!m_tokens) m_tokens = oneStreamTokenCache();
        m_tokens->remove(id);
    }
    m_known = std::move(current);
}

} // namespace vireo
