#pragma once

#include "cloud/auth/account.h"
#include "core/result.h"

#include <QFuture>
#include <QString>
#include <optional>

namespace vireo {

// The sign-in state of the cloud account.
class AuthService {
public:
    virtual ~AuthService() = default;

    // The signed-in account, none when nobody is signed in.
    virtual QFuture<std::optional<Account>> currentAccount() = 0;
    // The ID token of the signed-in user; fails when nobody is signed in.
    virtual QFuture<QString> idToken() = 0;
    virtual FutureResult<Unit> signOut() = 0;
    // Nothing to do when nobody is signed in.
    virtual FutureResult<Unit> deleteAccount() = 0;
};

} // namespace vireo
