/*
 * Joins the playlist repository, the provider accounts and the cloud sync into one service. Most
 * operations turn exceptions into a Result, while findAll and watchAll pass the repository's
 * answer straight through. Saving and removing finish in the local store first and only then turn
 * to the cloud, and both answer with the local result.
 */
#include "core/playlists/playlistservice.h"

#include "core/playlists/requirekey.h"
#include "core/sync/syncservice.h"
#include "core/threading/threadcontext.h"

namespace vireo {

namespace {

// The one playlist with an id out of a stream of playlist lists.
class PlaylistByIdStream : public Observable<PlaylistInfo> {
public:
    PlaylistByIdStream(PlaylistsStream all, QString id) : m_all(std::move(all)), m_id(std::move(id)) {}
    Subscription subscribe(QObject* context, Listener listener) override {
        // The callback holds its own copies of the id and the listener, so it does not refer back
        // to this stream object.
        return m_all->subscribe(context, [id = m_id, listener](const QList<PlaylistInfo>& playlists) {
            // A list without the id calls nothing, so a listener is not told when the playlist
            // disappears.
            for (const PlaylistInfo& playlist : playlists) {
                if (playlist.id != id) continue;
                listener(playlist);
                return;
            }
        });
    }

private:
    PlaylistsStream m_all;
    QString m_id;
};

// Playlists with a oneStream id stay out of the cloud even when they are linked.
bool belongsInCloud(const PlaylistInfo& playlist) {
    return std::holds_alternative<CloudSyncLinked>(playlist.cloudSync) && !isOneStreamPlaylistId(playlist.id);
}

} // namespace

// Turns the Result back into an exception, for callers that chain futures. A null service gives a
// failed future too, so there is one way to handle errors.
QFuture<PlaylistInfo> requirePlaylist(const std::shared_ptr<PlaylistService>& playlists, const QString& playlistId) {
    if (!playlists)
        return QtFuture::makeExceptionalFuture<PlaylistInfo>(
            std::make_exception_ptr(AppError(QStringLiteral("No PlaylistService was handed in"))));
    return playlists->findById(playlistId).then([](const Result<PlaylistInfo>& result) {
        if (result.isFailure()) throw result.error();
        return result.value();
    });
}

PlaylistServiceImpl::PlaylistServiceImpl(Deps deps) : m_deps(std::move(deps)) {}

QFuture<Result<ProviderData>> PlaylistServiceImpl::fetchProviderData(const ProviderCredentials& credentials,
                                                                     ProviderType type) {
    // The account lookup sits inside the wrapped function, so an exception from it ends up in the
    // Result like one from the fetch.
    return runCatchingAsync([this, credentials, type] { return requireKey(m_deps.accounts, type)->fetchProviderData(credentials); });
}

QFuture<QList<PlaylistInfo>> PlaylistServiceImpl::findAll() {
    return m_deps.repository->findAll();
}

QFuture<Result<PlaylistInfo>> PlaylistServiceImpl::findById(const QString& playlistId) {
    return runCatchingAsync([this, playlistId] {
        return m_deps.repository->findById(playlistId);
    });
}

QFuture<Result<PlaylistInfo>> PlaylistServiceImpl::save(const QString& playlistId, const PlaylistChange& change) {
    auto saved = runCatchingAsync([this, playlistId, change] {
        return m_deps.repository->save(playlistId, change);
    });
    // The continuation runs in the caller's thread context and holds its own copy of sync, so it
    // does not need this service.
    return saved.then(threadContext(), [sync = m_deps.sync](const Result<PlaylistInfo>& result) {
        if (result.isSuccess() && belongsInCloud(result.value())) {
            try {
                // Started, not awaited; its answer is ignored.
                (void)sync->uploadPlaylist(result.value());
            } catch (...) {
                // Catches only what starting the upload throws; it is logged and the save still
                // counts as successful.
                appLogger().error(AppError::from(std::current_exception()).message());
            }
        }
        return result;
    });
}

QFuture<Result<Unit>> PlaylistServiceImpl::remove(const QString& playlistId, bool deleteInCloud) {
    auto removed = runCatchingAsync([this, playlistId] {
        return m_deps.repository->remove(playlistId);
    });
    // The continuation itself returns a future, so unwrap() is needed to flatten the nested one.
    return removed
        .then(threadContext(),
              [playlistId, deleteInCloud, sync = m_deps.sync](const Result<Unit>& result) -> QFuture<Result<Unit>> {
                  // If the local removal failed, the cloud copy is left alone.
                  if (result.isFailure() || !deleteInCloud) return QtFuture::makeReadyFuture(result);
                  // Unlike the upload in save(), this is waited for. Its outer Result comes from
                  // the wrapper and the inner one from sync; both are dropped in favour of the
                  // local result.
                  return runCatchingAsync([playlistId, sync] {
                             return sync->deletePlaylist(playlistId);
                         })
                      .then([result](const Result<Result<SyncUser>>&) { return result; });
              })
        .unwrap();
}

PlaylistsStream PlaylistServiceImpl::watchAll() {
    return m_deps.repository->watchAll();
}

std::shared_ptr<Observable<PlaylistInfo>> PlaylistServiceImpl::watchById(const QString& playlistId) {
    return std::make_shared<PlaylistByIdStream>(watchAll(), playlistId);
}

} // namespace vireo
