#pragma once

#include "core/registry/lazy.h"
#include "core/store/realmholder.h"
#include "core/reactive/subject.h"
#include "core/records/playlist.h"

#include <QFuture>
#include <QList>
#include <memory>

namespace vireo {

using PlaylistsStream = std::shared_ptr<Observable<QList<PlaylistInfo>>>;

// The configured playlists on the calling worker's data store (its RealmHolder in the registry).
class PlaylistRepository {
public:
    virtual ~PlaylistRepository() = default;
    // In store order, each with its guide source.
    virtual QFuture<QList<PlaylistInfo>> findAll() = 0;
    // Fails when there is none.
    virtual QFuture<PlaylistInfo> findById(const QString& playlistId) = 0;
    // Applies the change in one asynchronous write, then answers findById of the id. An
    // EditPlaylist reads the stored playlist inside that write and stores only what it changed.
    virtual QFuture<PlaylistInfo> save(const QString& playlistId, const PlaylistChange& change) = 0;
    // Deletes the playlist and everything stored under its id, in a short-lived worker.
    virtual QFuture<void> remove(const QString& playlistId) = 0;
    // All playlists, on listening and after every committed change of a playlist.
    virtual PlaylistsStream watchAll() = 0;
};

// On the interface thread the reads and watches run on the store workers; on another worker (the
// task worker) on that worker's open store, handed in.
class RealmPlaylistRepository : public PlaylistRepository {
public:
    explicit RealmPlaylistRepository(Lazy<RealmHolder> workerStore = {}) : m_workerStore(std::move(workerStore)) {}
    QFuture<QList<PlaylistInfo>> findAll() override;
    QFuture<PlaylistInfo> findById(const QString& playlistId) override;
    QFuture<PlaylistInfo> save(const QString& playlistId, const PlaylistChange& change) override;
    QFuture<void> remove(const QString& playlistId) override;
    PlaylistsStream watchAll() override;

private:
    Realm& workerRealm() const { return m_workerStore->realm(); }
    Lazy<RealmHolder> m_workerStore;
};

} // namespace vireo
