/*
 * Answers the sync calls without sending anything. The upload calls look up the current account
 * first, so a signed-out caller gets kUserNotLoggedError and a signed-in one
 * kCloudSyncUnavailableError, while a failed lookup passes on its own error. The remaining calls
 * return futures that are already finished.
 */
#include "cloud/sync/nocloudsyncservice.h"

#include <QFuture>

namespace vireo {

NoCloudSyncService::NoCloudSyncService(std::shared_ptr<AuthService> auth) : m_auth(std::move(auth)) {}

FutureResult<SyncUser> NoCloudSyncService::upload() {
    return runCatching(m_auth->currentAccount()).then([](const Result<std::optional<Account>>& account) {
        if (account.isFailure()) return account.castFailure<SyncUser>();
        if (!account.value()) return Failure<SyncUser>(AppError(QString::fromLatin1(kUserNotLoggedError)));
        return Failure<SyncUser>(AppError(QString::fromLatin1(kCloudSyncUnavailableError)));
    });
}

FutureResult<SyncUser> NoCloudSyncService::uploadPlaylist(const PlaylistInfo&) { return upload(); }

// Fails with no account check, so a signed-out caller gets the unavailable error here and not the
// one about signing in.
FutureResult<SyncUser> NoCloudSyncService::deletePlaylist(const QString&) {
    return QtFuture::makeReadyFuture(Failure<SyncUser>(AppError(QString::fromLatin1(kCloudSyncUnavailableError))));
}

FutureResult<SyncUser> NoCloudSyncService::uploadPlayback() { return upload(); }
FutureResult<SyncUser> NoCloudSyncService::uploadFavorites() { return upload(); }
FutureResult<SyncUser> NoCloudSyncService::uploadGroups() { return upload(); }

namespace {
template <typename T>
FutureResult<T> unavailable() {
    return QtFuture::makeReadyFuture(Failure<T>(AppError(QString::fromLatin1(kCloudSyncUnavailableError))));
}
} // namespace

FutureResult<SyncUser> NoCloudSyncService::fetchUser() { return unavailable<SyncUser>(); }
FutureResult<SyncUser> NoCloudSyncService::enableSync() { return unavailable<SyncUser>(); }
FutureResult<Unit> NoCloudSyncService::disableSync() { return unavailable<Unit>(); }
// Succeeds with false instead of failing, so a caller that asks before it syncs has no error to
// handle.
FutureResult<bool> NoCloudSyncService::isSyncEnabled() { return QtFuture::makeReadyFuture(Success(false)); }
FutureResult<Unit> NoCloudSyncService::syncFromCloud() { return unavailable<Unit>(); }

} // namespace vireo
