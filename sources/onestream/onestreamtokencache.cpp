/*
 * Supplies Authorization headers from stored or freshly requested tokens without blocking on the
 * store or the network, chaining each step as a future. authorization() and send() both go through
 * tokenOf(), which decides under a mutex whether to join a running look-up or register a new one.
 * The look-up itself reads the store, logs in if needed and writes the new token before answering.
 * After a refusal, send() asks tokenOf() again with the refused token, which queues behind a
 * running look-up, and then repeats the request once. The state is shared by pointer, so work in
 * progress does not depend on the cache object staying alive.
 */
#include "sources/onestream/onestreamtokencache.h"

#include "core/apperror.h"
#include "core/log.h"
#include "core/threading/futurefanout.h"
#include "sources/onestream/onestreamroutes.h"
#include "sources/providers/queryencoding.h"

#include <QDateTime>
#include <QMutex>
#include <QHash>
#include <QPromise>
#include <nlohmann/json.hpp>

namespace vireo {
namespace {
const QByteArray kAuthorization = "Authorization";

bool isStrictUtf8(const QByteArray& bytes) { return simdjson::validate_utf8(bytes.constData(), size_t(bytes.size())); }

QString entryText(const AuthToken& token) {
    // Keys are written in insertion order: a token abc expiring at 5000 becomes
    // {"value":"abc","expiration_date":5000}.
    nlohmann::ordered_json entry;
    entry["value"] = token.value.toStdString();
    if (token.expirationDate)
        entry["expiration_date"] = *token.expirationDate;
    else
        entry["expiration_date"] = nullptr;
    return QString::fromStdString(entry.dump());
}

// The cached token, or the reason it cannot serve (logged by the caller).
std::optional<QString> cachedToken(const std::optional<QString>& entry, QString& reason) {
    if (!entry) {
        reason = QStringLiteral("Token is null");
        return std::nullopt;
    }
    // Parse errors and a missing value end up in the catch below, so a damaged entry counts as no
    // token and leads to a new login instead of an error for the caller.
    try {
        const auto doc = JsonDocument::parse(entry->toUtf8());
        const JsonObject object = doc->rootObject();
        const auto value = readString(object, "value");
        if (!value) throw AppError(QStringLiteral("Token has no value"));
        const auto expiry = readExpirationDate(object);
        // Without an expiry date the entry is not aged out here; only a refusal by the server
        // replaces it. A token whose expiry equals the current millisecond still serves.
        if (expiry && *expiry < QDateTime::currentMSecsSinceEpoch()) {
            reason = QStringLiteral("Expired token");
            return std::nullopt;
        }
        return value;
    } catch (const std::exception& error) {
        reason = AppError::from(std::make_exception_ptr(error)).message();
        return std::nullopt;
    }
}

// Hands the outcome of from to the promise.
template <typename T>
void forward(QFuture<T> from, std::shared_ptr<QPromise<T>> to) {
    // The continuation takes the future itself, not its value, so it also runs when from failed.
    // The promise must already be started by the caller, and the result or exception has to be set
    // before finish(), which releases those waiting.
    from.then(QtFuture::Launch::Sync, [to](QFuture<T> done) {
            try {
                to->addResult(done.result()); // rethrows the error of from
            } catch (...) {
                to->setException(std::current_exception());
            }
            to->finish();
        })
        .onCanceled([to] {
            to->future().cancel();
            to->finish();
        });
}

// Runs next once before has finished, whatever its outcome.
template <typename T, typename Next>
auto afterSettled(QFuture<T> before, Next next) {
    // The gate carries no value and no error, only the fact that before has ended. Success and
    // failure both finish it through then(), cancellation through onCanceled(), so next runs in
    // all three cases. unwrap() flattens the future that next returns, and its errors reach the
    // caller.
    auto gate = std::make_shared<QPromise<void>>();
    gate->start();
    before.then(QtFuture::Launch::Sync, [gate](QFuture<T>) { gate->finish(); }).onCanceled([gate] { gate->finish(); });
    return gate->future().then(QtFuture::Launch::Sync, std::move(next)).unwrap();
}

HttpHeaders headersOf(const QString& token) { return {{kAuthorization, token.toUtf8()}}; }
} // namespace

QFuture<AuthToken> requestOneStreamToken(const ProviderCredentials& credentials) {
    return oneStreamPostForm(OneStreamRoutes::tokenLogin(credentials.server),
                             {{QStringLiteral("username"), credentials.username},
                              {QStringLiteral("password"), credentials.password}})
        .then(QtFuture::Launch::Sync, [](const OneStreamReply& reply) {
            // Exceptions thrown in this continuation do not reach the code that called the
            // function; they become the failure of the returned future.
            if (!reply.ok()) throw AppError(QStringLiteral("Invalid response code %1").arg(reply.status));
            if (!isStrictUtf8(reply.body)) throw AppError(QStringLiteral("Token answer is not valid UTF-8"));
            const auto doc = JsonDocument::parse(reply.body);
            const JsonObject object = doc->rootObject();
            const auto token = readString(object, "auth_token");
            if (!token) throw AppError(QStringLiteral("Cannot find 'auth_token' in response"));
            return AuthToken{*token, readDate(object, "exp_date")};
        });
}

QFuture<HttpHeaders> oneStreamAuthorizationHeader(const ProviderCredentials& credentials) {
    return requestOneStreamToken(credentials).then(QtFuture::Launch::Sync, [](const AuthToken& token) { return headersOf(token.value); });
}

ProviderCredentials oneStreamCredentials(const PlaylistInfo& playlist) {
    const QUrl url(playlist.providerData.url);
    const auto username = queryParameter(url, QStringLiteral("username"));
    const auto password = queryParameter(url, QStringLiteral("password"));
    if (!username || !password)
        throw AppError(QStringLiteral("Playlist address has no username or password"));
    return {url, *username, *password};
}

// Owned through a shared pointer by the cache and by the continuations that need it. The mutex
// guards lookups; store is set once in the constructor and read without the lock.
struct OneStreamTokenCache::State {
    std::shared_ptr<SecretStore> store;
    QMutex mutex;
    // Per playlist: the last look-up started; while it runs, later callers wait for its token.
    QHash<QString, std::shared_ptr<FutureFanOut<HttpHeaders>>> lookups;
};

namespace {
using State = OneStreamTokenCache::State;

// The cached token, unless it is missing, unreadable, expired or the refused one; else a login
// whose token is stored before it is answered.
QFuture<HttpHeaders> lookUp(std::shared_ptr<State> state, PlaylistInfo playlist, std::optional<QByteArray> refused) {
    const QString key = OneStreamTokenCache::keyOf(playlist.id);
    auto store = state->store;
    return store->read(key)
        .then(QtFuture::Launch::Sync, [store, key, playlist, refused](const std::optional<QString>& entry) {
            // Done inside the continuation so that missing credentials fail the future. It comes
            // before the token check, so such a playlist fails even with a usable stored token.
            const ProviderCredentials credentials = oneStreamCredentials(playlist);
            QString reason;
            std::optional<QString> token = cachedToken(entry, reason);
            QFuture<void> dropped = QtFuture::makeReadyFuture();
            // Only the very token that was refused is discarded. If two callers had T1 refused and
            // the first renewal stored T2, the second one reads T2 here, finds it different and
            // returns it without a login.
            if (token && refused && token->toUtf8() == *refused) {
                token.reset();
                reason = QStringLiteral("Token is null");
                dropped = store->remove(key);
            }
            if (token) return QtFuture::makeReadyFuture(headersOf(*token));
            appLogger().error(reason);
            // The login waits for the removal, and the write below waits for the login, so a late
            // removal cannot delete the new entry. If the removal fails, its error is passed on
            // and no login is made.
            return dropped.then(QtFuture::Launch::Sync, [credentials] { return requestOneStreamToken(credentials); })
                .unwrap()
                .then(QtFuture::Launch::Sync, [store, key](const AuthToken& token) {
                    // The headers are answered only once the write has ended, so a look-up queued
                    // behind this one finds the new token in the store.
                    return store->write(key, entryText(token)).then(QtFuture::Launch::Sync, [token] { return headersOf(token.value); });
                })
                .unwrap();
        })
        .unwrap();
}

// One look-up per playlist at a time. A plain request joins the look-up that runs; a renewal
// after a refused token waits for it to end and then looks up again (unless that look-up already
// replaced the refused token, it logs in).
QFuture<HttpHeaders> tokenOf(const std::shared_ptr<State>& state, const PlaylistInfo& playlist,
                             std::optional<QByteArray> refused) {
    auto promise = std::make_shared<QPromise<HttpHeaders>>();
    // Started but unfinished, the promise makes the slot count as running from the moment it is
    // registered, before the look-up has begun.
    promise->start();
    std::shared_ptr<FutureFanOut<HttpHeaders>> running;
    std::shared_ptr<FutureFanOut<HttpHeaders>> mine;
    {
        QMutexLocker lock(&state->mutex);
        auto& slot = state->lookups[playlist.id];
        // A finished look-up is not reused: its token may have expired since, so the store is read
        // again. The old slot is simply overwritten, which keeps one entry per playlist id.
        if (slot && !slot->isFinished()) {
            if (!refused) return slot->waiter();
            running = slot;
        }
        // A renewal also takes over the slot while the earlier look-up still runs. Later plain
        // callers then join the renewal, and a later renewal queues behind it.
        slot = mine = FutureFanOut<HttpHeaders>::of(promise->future());
    }
    QFuture<HttpHeaders> answer = mine->waiter();
    // Started after the lock is released: synchronous continuations may run right here, and one
    // that came back into tokenOf() on this thread would deadlock on the non-recursive mutex.
    if (running) forward(afterSettled(running->waiter(), [state, playlist, refused] { return lookUp(state, playlist, refused); }), promise);
    else forward(lookUp(state, playlist, refused), promise);
    return answer;
}
} // namespace

OneStreamTokenCache::OneStreamTokenCache(std::shared_ptr<SecretStore> store) : m_state(std::make_shared<State>()) {
    m_state->store = std::move(store);
}

SecretStore& OneStreamTokenCache::store() const { return *m_state->store; }

QFuture<HttpHeaders> OneStreamTokenCache::authorization(const PlaylistInfo& playlist) {
    return tokenOf(m_state, playlist, std::nullopt);
}

QFuture<void> OneStreamTokenCache::remove(const QString& playlistId) { return m_state->store->remove(keyOf(playlistId)); }

QFuture<OneStreamReply> OneStreamTokenCache::send(const PlaylistInfo& playlist, Request request) {
    // The continuations capture the state instead of this, so the cache object may be destroyed
    // while a request is under way.
    auto state = m_state;
    return authorization(playlist)
        .then(QtFuture::Launch::Sync, [state, playlist, request](const HttpHeaders& headers) {
            return request(headers)
                .then(QtFuture::Launch::Sync, [state, playlist, request, headers](const OneStreamReply& reply) {
                    if (!reply.refused()) return QtFuture::makeReadyFuture(reply);
                    appLogger().warning(QStringLiteral("Token refused with status %1, logging in again").arg(reply.status));
                    // Passes the token this request carried, the only header there is, so that a
                    // token replaced in the meantime is not taken for the refused one.
                    return tokenOf(state, playlist, headers.first().second)
                        .then(QtFuture::Launch::Sync, [request](const HttpHeaders& renewed) { return request(renewed); })
                        .unwrap();
                })
                .unwrap();
        })
        .unwrap();
}

std::shared_ptr<OneStreamTokenCache> oneStreamTokenCache() {
    static QMutex mutex;
    static std::shared_ptr<OneStreamTokenCache> cache;
    // Held across the test and the creation, so concurrent first callers get the same instance.
    // This matters because look-ups are joined only within one cache's state.
    QMutexLocker lock(&mutex);
    if (!cache) cache = std::make_shared<OneStreamTokenCache>(makeSecretStore());
    return cache;
}

QFuture<HttpHeaders> oneStreamAuthorization(const PlaylistInfo& playlist) {
    return oneStreamTokenCache()->authorization(playlist);
}

} // namespace vireo
