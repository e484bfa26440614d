#pragma once

#include "core/records/playlist.h"
#include "core/result.h"
#include "core/sync/syncdocuments.h"

#include <QString>

namespace vireo {

// Answer of every upload while nobody is signed in.
inline constexpr const char* kUserNotLoggedError = "User not logged, abort";

// The calls of the sync server that the catalogue services start after a local change. Every
// call answers a Result and never throws; the callers start them without waiting.
class SyncService {
public:
    virtual ~SyncService() = default;

    virtual FutureResult<SyncUser> uploadPlaylist(const PlaylistInfo& playlist) = 0;
    virtual FutureResult<SyncUser> deletePlaylist(const QString& playlistId) = 0;
    virtual FutureResult<SyncUser> uploadPlayback() = 0;
    virtual FutureResult<SyncUser> uploadFavorites() = 0;
    virtual FutureResult<SyncUser> uploadGroups() = 0;
};

} // namespace vireo
