#pragma once

#include "cloud/auth/authservice.h"
#include "cloud/auth/firebaseauthclient.h"

#include <QMutex>
#include <QObject>
#include <QUrl>
#include <memory>

namespace vireo {

class SecretStore;
class UrlLauncher;

// The desktop Google sign-in: an interactive sign-in in the system browser that answers the
// account's tokens, and a sign-out.
struct GoogleTokens {
    QString idToken;
    QString accessToken;
};
class GoogleSignIn {
public:
    virtual ~GoogleSignIn() = default;
    // Fails when the user gives up or the exchange fails.
    virtual QFuture<GoogleTokens> signIn() = 0;
    virtual void signOut() = 0;
};

// What the Apple browser sign-in needs: the sync server (its page /auth/apple/<id> and its
// STOMP endpoint /websocket) and the browser.
struct AppleSignInSetup {
    QUrl syncBase; // https://sync-host
    std::shared_ptr<UrlLauncher> browser;
    std::chrono::milliseconds stompReconnect{5000};
};

// The cloud account over the authentication service's REST interface. The session (user id,
// e-mail, provider list and refresh token) is kept in the SecretStore only, so a sign-in
// outlives the process; ID tokens are kept in memory and refreshed when they expire. Every
// call may be made from any thread; the Apple sign-in runs its STOMP client on the caller's
// thread, which needs an event loop.
class AuthServiceImpl final : public AuthService {
public:
    AuthServiceImpl(FirebaseEndpoints endpoints, std::shared_ptr<SecretStore> secrets,
                    std::shared_ptr<GoogleSignIn> google, AppleSignInSetup apple);
    ~AuthServiceImpl() override;

    FutureResult<Account> signIn(const SignInMethod& method) override;
    QFuture<std::optional<Account>> currentAccount() override;
    Observable<std::optional<Account>>& accountChanges() override { return m_changes; }
    QFuture<QString> idToken() override;
    QFuture<IdTokenResult> idTokenResult(bool forceRefresh) override;
    FutureResult<Unit> signOut() override;
    FutureResult<Unit> deleteAccount() override;

    // The Apple sign-in's last step: the topic's message body made into an apple.com credential.
    QFuture<Account> appleCredentialSignIn(const QByteArray& body);

    static constexpr const char* kSessionKey = "cloudSession";

private:
    struct Session;
    QFuture<Account> startSession(QFuture<FirebaseSession> signedIn);
    QFuture<Account> signInWithAppleBrowser(const std::shared_ptr<SignInCanceller>& canceller);
    void setSession(std::optional<Session> session); // pushes a change of user
    QFuture<void> forgetSession();
    std::optional<Session> session() const;

    FirebaseAuthClient m_client;
    std::shared_ptr<SecretStore> m_secrets;
    std::shared_ptr<GoogleSignIn> m_google;
    AppleSignInSetup m_apple;
    BehaviorSubject<std::optional<Account>> m_changes;
    QFuture<void> m_loaded;
    mutable QMutex m_mutex;
    std::unique_ptr<Session> m_session;
    std::optional<QString> m_lastUid;
    bool m_lastKnown = false;
};

} // namespace vireo
