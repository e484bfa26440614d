#pragma once

#include "cloud/auth/authservice.h"

namespace vireo {

// The sign-in state of a build without the cloud client: nobody is ever signed in.
class NoCloudAuthService final : public AuthService {
public:
    QFuture<std::optional<Account>> currentAccount() override;
    QFuture<QString> idToken() override;
    FutureResult<Unit> signOut() override;
    FutureResult<Unit> deleteAccount() override;
};

} // namespace vireo
