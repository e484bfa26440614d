#include "core/playlists/playlistservice.h"

#include "core/playlists/requirekey.h"
#include "core/registry/servicelocator.h"
#include "core/sync/syncservice.h"
#include "core/threading/threadcontext.h"

namespace vireo {

namespace {

// The one playlist with an id out of a stream of playlist lists.
class PlaylistByIdStream : public Observable<PlaylistInfo> {
public:
    PlaylistByIdStream(PlaylistsStream all, QString id) : m_all(std::move(all)), m_id(std::move(id)) {}
    Subscription subscribe(QObject* context, Listener listener) override {
        return m_all->subscribe(context, [id = m_id, listener](const QList<PlaylistInfo>& playlists) {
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

bool belongsInCloud(const PlaylistInfo& playlist) {
    return std::holds_alternative<CloudSyncLinked>(playlist.cloudSync) && !isOneStreamPlaylistId(playlist.id);
}

} // namespace

void PlaylistServiceImpl::setUp() {
    if (!m_repository) m_repository = serviceLocator().get<PlaylistRepository>();
}

const OrderedMap<ProviderType, std::shared_ptr<AccountDataSource>>& PlaylistServiceImpl::accounts() {
    if (m_accounts.isEmpty()) {
        m_accounts.insert(ProviderType::oneStream, serviceLocator().get<AccountDataSource>(kOneStreamInstance));
        m_accounts.insert(ProviderType::xtream, serviceLocator().get<AccountDataSource>(kXtreamInstance));
    }
    return m_accounts;
}

QFuture<Result<ProviderData>> PlaylistServiceImpl::fetchProviderData(const ProviderCredentials& credentials,
                                                                     ProviderType type) {
    return runCatchingAsync([this, credentials, type] { return requireKey(accounts(), type)->fetchProviderData(credentials); });
}

QFuture<QList<PlaylistInfo>> PlaylistServiceImpl::findAll() {
    setUp();
    return m_repository->findAll();
}

QFuture<Result<PlaylistInfo>> PlaylistServiceImpl::findById(const QString& playlistId) {
    return runCatchingAsync([this, playlistId] {
        setUp();
        return m_repository->findById(playlistId);
    });
}

QFuture<Result<PlaylistInfo>> PlaylistServiceImpl::save(const QString& playlistId, const PlaylistChange& change) {
    auto saved = runCatchingAsync([this, playlistId, change] {
        setUp();
        return m_repository->save(playlistId, change);
    });
    return saved.then(threadContext(), [](const Result<PlaylistInfo>& result) {
        if (result.isSuccess() && belongsInCloud(result.value())) {
            try {
                // Started, not awaited; its answer is ignored.
                (void)serviceLocator().get<SyncService>()->uploadPlaylist(result.value());
            } catch (...) {
                appLogger().error(AppError::from(std::current_exception()).message());
            }
        }
        return result;
    });
}

QFuture<Result<Unit>> PlaylistServiceImpl::remove(const QString& playlistId, bool deleteInCloud) {
    auto removed = runCatchingAsync([this, playlistId] {
        setUp();
        return m_repository->remove(playlistId);
    });
    return removed
        .then(threadContext(),
              [playlistId, deleteInCloud](const Result<Unit>& result) -> QFuture<Result<Unit>> {
                  if (result.isFailure() || !deleteInCloud) return QtFuture::makeReadyFuture(result);
                  return runCatchingAsync([playlistId] {
                             return serviceLocator().get<SyncService>()->deletePlaylist(playlistId);
                         })
                      .then([result](const Result<Result<SyncUser>>&) { return result; });
              })
        .unwrap();
}

PlaylistsStream PlaylistServiceImpl::watchAll() {
    setUp();
    return m_repository->watchAll();
}

std::shared_ptr<Observable<PlaylistInfo>> PlaylistServiceImpl::watchById(const QString& playlistId) {
    return std::make_shared<PlaylistByIdStream>(watchAll(), playlistId);
}

} // namespace vireo
