#pragma once

#include "cloud/auth/authservice.h"

namespace vireo {

// The sign-in state of a build without cloud settings: nobody is ever signed in and a sign-in
// fails with kCloudNotConfiguredError without sending anything.
class NoCloudAuthService final : public AuthService {
public:
    FutureResult<Account> signIn(const SignInMethod& method) override;
    QFuture<std::optional<Account>> currentAccount() override;
    Observable<std::optional<Account>>& accountChanges() override { return m_account; }
    QFuture<QString> idToken() override;
    QFuture<IdTokenResult> idTokenResult(bool forceRefresh) override;
    FutureResult<Unit> signOut() override;
    FutureResult<Unit> deleteAccount() override;

private:
    BehaviorSubject<std::optional<Account>> m_account{std::nullopt};
};

} // namespace vireo
