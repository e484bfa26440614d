#pragma once

#include "core/playlists/playlistrepository.h"
#include "core/reactive/subscription.h"
#include "sources/onestream/onestreamtokencache.h"

#include <QObject>
#include <QSet>

namespace vireo {

// Deletes the cached token of a 1-Stream playlist once the playlist is no longer stored.
class OneStreamTokenJanitor : public QObject {
public:
    // The process's cache unless one is given; looked up only when a token is to be deleted, so
    // following the playlists never opens the keyring.
    explicit OneStreamTokenJanitor(std::shared_ptr<OneStreamTokenCache> tokens = nullptr, QObject* parent = nullptr)
        : QObject(parent), m_tokens(std::move(tokens)) {}

    // Follows the stored playlists (call on a thread with an event loop).
    void watch(const PlaylistsStream& playlists);
    // One notice of the stored playlists: forgets the tokens of 1-Stream playlists that left.
    void onPlaylists(const QList<PlaylistInfo>& playlists);

private:
    std::shared_ptr<OneStreamTokenCache> m_tokens;
    QSet<QString> m_known;
    Subscription m_subscription;
};

} // namespace vireo
