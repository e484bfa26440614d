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

FutureResult<SyncUser> NoCloudSyncService::deletePlaylist(const QString&) {
    return QtFuture::makeReadyFuture(Failure<SyncUser>(AppError(QString::fromLatin1(kCloudSyncUnavailableError))));
}

FutureResult<SyncUser> NoCloudSyncService::uploadPlayback() { return upload(); }
FutureResult<SyncUser> NoCloudSyncService::uploadFavorites() { return upload(); }
FutureResult<SyncUser> NoCloudSyncService::uploadGroups() { return upload(); }

} // namespace vireo
