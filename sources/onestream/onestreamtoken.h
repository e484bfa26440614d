#pragma once

#include "core/records/playlist.h"
#include "sources/onestream/onestreamhttp.h"
#include "sources/onestream/secretstore.h"
#include "sources/providers/datasources.h"

#include <functional>
#include <memory>

namespace vireo {

struct AuthToken {
    QString value;
    std::optional<qint64> expirationDate; // ms since the epoch
    bool operator==(const AuthToken&) const = default;
};

// The token login: a multipart form of "username" then "password". Blocking; throws.
AuthToken requestOneStreamToken(const ProviderCredentials& credentials);
// {"Authorization": a new token}; nothing is cached.
HttpHeaders oneStreamAuthorizationHeader(const ProviderCredentials& credentials);

// The user name and password of a stored playlist address; throws when either is missing.
ProviderCredentials oneStreamCredentials(const PlaylistInfo& playlist);

// The per-playlist token cache under "token_" + playlist id, kept in a SecretStore as the JSON
// text {"value": token, "expiration_date": ms or null}. Shared by every caller of a playlist.
class OneStreamTokenCache {
public:
    explicit OneStreamTokenCache(std::shared_ptr<SecretStore> store);

    static QString keyOf(const QString& playlistId) { return QStringLiteral("token_") + playlistId; }

    // {"Authorization": the cached token, or a new one after a login when it is missing,
    // unreadable or expired}. Blocking; throws.
    HttpHeaders authorization(const PlaylistInfo& playlist);
    // Drops the cached token of a playlist when it is still the given one (a token the server
    // refused), so the next authorization logs in.
    void drop(const QString& playlistId, const QByteArray& refusedToken);
    // Deletes the token of a playlist (the playlist was deleted).
    void remove(const QString& playlistId);

    // Sends a request with the playlist's token; when the server refuses the token (401 or 403)
    // it is dropped, a new login is made and the request is sent once more.
    OneStreamReply send(const PlaylistInfo& playlist, const std::function<OneStreamReply(const HttpHeaders&)>& request);

    SecretStore& store() const { return *m_store; }

private:
    std::shared_ptr<SecretStore> m_store;
};

// The process's token cache (over makeSecretStore()), unless one was set (tests).
std::shared_ptr<OneStreamTokenCache> oneStreamTokenCache();
void setOneStreamTokenCache(std::shared_ptr<OneStreamTokenCache> cache);

// The header map of a playlist's token from the process's cache, on a background thread.
QFuture<HttpHeaders> oneStreamAuthorization(const PlaylistInfo& playlist);

} // namespace vireo
