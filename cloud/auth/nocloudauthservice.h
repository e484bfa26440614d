#pragma once

#include "cloud/auth/authservice.h"

namespace vireo {

// The sign-in state of a build without the cloud client: nobody is ever signed in.
class NoCloudAuthService final : public AuthService {
public:
    QFuture<std::optional<Account>> currentAccount() override;
    Observable<std::optional<Account>>& accountChanges() override { return m_account; }
    QFuture<QString> idToken() override;
    FutureResult<Unit> signOut() override;
    FutureResult<Unit> deleteAccount() override;

private:
    BehaviorSubject<std::optional<Account>> m_account{std::nullopt};
};

} // namespace vireo
