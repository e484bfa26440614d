/*
 * Talks to the sync server and brings the local store in line with its answer. Most calls go
 * through documentCall, which gets the account, the token and the body in turn, sends the request
 * and parses the reply into a SyncUser. The bulk uploads collect their body from the store in a
 * worker. A run from the cloud fetches the user's document, settles the playlists with it, merges
 * the user data and then signals the home state. Runs are handed to one queue shared by all
 * service objects, and calls that arrive while a run is waiting share that run.
 */
#include "cloud/sync/syncserviceimpl.h"

#include "cloud/sync/cloudrecords.h"
#include "core/home/homestate.h"
#include "core/playlists/playlistservice.h"
#include "core/store/playlistclasses.h"
#include "core/store/realmholder.h"
#include "core/threading/threadcontext.h"
#include "sources/tasks/taskmanager.h"

#include <QDateTime>
#include <QMutex>
#include <QPromise>
#include <QUrlQuery>
#include <chrono>

namespace vireo {

using namespace sync;

namespace {

using Query = QList<QPair<QString, QString>>;

UtcTime now() {
    using namespace std::chrono;
    return UtcTime::fromMicros(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count());
}

// The signed-in user's ID token, none when nobody is signed in; a failing lookup fails.
QFuture<std::optional<QString>> tokenOf(const std::shared_ptr<AuthService>& auth, const std::optional<Account>& account) {
    // Being signed out is no error here: the request goes out without an Authorization header.
    // Calls that must refuse a signed-out user check that before they reach documentCall.
    if (!account) return QtFuture::makeReadyFuture(std::optional<QString>());
    return auth->idToken().then([](const QString& token) { return std::optional<QString>(token); });
}

QFuture<HttpResponse> send(const SyncDeps& c, QByteArray method, QUrl url, const std::optional<QString>& token,
                           QByteArray body = {}) {
    HttpRequest request;
    request.method = std::move(method);
    request.url = std::move(url);
    request.headers = syncRequestHeaders(token, c.device);
    request.body = std::move(body);
    request.transferTimeoutMs = c.transferTimeoutMs;
    return sendRequest(std::move(request));
}

SyncUser readUser(const HttpResponse& response) { return parseSyncUser(response.body, response.contentType()); }

// One request whose reply is the user's document; body (when set) is made after the headers.
FutureResult<SyncUser> documentCall(SyncDeps c, QByteArray method, QUrl url,
                                    std::function<QFuture<QByteArray>(const QString& uid)> body = {}) {
    // The steps are nested because the later ones need the account and token of the earlier ones;
    // unwrap() flattens the futures they return. An exception in one step skips the rest, so
    // nothing is sent when the token or the body fails, and runCatchingAsync turns it into a
    // failed Result. The reply is parsed on a pool thread.
    return runCatchingAsync([c, method, url, body]() {
        return c.auth->currentAccount()
            .then([c, method, url, body](const std::optional<Account>& account) {
                return tokenOf(c.auth, account)
                    .then([c, method, url, body, account](const std::optional<QString>& token) {
                        // A body is made for a uid, so without an account the maker is not called
                        // and the request has an empty body.
                        QFuture<QByteArray> made = body && account ? body(account->uid) : QtFuture::makeReadyFuture(QByteArray());
                        return made
                            .then([c, method, url, token](const QByteArray& bytes) { return send(c, method, url, token, bytes); })
                            .unwrap();
                    })
                    .unwrap();
            })
            .unwrap()
            .then(QtFuture::Launch::Async, readUser);
    });
}

// The refusal while nobody is signed in comes first and is not logged.
FutureResult<SyncUser> signedInOnly(const SyncDeps& c, std::function<FutureResult<SyncUser>()> call) {
    return runCatching(c.auth->currentAccount())
        .then([call](const Result<std::optional<Account>>& account) -> FutureResult<SyncUser> {
            if (account.isFailure()) return QtFuture::makeReadyFuture(account.castFailure<SyncUser>());
            if (!account.value()) return QtFuture::makeReadyFuture(Failure<SyncUser>(AppError(QString::fromLatin1(kUserNotLoggedError))));
            return call();
        })
        .unwrap();
}

// Collecting starts once the account and token are known, and uses the worker's own Realm. If
// collect throws, for example on a key that does not parse, the upload fails before anything is
// sent.
template <typename Collect>
FutureResult<SyncUser> upload(const SyncDeps& c, const QStringList& segments, Collect collect) {
    return signedInOnly(c, [c, segments, collect] {
        return documentCall(c, "PUT", c.api.url(segments, {{QStringLiteral("enabled"), QStringLiteral("false")}}),
                            [c, collect](const QString& uid) {
                                return RealmHolder::runInWorker(c.store, [uid, collect](Realm& realm) { return collect(realm, uid).toBody(); });
                            });
    });
}

// A playlist that is not linked, or is linked to another user, gives false either way. With
// requireEnabled false, a link to this user that is switched off counts too.
bool linkedTo(const PlaylistInfo& p, const QString& uid, bool requireEnabled) {
    const auto* linked = std::get_if<CloudSyncLinked>(&p.cloudSync);
    return linked && linked->userId == uid && (!requireEnabled || linked->enabled);
}

// The text form of a claim's value ("false" for the truth value false and for the text "false").
QString claimText(const nlohmann::json& value) {
    // Strings are taken directly because dump() would keep their quotes, and the text "false" in
    // quotes would not equal false.
    if (value.is_string()) return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

} // namespace

FutureResult<SyncUser> SyncServiceImpl::fetchUser() {
    return documentCall(m_deps, "GET", m_deps.api.url({QStringLiteral("sync"), QStringLiteral("user")}));
}

FutureResult<SyncUser> SyncServiceImpl::uploadPlaylist(const PlaylistInfo& playlist) {
    const SyncDeps c = m_deps;
    // The link test needs the uid, so the account is read here and not only in documentCall. The
    // refusals come in this order: failed lookup, nobody signed in, playlist not linked and
    // enabled for this user.
    return runCatching(c.auth->currentAccount())
        .then([c, playlist](const Result<std::optional<Account>>& account) -> FutureResult<SyncUser> {
            if (account.isFailure()) return QtFuture::makeReadyFuture(account.castFailure<SyncUser>());
            if (!account.value()) return QtFuture::makeReadyFuture(Failure<SyncUser>(AppError(QString::fromLatin1(kUserNotLoggedError))));
            if (!linkedTo(playlist, account.value()->uid, true))
                return QtFuture::makeReadyFuture(Failure<SyncUser>(AppError(QString::fromLatin1(kNotLinkedError))));
            // One clock reading fills both times of the record, so they are equal to the
            // microsecond.
            const UtcTime t = now();
            const QByteArray body =
                QByteArray::fromStdString(Playlist{playlist.id, playlist.name, playlist.providerData.url, t, t}.toJson().dump());
            return documentCall(c, "PUT", c.api.url({QStringLiteral("sync"), QStringLiteral("playlists")}),
                                [body](const QString&) { return QtFuture::makeReadyFuture(body); });
        })
        .unwrap();
}

FutureResult<SyncUser> SyncServiceImpl::deletePlaylist(const QString& playlistId) {
    return documentCall(m_deps, "DELETE",
                        m_deps.api.url({QStringLiteral("sync"), QStringLiteral("playlists"), playlistId},
                                       {{QStringLiteral("onlyDisable"), QStringLiteral("false")}}));
}

FutureResult<SyncUser> SyncServiceImpl::uploadPlayback() {
    return upload(m_deps, {QStringLiteral("sync"), QStringLiteral("playback")}, collectPlaybackUpload);
}

FutureResult<SyncUser> SyncServiceImpl::uploadFavorites() {
    return upload(m_deps, {QStringLiteral("sync"), QStringLiteral("favorites")}, collectFavoritesUpload);
}

FutureResult<SyncUser> SyncServiceImpl::uploadGroups() {
    // The server takes the groups on the playback path.
    return upload(m_deps, {QStringLiteral("sync"), QStringLiteral("playback")}, collectGroupsUpload);
}

FutureResult<SyncUser> SyncServiceImpl::enableSync() {
    return documentCall(m_deps, "DELETE",
                        m_deps.api.url({QStringLiteral("sync"), QStringLiteral("toggle")}, {{QStringLiteral("enabled"), QStringLiteral("true")}}));
}

FutureResult<Unit> SyncServiceImpl::disableSync() {
    const SyncDeps c = m_deps;
    // The reply is dropped and not parsed, so there is no document to return. An exception from
    // the account lookup, the token or the sending still fails the call, since a continuation that
    // takes the value is skipped then.
    return runCatchingAsync([c]() {
        return c.auth->currentAccount()
            .then([c](const std::optional<Account>& account) { return tokenOf(c.auth, account); })
            .unwrap()
            .then([c](const std::optional<QString>& token) {
                return send(c, "POST", c.api.url({QStringLiteral("sync"), QStringLiteral("toggle")}, {{QStringLiteral("enabled"), QStringLiteral("false")}}),
                            token);
            })
            .unwrap()
            .then([](const HttpResponse&) {}); // sent: whatever the answer
    });
}

FutureResult<bool> SyncServiceImpl::isSyncEnabled() {
    const SyncDeps c = m_deps;
    return runCatchingAsync([c]() {
        return c.auth->currentAccount()
            .then([c](const std::optional<Account>& account) -> QFuture<bool> {
                // Signed out means off, with no token asked for.
                if (!account) return QtFuture::makeReadyFuture(false);
                return c.auth->idTokenResult(true).then([](const IdTokenResult& result) {
                    auto it = result.claims.find("sync_enabled");
                    // A missing claim counts as on. Only the boolean false and the text "false"
                    // give off; true, null or other text give on.
                    return it == result.claims.end() || claimText(*it) != u"false";
                });
            })
            .unwrap();
    });
}

namespace {

// The queue of syncFromCloud runs: one running, at most one waiting.
class SyncRunQueue {
public:
    // With nothing running, the run starts at once. With one running and none waiting, a waiting
    // run is set up; with one already waiting, the caller gets that run's future and its own start
    // is dropped. So for calls A, B and C made during A's run, A has the first run, and B and C
    // share the second.
    FutureResult<Unit> submit(QObject* context, std::function<FutureResult<Unit>()> start) {
        QMutexLocker lock(&m_mutex);
        if (m_running.isFinished()) { // a default future counts as finished
            // start() is called with the lock held, here and for the waiting run. It must return
            // its future without calling submit() itself, because QMutex is not recursive and the
            // thread would block on its own lock.
            m_running = start();
            return m_running;
        }
        if (m_queued) return *m_queued;
        // The waiting run does not exist yet, so its callers get the future of a promise that is
        // filled from the run's result later. The promise is shared because QPromise can only be
        // moved, while the lambdas holding it are copied.
        auto promise = std::make_shared<QPromise<Result<Unit>>>();
        promise->start();
        m_queued = promise->future();
        QPointer<QObject> ctx(context);
        // Taking the future and not its value lets this continuation run after a failed run as
        // well.
        m_running.then(QtFuture::Launch::Sync, [this, ctx, start, promise](const QFuture<Result<Unit>>&) {
            auto run = [this, start, promise] {
                FutureResult<Unit> next;
                {
                    QMutexLocker lock(&m_mutex);
                    // Cleared under the same lock that records the new run, so a call made from
                    // here on can wait for a further run and does not join one that has already
                    // begun.
                    m_queued.reset();
                    m_running = next = start();
                }
                next.then(QtFuture::Launch::Sync, [promise](const Result<Unit>& r) {
                    promise->addResult(r);
                    promise->finish();
                });
            };
            // The queued call goes through the event loop of the context's thread, so run takes
            // the lock only after submit() has let go of it, and start() is called on that thread.
            // If the context is gone, the waiting callers still get an answer, kCancelledError.
            if (ctx) QMetaObject::invokeMethod(ctx.data(), run, Qt::QueuedConnection);
            else {
                promise->addResult(Failure<Unit>(AppError(QString::fromLatin1(kCancelledError))));
                promise->finish();
            }
        });
        return *m_queued;
    }

private:
    QMutex m_mutex;
    FutureResult<Unit> m_running;
    std::optional<FutureResult<Unit>> m_queued;
};

// A static, since service objects are also made for a single call, as in fetchCloudUser; a queue
// held by each would not see the others' runs. It also outlives the service whose call is waiting.
SyncRunQueue& syncRuns() {
    static SyncRunQueue queue;
    return queue;
}

// Runs the steps one after another on context's thread; the first failure ends the chain.
QFuture<void> inSequence(QList<std::function<QFuture<void>()>> steps, QObject* context) {
    // The steps are functions and not futures, because a future would stand for work already
    // started. An empty list gives a finished future.
    QFuture<void> chain = QtFuture::makeReadyFuture();
    for (auto& step : steps) chain = mapFuture(chain, context, std::move(step));
    return chain;
}

template <typename T>
QFuture<void> ignoring(QFuture<T> future) {
    // The continuation takes the future and never reads its result, so an exception ends here too.
    // In inSequence this lets the later steps go on after a failed one.
    return future.then([](const QFuture<T>&) {});
}

QFuture<void> writePlaylist(const SyncDeps& c, const QString& id, std::function<void(RealmPlaylist&)> change) {
    return RealmHolder::runInWorker(c.store, [id, change](Realm& realm) {
        realm.write([&](Realm& r) {
            // Looked up again inside the write, so a playlist removed since the list was read is
            // left alone, and the change is made to the values stored now.
            auto playlist = r.find<RealmPlaylist>(id);
            if (!playlist) return;
            change(*playlist);
            r.add(*playlist);
        });
    });
}

QFuture<void> importCloudPlaylist(const SyncDeps& c, const Playlist& cloud, const QString& uid) {
    const QUrl url(cloud.url, QUrl::StrictMode);
    // Returning a finished future lets the other playlists go on. The warning names the id and not
    // the address, since the address carries the user name and password.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        appLogger().warning(QStringLiteral("Skipping cloud playlist %1: its address does not parse").arg(cloud.id));
        return QtFuture::makeReadyFuture();
    }
    const QUrlQuery query(url);
    QUrl server;
    // Only scheme, host and port make the server; the path is dropped and the account comes from
    // the query. For /get.php?username=u&password=p the credentials are u and p. Without a port in
    // the address, port() is -1, which setPort() takes as none.
    server.setScheme(url.scheme());
    server.setHost(url.host());
    server.setPort(url.port());
    const ProviderCredentials credentials{server, query.queryItemValue(QStringLiteral("username"), QUrl::FullyDecoded),
                                          query.queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded)};
    std::shared_ptr<PlaylistService> playlists = c.playlists.get();
    QObject* context = threadContext();
    return mapFuture(playlists->fetchProviderData(credentials, ProviderType::xtream), context,
                     [playlists, tasks = c.tasks, cloud, uid, context](const Result<ProviderData>& data) -> QFuture<void> {
                         if (data.isFailure()) return QtFuture::makeReadyFuture(); // the account check failed: skipped
                         PlaylistInfo info;
                         // Keeping the cloud's id is what lets the next run find the playlist
                         // among the local ids and not import it again.
                         info.id = cloud.id;
                         info.name = cloud.name;
                         info.providerData = data.value();
                         info.refreshPreferences = RefreshPreferences{QDateTime::currentMSecsSinceEpoch(), true, true, true,
                                                                      std::chrono::hours(24)};
                         // Linked and enabled from the start, so the merge later in this run
                         // counts it among the user's installed playlists.
                         info.cloudSync = CloudSyncLinked{uid, 0, true};
                         return mapFuture(playlists->save(cloud.id, CreatePlaylist{info}), context,
                                          [tasks, id = cloud.id](const Result<PlaylistInfo>& saved) {
                                              if (saved.isFailure()) return;
                                              // Reached only after a successful save. The run does
                                              // not wait for the refresh's result.
                                              tasks->enqueue(RefreshPlaylist::of(id, std::chrono::seconds(15)));
                                          });
                     });
}

// Compares the local playlists with the cloud's and collects one step for each that needs a
// change, then runs the steps one by one. The steps capture copies, as they run after the loop has
// ended.
QFuture<void> settlePlaylists(const SyncDeps& c, const SyncUser& user) {
    QObject* context = threadContext();
    std::shared_ptr<PlaylistService> playlists = c.playlists.get();
    return mapFuture(playlists->findAll(), context, [c, user, playlists, context](const QList<PlaylistInfo>& local) {
        QList<std::function<QFuture<void>()>> steps;
        QSet<QString> localIds;
        for (const PlaylistInfo& p : local) {
            // Noted before the link check, so that a cloud playlist whose id is already used
            // locally is not imported over it, even when the local one is not linked to this user.
            localIds.insert(p.id);
            // Only playlists that this user put in the cloud follow the cloud.
            if (!linkedTo(p, user.uid, false)) continue;
            const bool enabled = linkedTo(p, user.uid, true);
            const Playlist* cloud = nullptr;
            for (const auto& cp : user.playlists)
                if (cp.id == p.id) {
                    cloud = &cp;
                    break;
                }
            // The order decides: an id listed as both deleted and disabled is removed. After these
            // two, an enabled playlist is uploaded if the cloud lacks it, or takes the cloud's
            // name and address if it has it. One whose link is off stays as it is.
            if (user.deletedPlaylists.contains(p.id)) {
                steps << [playlists, id = p.id] { return ignoring(playlists->remove(id, false)); };
            } else if (user.disabledPlaylists.contains(p.id)) {
                // The link is switched off but keeps the uid, so later runs still see it as this
                // user's playlist and can delete it.
                steps << [c, id = p.id, uid = user.uid] {
                    return writePlaylist(c, id, [uid](RealmPlaylist& r) {
                        r.cloud_preferences = RealmCloudSyncPreferences{false, QDateTime::currentMSecsSinceEpoch(), uid};
                    });
                };
            } else if (!cloud && enabled) {
                PlaylistInfo info = p;
                info.epgSources.clear();
                // uploadPlaylist checks the link against the account signed in at that moment. A
                // refusal or failure is ignored here; the next run tries again while the cloud
                // still lacks the playlist.
                steps << [c, info] { return ignoring(SyncServiceImpl(c).uploadPlaylist(info)); };
            } else if (cloud && enabled) {
                steps << [c, id = p.id, name = cloud->name, url = cloud->url] {
                    return writePlaylist(c, id, [name, url](RealmPlaylist& r) {
                        r.name = name;
                        r.url = url;
                    });
                };
            }
        }
        for (const Playlist& cloud : user.playlists)
            if (!localIds.contains(cloud.id)) steps << [c, cloud, uid = user.uid] { return importCloudPlaylist(c, cloud, uid); };
        return inSequence(steps, context);
    });
}

// The steps of a run from the cloud, one after the other: the user's document, the playlists
// settled with it, its user data applied to the store, then the home state told.
QFuture<SyncUser> fetchCloudUser(const SyncDeps& c) { return getOrThrow(SyncServiceImpl(c).fetchUser()); }

QFuture<void> applyCloudUser(const SyncDeps& c, const SyncUser& user) {
    return RealmHolder::runInWorker(c.store, [user](Realm& realm) { applyCloudUserData(realm, user); });
}

void tellHomeOfCloudRun(const SyncDeps& c) { c.home->refreshTick().push(QDateTime::currentMSecsSinceEpoch()); }

} // namespace

// Playlists are settled before the merge, so that the merge works with the links this run has just
// added or switched off. A failed fetch ends the chain: the store is not touched and the home
// state is not told.
FutureResult<Unit> runSyncFromCloud(const SyncDeps& c) {
    // Taken on the calling thread, before any work goes to a worker. The steps are mapped back to
    // it, which matters because settlePlaylists asks for threadContext() again.
    QObject* context = threadContext();
    return runCatchingAsync([c, context]() {
        // The settled future carries no value, so the document is kept here for the merge that
        // follows it.
        auto user = std::make_shared<SyncUser>();
        auto settled = mapFuture(fetchCloudUser(c), context, [c, user](const SyncUser& fetched) {
            *user = fetched;
            return settlePlaylists(c, fetched);
        });
        auto applied = mapFuture(settled, context, [c, user] { return applyCloudUser(c, *user); });
        return mapFuture(applied, context, [c] { tellHomeOfCloudRun(c); });
    });
}

FutureResult<Unit> SyncServiceImpl::syncFromCloud() {
    // Copied because a waiting run may start after this service object is gone.
    const SyncDeps c = m_deps;
    return syncRuns().submit(threadContext(), [c] { return runSyncFromCloud(c); });
}

} // namespace vireo
