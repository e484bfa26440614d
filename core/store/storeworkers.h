#pragma once

#include "core/store/realm.h"

#include <QFuture>
#include <QPromise>
#include <functional>
#include <memory>
#include <optional>

namespace vireo {

// The long-lived threads on which store work runs off the calling thread.
//   readers  kReaders threads; each keeps one open connection per store file, opened at its first
//            use there and opened again only when the file was removed or replaced
//   writers  one thread per store file with one connection: every write handed to the workers,
//            and every Realm::writeAsync, runs there, one after the other
// The stored layout of a file is checked by the first of them that opens it, once per process.
// Work is a function of a Realm; it, what it captures and its result are plain values. A store
// "none" is the data store (dataStoreConfig()), at the path that is current when the work is given.
class StoreWorkers {
public:
    static constexpr int kReaders = 4;

    // fn(Realm&) on a reader's connection; the future ends with its result or its error.
    template <typename Fn>
    static auto read(std::optional<StoreConfig> store, Fn fn) -> QFuture<std::invoke_result_t<Fn, Realm&>> {
        return run(Road::Read, std::move(store), std::move(fn), false);
    }
    // fn(Realm&) on the store's writer; fn opens its own transactions (Realm::write).
    template <typename Fn>
    static auto onWriter(std::optional<StoreConfig> store, Fn fn) -> QFuture<std::invoke_result_t<Fn, Realm&>> {
        return run(Road::Write, std::move(store), std::move(fn), false);
    }

    // fn(Realm&) inside one write transaction on the store's writer (Realm::write).
    template <typename Fn>
    static auto write(std::optional<StoreConfig> store, Fn fn) -> QFuture<std::invoke_result_t<Fn, Realm&>> {
        return onWriter(std::move(store), [fn = std::move(fn)](Realm& w) mutable { return w.write(fn); });
    }

    // The same, with an error of fn also written to appLogger at level error (RealmHolder).
    template <typename Fn>
    static auto readLogged(std::optional<StoreConfig> store, Fn fn) -> QFuture<std::invoke_result_t<Fn, Realm&>> {
        return run(Road::Read, std::move(store), std::move(fn), true);
    }
    template <typename Fn>
    static auto onWriterLogged(std::optional<StoreConfig> store, Fn fn) -> QFuture<std::invoke_result_t<Fn, Realm&>> {
        return run(Road::Write, std::move(store), std::move(fn), true);
    }

    // The store's file as the watchers of commits name it (ChangeHub).
    static QString pathOf(const std::optional<StoreConfig>& store);

    // The reader of every watch: its reads run in the order asked, so the notices of all watches
    // arrive in the order of the commits and, for one commit, of the subscriptions.
    static constexpr int kWatchReader = kReaders - 1;
    template <typename Fn>
    static auto readOn(int reader, std::optional<StoreConfig> store, Fn fn) -> QFuture<std::invoke_result_t<Fn, Realm&>> {
        return run(Road::Read, std::move(store), std::move(fn), false, reader);
    }

    // Work for a thread: runs with its connection to the store (null when it failed to open, with
    // the error); done is called after the thread counted the work as finished.
    using Work = std::function<void(Realm*, std::exception_ptr)>;
    enum class Road { Read, Write };
    static void post(Road road, std::optional<StoreConfig> store, Work work, std::function<void()> done, int reader = -1);

private:
    static void logError(std::exception_ptr error);

    template <typename Fn>
    static auto run(Road road, std::optional<StoreConfig> store, Fn fn, bool logErrors, int reader = -1)
        -> QFuture<std::invoke_result_t<Fn, Realm&>> {
        using R = std::invoke_result_t<Fn, Realm&>;
        auto promise = std::make_shared<QPromise<R>>();
        QFuture<R> future = promise->future();
        promise->start();
        Work work = [promise, fn = std::move(fn), logErrors](Realm* realm, std::exception_ptr openError) mutable {
            try {
                if (openError) std::rethrow_exception(openError);
                if constexpr (std::is_void_v<R>) fn(*realm);
                else promise->addResult(fn(*realm));
            } catch (...) {
                if (logErrors) logError(std::current_exception());
                promise->setException(std::current_exception());
            }
        };
        try {
            post(road, std::move(store), std::move(work), [promise] { promise->finish(); }, reader);
        } catch (...) {
            if (logErrors) logError(std::current_exception());
            promise->setException(std::current_exception());
            promise->finish();
        }
        return future;
    }
};

} // namespace vireo
