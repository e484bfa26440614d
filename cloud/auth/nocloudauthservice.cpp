#include "cloud/auth/nocloudauthservice.h"

#include <QFuture>

namespace vireo {

QFuture<std::optional<Account>> NoCloudAuthService::currentAccount() {
    return QtFuture::makeReadyFuture(std::optional<Account>());
}

QFuture<QString> NoCloudAuthService::idToken() {
    return QtFuture::makeExceptionalFuture<QString>(std::make_exception_ptr(AppError(QStringLiteral("No user is signed in"))));
}

FutureResult<Unit> NoCloudAuthService::signOut() { return QtFuture::makeReadyFuture(Success()); }

FutureResult<Unit> NoCloudAuthService::deleteAccount() { return QtFuture::makeReadyFuture(Success()); }

} // namespace vireo
