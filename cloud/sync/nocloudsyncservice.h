#pragma once

#include "cloud/auth/authservice.h"
#include "core/sync/syncservice.h"

#include <memory>

namespace vireo {

// The sync service of a build without sync settings: uploads are refused while nobody is
// signed in, as the sync client refuses them; anything that would reach the server fails with
// kCloudSyncUnavailableError.
class NoCloudSyncService final : public SyncService {
public:
    explicit NoCloudSyncService(std::shared_ptr<AuthService> auth);

    FutureResult<SyncUser> uploadPlaylist(const PlaylistInfo& playlist) override;
    FutureResult<SyncUser> deletePlaylist(const QString& playlistId) override;
    FutureResult<SyncUser> uploadPlayback() override;
    FutureResult<SyncUser> uploadFavorites() override;
    FutureResult<SyncUser> uploadGroups() override;
    FutureResult<SyncUser> fetchUser() override;
    FutureResult<SyncUser> enableSync() override;
    FutureResult<Unit> disableSync() override;
    FutureResult<bool> isSyncEnabled() override;
    FutureResult<Unit> syncFromCloud() override;

private:
    FutureResult<SyncUser> upload();

    std::shared_ptr<AuthService> m_auth;
};

inline constexpr const char* kCloudSyncUnavailableError = "Cloud sync is not available in this version";

} // namespace vireo
