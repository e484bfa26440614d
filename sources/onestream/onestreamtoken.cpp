/*
 * Logs in for a token, keeps it per playlist in a secret store and puts it into the Authorization
 * header of requests, on the calling thread unless oneStreamAuthorization() is used.
 * authorization() serves the stored entry while it is usable and otherwise logs in and overwrites
 * it. send() builds on that: a refused reply leads through drop() to a second authorization() and
 * one repeat of the request. The process-wide instance is created on first use behind a mutex.
 */
#include "sources/onestream/onestreamtoken.h"

#include "core/apperror.h"
#include "core/log.h"
#include "sources/onestream/onestreamroutes.h"
#include "sources/providers/queryencoding.h"

#include <QDateTime>
#include <QMutex>
#include <QtConcurrent>
#include <nlohmann/json.hpp>

namespace vireo {
namespace {
const QByteArray kAuthorization = "Authorization";

bool isStrictUtf8(const QByteArray& bytes) { return simdjson::validate_utf8(bytes.constData(), size_t(bytes.size())); }

QString entryText(const AuthToken& token) {
    // The ordered variant keeps insertion order, so a token abc without expiry becomes
    // {"value":"abc","expiration_date":null}.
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
    try {
        const auto doc = JsonDocument::parse(entry->toUtf8());
        const JsonObject object = doc->rootObject();
        const auto value = readString(object, "value");
        if (!value) throw AppError(QStringLiteral("Token has no value"));
        const auto expiry = readExpirationDate(object);
        // An entry without an expiry date passes this check at any time. The comparison is strict:
        // with expiry 5000 the token still serves at 5000 and is expired at 5001.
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
} // namespace

AuthToken requestOneStreamToken(const ProviderCredentials& credentials) {
    const OneStreamReply reply = oneStreamPostForm(OneStreamRoutes::tokenLogin(credentials.server),
                                                   {{QStringLiteral("username"), credentials.username},
                                                    {QStringLiteral("password"), credentials.password}});
    // The status is checked before the body is looked at, so an error page is reported by its code
    // and not as a parse error.
    if (!reply.ok()) throw AppError(QStringLiteral("Invalid response code %1").arg(reply.status));
    if (!isStrictUtf8(reply.body)) throw AppError(QStringLiteral("Token answer is not valid UTF-8"));
    const auto doc = JsonDocument::parse(reply.body);
    const JsonObject object = doc->rootObject();
    const auto token = readString(object, "auth_token");
    if (!token) throw AppError(QStringLiteral("Cannot find 'auth_token' in response"));
    return {*token, readDate(object, "exp_date")};
}

HttpHeaders oneStreamAuthorizationHeader(const ProviderCredentials& credentials) {
    return {{kAuthorization, requestOneStreamToken(credentials).value.toUtf8()}};
}

ProviderCredentials oneStreamCredentials(const PlaylistInfo& playlist) {
    const QUrl url(playlist.providerData.url);
    const auto username = queryParameter(url, QStringLiteral("username"));
    const auto password = queryParameter(url, QStringLiteral("password"));
    if (!username || !password)
        throw AppError(QStringLiteral("Playlist address has no username or password"));
    return {url, *username, *password};
}

OneStreamTokenCache::OneStreamTokenCache(std::shared_ptr<SecretStore> store) : m_store(std::move(store)) {}

HttpHeaders OneStreamTokenCache::authorization(const PlaylistInfo& playlist) {
    const QString key = keyOf(playlist.id);
    const std::optional<QString> entry = m_store->read(key);
    // Read before the cached token is tried, so a playlist address without username or password
    // throws even when a usable token is stored.
    const ProviderCredentials credentials = oneStreamCredentials(playlist);
    QString reason;
    if (const auto token = cachedToken(entry, reason)) return {{kAuthorization, token->toUtf8()}};
    appLogger().error(reason);
    const AuthToken token = requestOneStreamToken(credentials);
    // Reached only after a successful login; when the login throws, the old entry stays as it was.
    m_store->write(key, entryText(token));
    return {{kAuthorization, token.value.toUtf8()}};
}

void OneStreamTokenCache::drop(const QString& playlistId, const QByteArray& refusedToken) {
    const QString key = keyOf(playlistId);
    QString reason;
    const auto token = cachedToken(m_store->read(key), reason);
    // Comparing first protects a newer token: if T1 was refused but another caller has already
    // stored T2, T2 stays. A missing, unreadable or expired entry is left alone, since
    // authorization() does not serve it anyway.
    if (token && token->toUtf8() == refusedToken) m_store->remove(key);
}

void OneStreamTokenCache::remove(const QString& playlistId) { m_store->remove(keyOf(playlistId)); }

OneStreamReply OneStreamTokenCache::send(const PlaylistInfo& playlist,
                                         const std::function<OneStreamReply(const HttpHeaders&)>& request) {
    HttpHeaders headers = authorization(playlist);
    OneStreamReply reply = request(headers);
    if (!reply.refused()) return reply;
    appLogger().warning(QStringLiteral("Token refused with status %1, logging in again").arg(reply.status));
    // authorization() returns a single header, so the second half of the first pair is the exact
    // token this request carried.
    drop(playlist.id, headers.first().second);
    headers = authorization(playlist);
    // This reply is returned whatever its status, so a second refusal starts no further login. The
    // callback can run twice and must be able to issue its request again.
    return request(headers);
}

namespace {
QMutex cacheMutex;
// Hands out a reference to the shared slot, so callers must hold cacheMutex for as long as they
// use it.
std::shared_ptr<OneStreamTokenCache>& cacheSlot() {
    static std::shared_ptr<OneStreamTokenCache> cache;
    return cache;
}
} // namespace

std::shared_ptr<OneStreamTokenCache> oneStreamTokenCache() {
    QMutexLocker lock(&cacheMutex);
    auto& cache = cacheSlot();
    // The lock spans both test and creation, so two first callers cannot build two caches.
    if (!cache) cache = std::make_shared<OneStreamTokenCache>(makeSecretStore());
    return cache;
}

void setOneStreamTokenCache(std::shared_ptr<OneStreamTokenCache> cache) {
    QMutexLocker lock(&cacheMutex);
    // Callers that already took the old cache keep it alive through their own pointer. Setting
    // null makes the next oneStreamTokenCache() build a new one.
    cacheSlot() = std::move(cache);
}

QFuture<HttpHeaders> oneStreamAuthorization(const PlaylistInfo& playlist) {
    auto cache = oneStreamTokenCache();
    // The cache and playlist are captured by value, so the task stays valid if the slot is
    // replaced or the caller's playlist goes away. An exception from authorization() reaches the
    // caller through the future.
    return QtConcurrent::run([cache, playlist]() { return cache->authorization(playlist); });
}

} // namespace vireo
