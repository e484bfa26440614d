#pragma once

#include "core/apperror.h"
#include "core/log.h"
#include "core/store/realm.h"
#include "core/store/storefiles.h"

#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <memory>
#include <optional>

namespace vireo {

// The open data store of one worker. It has no handle until open() (or the first realm()), and
// the handle belongs to the thread that opened it; whoever made the holder closes it.
class RealmHolder {
public:
    RealmHolder() = default;                  // the data store (dataStoreConfig())
    explicit RealmHolder(StoreConfig config); // another store (tests, tools)
    RealmHolder(const RealmHolder&) = delete;
    RealmHolder& operator=(const RealmHolder&) = delete;

    void open();     // opens now; throws the store's error
    Realm& realm();  // opens at first use
    bool isOpen() const { return m_realm && !m_realm->isClosed(); }
    void close();    // idempotent

    // Runs fn(Realm&) in a short-lived background worker on a data-store handle of its own, which
    // is closed afterwards in every case. fn, what it captures and its result must be plain
    // values. An error of fn is logged at level error and ends the future.
    template <typename Fn>
    static auto runInWorker(Fn fn) -> QFuture<std::invoke_result_t<Fn, Realm&>> {
        return runInWorker(std::nullopt, std::move(fn));
    }
    // The same on the store that config names.
    template <typename Fn>
    static auto runInWorker(std::optional<StoreConfig> config, Fn fn) -> QFuture<std::invoke_result_t<Fn, Realm&>>;

private:
    static QThreadPool& workerPool();

    std::optional<StoreConfig> m_config;
    std::unique_ptr<Realm> m_realm;
};

template <typename Fn>
auto RealmHolder::runInWorker(std::optional<StoreConfig> config, Fn fn) -> QFuture<std::invoke_result_t<Fn, Realm&>> {
    using R = std::invoke_result_t<Fn, Realm&>;
    auto promise = std::make_shared<QPromise<R>>();
    QFuture<R> future = promise->future();
    promise->start();
    workerPool().start([promise, config = std::move(config), fn = std::move(fn)]() mutable {
        std::optional<RealmHolder> holder;
        try {
            if (config) holder.emplace(std::move(*config));
            else holder.emplace();
            if constexpr (std::is_void_v<R>) {
                fn(holder->realm());
            } else {
                promise->addResult(fn(holder->realm()));
            }
            holder->close();
        } catch (...) {
            appLogger().error(AppError::from(std::current_exception()).message());
            if (holder) holder->close();
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

} // namespace vireo
