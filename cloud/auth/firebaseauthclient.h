#pragma once

#include "core/buildsettings.h"

#include <QFuture>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <nlohmann/json.hpp>
#include <optional>

namespace vireo {

// Where the authentication service answers and the project's key.
struct FirebaseEndpoints {
    QUrl identityToolkit; // …/identitytoolkit.googleapis.com/v1
    QUrl secureToken;     // …/securetoken.googleapis.com/v1
    QString apiKey;

    // The public service over https, or, with a configured authentication host (a local
    // emulator), that host over http.
    static FirebaseEndpoints fromSettings(const BuildSettings& settings);
    // An emulator at base (http://127.0.0.1:port).
    static FirebaseEndpoints emulator(const QUrl& base, const QString& apiKey);
    bool isConfigured() const { return !apiKey.isEmpty() && identityToolkit.isValid(); }
};

// A signed-in session as the service answers it.
struct FirebaseSession {
    QString uid;
    QString idToken;
    QString refreshToken;
    qint64 expiresAtMs = 0; // of the ID token
};

// The profile of a user (accounts:lookup).
struct FirebaseProfile {
    QString uid;
    std::optional<QString> email;
    QStringList providerIds; // in the service's order
};

// The claims of an ID token (its payload), or an empty object when it cannot be read.
nlohmann::json idTokenClaims(const QString& idToken);

// The authentication service's REST interface. Every call fails with an AppError that carries
// the service's error text (for example "INVALID_LOGIN_CREDENTIALS" as a readable sentence), or
// the network error; every request has a transfer time-out. Calls may be made from any thread.
class FirebaseAuthClient {
public:
    explicit FirebaseAuthClient(FirebaseEndpoints endpoints) : m_endpoints(std::move(endpoints)) {}
    const FirebaseEndpoints& endpoints() const { return m_endpoints; }

    QFuture<FirebaseSession> signInWithPassword(const QString& email, const QString& password) const;
    // An OAuth credential of the provider ("google.com", "apple.com"); a missing token is left out.
    QFuture<FirebaseSession> signInWithIdp(const QString& providerId, const std::optional<QString>& idToken,
                                           const std::optional<QString>& accessToken) const;
    QFuture<FirebaseSession> refresh(const QString& refreshToken) const;
    QFuture<FirebaseProfile> lookup(const QString& idToken) const;
    QFuture<void> deleteAccount(const QString& idToken) const;

    static constexpr int kTransferTimeoutMs = 30000;

private:
    QUrl accountsUrl(const QString& method) const;
    FirebaseEndpoints m_endpoints;
};

// The readable text of an error code of the service ("EMAIL_NOT_FOUND" …); the code itself
// when it is not known.
QString firebaseErrorText(const QString& code);

} // namespace vireo
