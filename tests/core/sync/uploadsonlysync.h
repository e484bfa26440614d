#pragma once

#include "core/sync/syncservice.h"

namespace vireo::test {

// Base of test doubles that stand in for the uploads only: the other calls of the sync server
// fail, as nothing in those tests may reach them.
class UploadsOnlySync : public SyncService {
public:
    FutureResult<SyncUser> fetchUser() override { return refuse<SyncUser>(); }
    FutureResult<SyncUser> enableSync() override { return refuse<SyncUser>(); }
    FutureResult<Unit> disableSync() override { return refuse<Unit>(); }
    FutureResult<bool> isSyncEnabled() override { return refuse<bool>(); }
    FutureResult<Unit> syncFromCloud() override { return refuse<Unit>(); }

private:
    template <typename T>
    static FutureResult<T> refuse() {
        return QtFuture::makeReadyFuture(Failure<T>(AppError(QStringLiteral("Not part of this test"))));
    }
};

} // namespace vireo::test
