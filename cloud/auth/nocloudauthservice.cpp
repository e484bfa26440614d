/*
 * Answers the account calls with futures that are already finished, so callers can wait on them as
 * they would with a real account service.
 */
#include "cloud/auth/nocloudauthservice.h"

#include <QFuture>

namespace vireo {

FutureResult<Account> NoCloudAuthService::signIn(const SignInMethod&) {
    return QtFuture::makeReadyFuture(Failure<Account>(AppError(QString::fromLatin1(kCloudNotConfiguredError))));
}

QFuture<std::optional<Account>> NoCloudAuthService::currentAccount() {
    return QtFuture::makeReadyFuture(std::optional<Account>());
}

// Fails instead of giving an empty string, while currentAccount reports nobody signed in as a
// normal value.
QFuture<QString> NoCloudAuthService::idToken() {
    return QtFuture::makeExceptionalFuture<QString>(std::make_exception_ptr(AppError(QString::fromLatin1(kNotSignedInError))));
}

QFuture<IdTokenResult> NoCloudAuthService::idTokenResult(bool) {
    return QtFuture::makeExceptionalFuture<IdTokenResult>(std::make_exception_ptr(AppError(QString::fromLatin1(kNotSignedInError))));
}

// Succeeds because the state it should lead to, nobody signed in, already holds.
FutureResult<Unit> NoCloudAuthService::signOut() { return QtFuture::makeReadyFuture(Success()); }

FutureResult<Unit> NoCloudAuthService::deleteAccount() { return QtFuture::makeReadyFuture(Success()); }

} // namespace vireo
