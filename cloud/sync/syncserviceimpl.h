#pragma once

#include "cloud/auth/authservice.h"
#include "cloud/sync/syncapi.h"
#include "core/registry/lazy.h"
#include "core/store/realm.h"
#include "core/sync/syncservice.h"

#include <memory>
#include <optional>

namespace vireo {

class HomeState;
class PlaylistService;
class TaskManager;

// What a sync call needs; copied into each call, so a call outlives the service object that
// started it.
struct SyncDeps {
    SyncApi api;
    std::shared_ptr<AuthService> auth;
    DeviceIdentity device;
    std::optional<StoreConfig> store; // none: the data store
    int transferTimeoutMs = 30000;
    // What a run from the cloud settles the playlists with: the playlists of this machine, the
    // refresh of an imported one, and the home state told of the run's end.
    Lazy<PlaylistService> playlists;
    Lazy<TaskManager> tasks;
    Lazy<HomeState> home;
};

// The sync server's client. Requests and store reads run off the calling thread; every call
// has a transfer time-out and answers a Result (errors logged, the refusal "User not logged,
// abort" not). Call from a thread with an event loop (the interface thread).
class SyncServiceImpl final : public SyncService {
public:
    explicit SyncServiceImpl(SyncDeps deps) : m_deps(std::move(deps)) {}

    FutureResult<SyncUser> uploadPlaylist(const PlaylistInfo& playlist) override;
    FutureResult<SyncUser> deletePlaylist(const QString& playlistId) override;
    FutureResult<SyncUser> uploadPlayback() override;
    FutureResult<SyncUser> uploadFavorites() override;
    FutureResult<SyncUser> uploadGroups() override;
    FutureResult<SyncUser> fetchUser() override;
    FutureResult<SyncUser> enableSync() override;
    FutureResult<Unit> disableSync() override;
    FutureResult<bool> isSyncEnabled() override;
    // One run at a time in the process; a call while one runs is queued behind it, and every
    // further call meanwhile joins that queued run.
    FutureResult<Unit> syncFromCloud() override;

    static constexpr const char* kNotLinkedError = "The playlist is not linked to the signed-in cloud user";

private:
    SyncDeps m_deps;
};

// The playlist part and the merge of syncFromCloud, without the queue (tests call it directly).
FutureResult<Unit> runSyncFromCloud(const SyncDeps& deps);

} // namespace vireo
