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

// The token login: a multipart form of "username" then "password".
QFuture<AuthToken> requestOneStreamToken(const ProviderCredentials& credentials);
// {"Authorization": a new token}; nothing is cached.
QFuture<HttpHeaders> oneStreamAuthorizationHeader(const ProviderCredentials& credentials);

// The user name and password of a stored playlist address; throws when either is missing.
ProviderCredentials oneStreamCredentials(const PlaylistInfo& playlist);

// The per-playlist token cache under "token_" + playlist id, kept in a SecretStore as the JSON
// text {"value": token, "expiration_date": ms or null}. Shared by every caller of a playlist, on
// any thread. One look-up (and so at most one login) per playlist runs at a time: a caller that
// comes while one runs waits for its token.
class OneStreamTokenCache {
public:
    explicit OneStreamTokenCache(std::shared_ptr<SecretStore> store);

    static QString keyOf(const QString& playlistId) { return QStringLiteral("token_") + playlistId; }

    // {"Authorization": the cached token, or a new one after a login when it is missing,
    // unreadable or expired}.
    QFuture<HttpHeaders> authorization(const PlaylistInfo& playlist);
    // Deletes the token of a playlist (the playlist was deleted).
    QFuture<void> remove(const QString& playlistId);

    // Sends a request with the playlist's token; when the server refuses the token (401 or 403)
    // it is dropped, a new login is made (unless another caller already replaced the token) and
    // the request is sent once more.
    using Request = std::function<QFuture<OneStreamReply>(const HttpHeaders&)>;
    QFuture<OneStreamReply> send(const PlaylistInfo& playlist, Request request);

    SecretStore& store() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// The process's token cache (over makeSecretStore()).
std::shared_ptr<OneStreamTokenCache> oneStreamTokenCache();

// The header map of a playlist's token from the process's cache.
QFuture<HttpHeaders> oneStreamAuthorization(const PlaylistInfo& playlist);

} // namespace vireo
