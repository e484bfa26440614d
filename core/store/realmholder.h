#pragma once

#include "core/store/realm.h"
#include "core/store/storefiles.h"
#include "core/store/storeworkers.h"

#include <QFuture>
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

    // Runs fn(Realm&) on a store worker (StoreWorkers) on its open data-store connection. fn,
    // what it captures and its result must be plain values. An error of fn is logged at level
    // error and ends the future.
    template <typename Fn>
    static auto runInWorker(Fn fn) -> QFuture<std::invoke_result_t<Fn, Realm&>> {
        return StoreWorkers::readLogged(std::nullopt, std::move(fn));
    }
    // The same on the store that config names.
    template <typename Fn>
    static auto runInWorker(std::optional<StoreConfig> config, Fn fn) -> QFuture<std::invoke_result_t<Fn, Realm&>> {
        return StoreWorkers::readLogged(std::move(config), std::move(fn));
    }
    // The same on the store's writer, for work that writes (fn opens its transactions).
    template <typename Fn>
    static auto runOnWriter(std::optional<StoreConfig> config, Fn fn) -> QFuture<std::invoke_result_t<Fn, Realm&>> {
        return StoreWorkers::onWriterLogged(std::move(config), std::move(fn));
    }

private:
    std::optional<StoreConfig> m_config;
    std::unique_ptr<Realm> m_realm;
};

} // namespace vireo
