#pragma once

#include "core/playlists/playlistrepository.h"
#include "core/providers/datasources.h"
#include "core/records/playlist.h"
#include "core/result.h"
#include "core/util.h"

#include <QFuture>
#include <QList>
#include <QString>

namespace vireo {

class SyncService;

// The face of the configured playlists for the rest of the system.
class PlaylistService {
public:
    virtual ~PlaylistService() = default;

    // The account data of new credentials, asked of the account client of the kind.
    virtual QFuture<Result<ProviderData>> fetchProviderData(const ProviderCredentials& credentials,
                                                            ProviderType type) = 0;
    // Not wrapped: a store error fails the future.
    virtual QFuture<QList<PlaylistInfo>> findAll() = 0;
    virtual QFuture<Result<PlaylistInfo>> findById(const QString& playlistId) = 0;
    // Saves the change and answers the stored playlist.
    virtual QFuture<Result<PlaylistInfo>> save(const QString& playlistId, const PlaylistChange& change) = 0;
    // Deletes the playlist with everything stored under its id; with deleteInCloud the cloud
    // copy goes too (its answer is awaited and ignored).
    virtual QFuture<Result<Unit>> remove(const QString& playlistId, bool deleteInCloud) = 0;
    // Not wrapped: the repository's stream.
    virtual PlaylistsStream watchAll() = 0;
    // The one playlist with the id, from every list of watchAll that holds it.
    virtual std::shared_ptr<Observable<PlaylistInfo>> watchById(const QString& playlistId) = 0;
};

// The stored playlist of the id; the future fails with the service's AppError (and with one when
// no service is given).
QFuture<PlaylistInfo> requirePlaylist(const std::shared_ptr<PlaylistService>& playlists, const QString& playlistId);

class PlaylistServiceImpl : public PlaylistService {
public:
    struct Deps {
        std::shared_ptr<PlaylistRepository> repository;
        OrderedMap<ProviderType, Lazy<AccountDataSource>> accounts; // the account check of each kind
        Lazy<SyncService> sync; // uploads the saved playlists and deletes the removed ones in the cloud
    };
    explicit PlaylistServiceImpl(Deps deps);

    QFuture<Result<ProviderData>> fetchProviderData(const ProviderCredentials& credentials, ProviderType type) override;
    QFuture<QList<PlaylistInfo>> findAll() override;
    QFuture<Result<PlaylistInfo>> findById(const QString& playlistId) override;
    // Uploads the saved playlist to the cloud (without waiting) only when it is linked to a
    // cloud user; a playlist kept off the cloud, and every 1-Stream one, stays on this machine.
    QFuture<Result<PlaylistInfo>> save(const QString& playlistId, const PlaylistChange& change) override;
    QFuture<Result<Unit>> remove(const QString& playlistId, bool deleteInCloud) override;
    PlaylistsStream watchAll() override;
    std::shared_ptr<Observable<PlaylistInfo>> watchById(const QString& playlistId) override;

private:
    Deps m_deps;
};

} // namespace vireo
