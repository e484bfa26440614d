/*
 * Gives tests a real store in a temporary folder, fakes that record notices and sync calls, and
 * helpers that turn futures into plain values. CatalogStore redirects the application directory
 * for as long as it lives, so it must exist before anything opens a store.
 */
#pragma once

#include "tests/core/notifierfakes.h"
#include "core/paths.h"
#include "core/store/realmholder.h"
#include "core/sync/syncservice.h"
#include "tests/testsupport.h"

#include <QTemporaryDir>
#include <atomic>

namespace vireo::test {

// A data store in a temporary folder, and the fakes that the services under test are handed.
class CatalogStore {
public:
    CatalogStore() { overrideApplicationDirectory(dir.filePath("app")); }
    ~CatalogStore() { overrideApplicationDirectory(std::nullopt); }
    template <typename Fn>
    void write(Fn fn) {
        RealmHolder holder;
        holder.realm().write(fn);
        holder.close();
    }

    QTemporaryDir dir;
    std::shared_ptr<CountingHomeState> home = std::make_shared<CountingHomeState>();
    std::shared_ptr<RecordingSync> sync = std::make_shared<RecordingSync>();
};

template <typename T>
T await(QFuture<T> future) {
    // Checked before result(), which would block until the future finishes.
    if (!waitFor(future)) throw AppError("timed out");
    return future.result();
}

template <typename T>
T valueOf(FutureResult<T> future) {
    const Result<T> result = await(future);
    // A failed result becomes an exception with its message, so the test stops instead of going on
    // without a value.
    if (result.isFailure()) throw AppError("Failure: " + result.error().message());
    return result.value();
}

} // namespace vireo::test
