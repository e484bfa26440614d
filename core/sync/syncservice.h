#pragma once

#include "core/records/playlist.h"
#include "core/result.h"
#include "core/sync/syncdocuments.h"

#include <QString>

namespace vireo {

// Answer of every upload while nobody is signed in.
inline constexpr const char* kUserNotLoggedError = "User not logged, abort";

// The calls of the sync server. Every call answers a Result and never throws; the catalogue
// services start the uploads after a local change without waiting.
class SyncService {
public:
    virtual ~SyncService() = default;

    virtual FutureResult<SyncUser> uploadPlaylist(const PlaylistInfo& playlist) = 0;
    virtual FutureResult<SyncUser> deletePlaylist(const QString& playlistId) = 0;
    virtual FutureResult<SyncUser> uploadPlayback() = 0;
    virtual FutureResult<SyncUser> uploadFavorites() = 0;
    virtual FutureResult<SyncUser> uploadGroups() = 0;

    virtual FutureResult<SyncUser> fetchUser() = 0;
    virtual FutureResult<SyncUser> enableSync() = 0;
    virtual FutureResult<Unit> disableSync() = 0;
    // False when nobody is signed in or the account's "sync_enabled" claim says "false".
    virtual FutureResult<bool> isSyncEnabled() = 0;
    // Brings the local store in line with the cloud's document.
    virtual FutureResult<Unit> syncFromCloud() = 0;
};

} // namespace vireo
