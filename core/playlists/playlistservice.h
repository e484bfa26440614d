#pragma once

#include "core/providers/datasources.h"
#include "core/records/playlist.h"
#include "core/result.h"

#include <QFuture>
#include <QList>
#include <QString>

namespace vireo {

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
    // Deletes the playlist with everything stored under its id.
    virtual QFuture<Result<Unit>> remove(const QString& playlistId, bool deleteInCloud) = 0;
};

} // namespace vireo
