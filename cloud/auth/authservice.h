#pragma once

#include "cloud/auth/account.h"
#include "core/reactive/subject.h"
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
    // The sign-in state: a new listener first gets the current account (none when signed out),
    // then every change to another user.
    virtual Observable<std::optional<Account>>& accountChanges() = 0;
    // The ID token of the signed-in user; fails when nobody is signed in.
    virtual QFuture<QString> idToken() = 0;
    virtual FutureResult<Unit> signOut() = 0;
    // Nothing to do when nobody is signed in.
    virtual FutureResult<Unit> deleteAccount() = 0;
};

} // namespace vireo
