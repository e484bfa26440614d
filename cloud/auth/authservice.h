#pragma once

#include "cloud/auth/account.h"
#include "core/reactive/subject.h"
#include "core/result.h"

#include <QFuture>
#include <QMutex>
#include <QString>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

namespace vireo {

// Holds one cancel action; the sign-in screen makes it with an action that does nothing and an
// Apple sign-in replaces the action with one that abandons its wait. Any thread.
class SignInCanceller {
public:
    void setAction(std::function<void()> action);
    // Runs the current action (once; the action is then reset to nothing).
    void cancel();

private:
    QMutex m_mutex;
    std::function<void()> m_action;
};

struct EmailPasswordSignIn {
    QString email;
    QString password;
};
enum class NativeSignIn { google };
// "NativeSignIn.google"
QString toText(NativeSignIn value);
struct AppleBrowserSignIn {
    std::shared_ptr<SignInCanceller> canceller;
};
using SignInMethod = std::variant<EmailPasswordSignIn, NativeSignIn, AppleBrowserSignIn>;

// An ID token with its claims (the token's payload; an empty object when there are none).
struct IdTokenResult {
    QString token;
    nlohmann::json claims = nlohmann::json::object();
};

inline constexpr const char* kNotSignedInError = "No user is signed in";
inline constexpr const char* kCloudNotConfiguredError = "Cloud sign-in is not configured in this build";
inline constexpr const char* kGoogleNotConfiguredError = "Google sign-in is not configured in this build";
inline constexpr const char* kAppleNotConfiguredError = "Apple sign-in is not configured in this build";

// The sign-in state of the cloud account.
class AuthService {
public:
    virtual ~AuthService() = default;

    // Signs in; every error becomes a logged Failure.
    virtual FutureResult<Account> signIn(const SignInMethod& method) = 0;
    // The signed-in account, none when nobody is signed in.
    virtual QFuture<std::optional<Account>> currentAccount() = 0;
    // The sign-in state: a new listener first gets the current account (none when signed out),
    // then every change to another user.
    virtual Observable<std::optional<Account>>& accountChanges() = 0;
    // The ID token of the signed-in user; fails when nobody is signed in.
    virtual QFuture<QString> idToken() = 0;
    // The same with its claims; forceRefresh asks the service for a new token.
    virtual QFuture<IdTokenResult> idTokenResult(bool forceRefresh) = 0;
    virtual FutureResult<Unit> signOut() = 0;
    // Nothing to do when nobody is signed in.
    virtual FutureResult<Unit> deleteAccount() = 0;
};

} // namespace vireo
