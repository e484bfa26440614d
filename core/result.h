#pragma once

#include "core/apperror.h"
#include "core/log.h"
#include "core/textform.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QString>
#include <QThread>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace vireo {

// Value of a Result that carries nothing.
struct Unit {
    QString toString() const { return QStringLiteral("Unit"); }
    bool operator==(const Unit&) const = default;
};

template <typename T> class Result;

// An asynchronous operation that completes with a Result.
template <typename T>
using FutureResult = QFuture<Result<T>>;

inline constexpr const char* kCancelledError = "Operation was cancelled";
inline constexpr const char* kNoValueError = "Operation finished without a value";

namespace detail {
template <typename T> struct IsResult : std::false_type {};
template <typename T> struct IsResult<Result<T>> : std::true_type {};

template <typename T> struct IsFuture : std::false_type {};
template <typename T> struct IsFuture<QFuture<T>> : std::true_type {};

// What an operation answers once awaited: QFuture<X> gives X, anything else itself.
template <typename R> struct Awaited { using type = R; };
template <typename X> struct Awaited<QFuture<X>> { using type = X; };
template <typename R> using AwaitedT = typename Awaited<R>::type;

// void becomes Unit.
template <typename T> using ValueOf = std::conditional_t<std::is_void_v<T>, Unit, T>;

template <typename V>
FutureResult<V> ready(Result<V> result) { return QtFuture::makeReadyFuture(std::move(result)); }

// The error of the exception being handled; logged at level error when log is set.
inline AppError caught(bool log) {
    auto error = AppError::from(std::current_exception());
    if (log) appLogger().error(error.toString());
    return error;
}

// Awaits op: its value becomes a Success; a throw or a cancellation becomes a Failure.
template <typename T>
FutureResult<ValueOf<T>> settle(QFuture<T> op, bool log) {
    using V = ValueOf<T>;
    return op
        .then([log](QFuture<T> done) -> Result<V> {
            try {
                done.waitForFinished(); // rethrows what the operation threw
                if constexpr (std::is_void_v<T>) {
                    return Result<V>::success(Unit{});
                } else {
                    if (done.resultCount() < 1) throw AppError(QString::fromLatin1(kNoValueError));
                    return Result<V>::success(done.result());
                }
            } catch (...) {
                return Result<V>::failure(caught(log));
            }
        })
        .onCanceled([log]() -> Result<V> {
            AppError error(QString::fromLatin1(kCancelledError));
            if (log) appLogger().error(error.toString());
            return Result<V>::failure(error);
        });
}

// Calls fn (no arguments) and awaits what it answers, plain or asynchronous; a throw becomes a Failure.
template <typename Fn>
auto settleCall(Fn&& fn, bool log) {
    using R = std::invoke_result_t<Fn>;
    using V = ValueOf<AwaitedT<R>>;
    try {
        if constexpr (IsFuture<R>::value) {
            return settle(std::invoke(fn), log);
        } else if constexpr (std::is_void_v<R>) {
            std::invoke(fn);
            return ready(Result<V>::success(Unit{}));
        } else {
            return ready(Result<V>::success(std::invoke(fn)));
        }
    } catch (...) {
        return ready(Result<V>::failure(caught(log)));
    }
}

// An object of context's thread that lives as long as the thread: the application for the
// interface thread, else the thread's event dispatcher. Posting through it, rather than to
// context itself, never touches a context that another thread may be deleting.
inline QObject* threadPoster(QObject* context) {
    QThread* thread = context->thread();
    if (QCoreApplication* app = QCoreApplication::instance(); app && app->thread() == thread) return app;
    if (QObject* dispatcher = QAbstractEventDispatcher::instance(thread)) return dispatcher;
    return context;
}

// Whether fn takes the finished future itself (and so sees its failure) rather than its value.
template <typename T, typename Fn>
inline constexpr bool kTakesFuture =
    std::is_invocable_v<Fn, QFuture<T>> &&
    !std::conditional_t<std::is_void_v<T>, std::is_invocable<Fn>, std::is_invocable<Fn, ValueOf<T>>>::value;

template <typename T, typename Fn, bool = kTakesFuture<T, Fn>>
struct ContinuationResult {
    using type = typename std::conditional_t<std::is_void_v<T>, std::invoke_result<Fn>,
                                             std::invoke_result<Fn, ValueOf<T>>>::type;
};
template <typename T, typename Fn>
struct ContinuationResult<T, Fn, true> {
    using type = std::invoke_result_t<Fn, QFuture<T>>;
};

// Runs fn with the value of source (or with source itself, when fn takes the future) on the
// thread of context, always from that thread's event loop: never inside the call that attaches
// it, even when source has already finished.
// When context is gone first or source is cancelled, fn is never called and the answer is
// cancelled. A throw of source (unless fn takes the future) or of fn makes the answer fail with it.
template <typename T, typename Fn>
auto thenOn(const QFuture<T>& source, QObject* context, Fn fn) {
    using R = typename ContinuationResult<T, Fn>::type;
    auto promise = std::make_shared<QPromise<R>>();
    QFuture<R> answer = promise->future();
    promise->start();
    auto cancel = [](const std::shared_ptr<QPromise<R>>& p) {
        p->future().cancel();
        p->finish();
    };
    if (!context) {
        cancel(promise);
    } else {
        QFuture<T>(source)
            .then(QtFuture::Launch::Sync,
                  [promise, cancel, ctx = QPointer<QObject>(context), poster = QPointer<QObject>(threadPoster(context)),
                   fn = std::move(fn)](QFuture<T> done) mutable {
                      auto run = [promise, cancel, ctx, done, fn = std::move(fn)]() mutable {
                          if (!ctx) return cancel(promise); // checked on the context's own thread
                          try {
                              if constexpr (kTakesFuture<T, Fn>) {
                                  if constexpr (std::is_void_v<R>)
                                      std::invoke(fn, done);
                                  else
                                      promise->addResult(std::invoke(fn, done));
                              } else {
                                  done.waitForFinished();
                                  if constexpr (std::is_void_v<T> && std::is_void_v<R>)
                                      std::invoke(fn);
                                  else if constexpr (std::is_void_v<T>)
                                      promise->addResult(std::invoke(fn));
                                  else if constexpr (std::is_void_v<R>)
                                      std::invoke(fn, done.result());
                                  else
                                      promise->addResult(std::invoke(fn, done.result()));
                              }
                          } catch (...) {
                              promise->setException(std::current_exception());
                          }
                          promise->finish();
                      };
                      // An event dropped with its thread releases the promise, which cancels it.
                      if (poster) QMetaObject::invokeMethod(poster.data(), std::move(run), Qt::QueuedConnection);
                      else cancel(promise);
                  })
            .onCanceled([promise, cancel] { cancel(promise); });
    }
    if constexpr (IsFuture<R>::value) return answer.unwrap();
    else return answer;
}

// Plain continuation on the thread that completes source; unwraps an asynchronous answer.
template <typename T, typename Fn>
auto thenSync(const QFuture<T>& source, Fn fn) {
    auto next = QFuture<T>(source).then(QtFuture::Launch::Sync, std::move(fn));
    if constexpr (IsFuture<AwaitedT<decltype(next)>>::value) return next.unwrap();
    else return next;
}
} // namespace detail

using detail::thenOn;

// Success with a value, or Failure with an AppError. Immutable once made.
template <typename T>
class Result {
public:
    using value_type = T;

    static Result success(T value) { return Result(std::in_place_index<0>, std::move(value)); }
    static Result failure(AppError error) { return Result(std::in_place_index<1>, std::move(error)); }

    bool isSuccess() const { return m_data.index() == 0; }
    bool isFailure() const { return m_data.index() == 1; }

    // Only valid on the matching kind. A temporary's value is moved out, not referred to: a
    // reference into it would dangle once the full expression ends (in a range-for over
    // future.result().value(), before the loop's first step).
    const T& value() const& { return std::get<0>(m_data); }
    T value() && { return std::get<0>(std::move(m_data)); }
    const AppError& error() const { return std::get<1>(m_data); }

    template <typename OnFailure, typename OnSuccess>
    auto fold(OnFailure&& onFailure, OnSuccess&& onSuccess) const {
        if (isFailure()) return std::invoke(onFailure, error());
        return std::invoke(onSuccess, value());
    }

    std::optional<T> getOrNull() const {
        if (isSuccess()) return value();
        return std::nullopt;
    }

    template <typename Fallback>
    T getOrElse(Fallback&& fallback) const {
        if (isSuccess()) return value();
        return std::invoke(fallback);
    }

    template <typename Action>
    const Result& onSuccess(Action&& action) const {
        if (isSuccess()) std::invoke(action, value());
        return *this;
    }

    template <typename Action>
    const Result& onFailure(Action&& action) const {
        if (isFailure()) std::invoke(action, error());
        return *this;
    }

    // Success: the awaited answer of transform(value); Failure: the same error, transform not
    // called. A throw of transform or of its operation becomes a Failure and is not logged.
    template <typename Transform>
    auto mapAsync(Transform&& transform) const {
        using V = detail::ValueOf<detail::AwaitedT<std::invoke_result_t<Transform, const T&>>>;
        if (isFailure()) return detail::ready(Result<V>::failure(error()));
        return detail::settleCall([&] { return std::invoke(transform, value()); }, false);
    }

    // The same failure around another value type.
    template <typename U>
    Result<U> castFailure() const { return Result<U>::failure(error()); }

    // "Success: [value] = …" or "Failure: [reason] = Message = …"
    QString toString() const {
        if (isSuccess()) return QStringLiteral("Success: [value] = ") + toText(value());
        return QStringLiteral("Failure: [reason] = ") + error().toString();
    }

    bool operator==(const Result& other) const = default;

private:
    template <std::size_t I, typename V>
    Result(std::in_place_index_t<I> i, V&& v) : m_data(i, std::forward<V>(v)) {}

    std::variant<T, AppError> m_data;
};

template <typename T>
Result<std::decay_t<T>> Success(T&& value) { return Result<std::decay_t<T>>::success(std::forward<T>(value)); }
inline Result<Unit> Success() { return Result<Unit>::success(Unit{}); }
template <typename T>
Result<T> Failure(AppError error) { return Result<T>::failure(std::move(error)); }

// Calls fn at once; a throw is logged at level error and becomes a Failure.
template <typename Fn>
auto runCatchingSync(Fn&& fn) {
    using R = std::invoke_result_t<Fn>;
    using V = std::conditional_t<std::is_void_v<R>, Unit, R>;
    try {
        if constexpr (std::is_void_v<R>) {
            std::invoke(fn);
            return Result<V>::success(Unit{});
        } else {
            return Result<V>::success(std::invoke(fn));
        }
    } catch (...) {
        return Result<V>::failure(detail::caught(true));
    }
}

// Awaits an operation that is already started; a failure or cancellation is logged and becomes a
// Failure. The answer never fails.
template <typename T>
FutureResult<detail::ValueOf<T>> runCatching(const QFuture<T>& operation) {
    return detail::settle(operation, true);
}

// Calls fn (answering a QFuture or a plain value) and awaits it; a throw of the call or of the
// operation is logged and becomes a Failure. The answer never fails.
template <typename Fn>
auto runCatchingAsync(Fn&& fn) {
    return detail::settleCall(std::forward<Fn>(fn), true);
}

// ---- Functions on a FutureResult. Each first awaits the result. The forms with a context object
// run the caller's functions on its thread and never once it is destroyed (the answer is then
// cancelled); use them whenever a function touches an object. Never block the context's thread
// waiting for such an answer: the function is queued to that thread.

// onFailure(AppError) or onSuccess(value); an asynchronous answer is awaited. Throws pass on.
template <typename T, typename OnFailure, typename OnSuccess>
auto fold(const FutureResult<T>& future, OnFailure onFailure, OnSuccess onSuccess) {
    return detail::thenSync(future, [onFailure, onSuccess](Result<T> r) { return r.fold(onFailure, onSuccess); });
}
template <typename T, typename OnFailure, typename OnSuccess>
auto fold(const FutureResult<T>& future, QObject* context, OnFailure onFailure, OnSuccess onSuccess) {
    return detail::thenOn(future, context, [onFailure, onSuccess](Result<T> r) { return r.fold(onFailure, onSuccess); });
}

template <typename T>
QFuture<std::optional<T>> getOrNull(const FutureResult<T>& future) {
    return detail::thenSync(future, [](Result<T> r) { return r.getOrNull(); });
}

template <typename T, typename Fallback>
QFuture<T> getOrElse(const FutureResult<T>& future, Fallback fallback) {
    return detail::thenSync(future, [fallback](Result<T> r) { return r.getOrElse(fallback); });
}
template <typename T, typename Fallback>
QFuture<T> getOrElse(const FutureResult<T>& future, QObject* context, Fallback fallback) {
    return detail::thenOn(future, context, [fallback](Result<T> r) { return r.getOrElse(fallback); });
}

// The value; for a Failure the answer fails with the failure's AppError itself.
template <typename T>
QFuture<T> getOrThrow(const FutureResult<T>& future) {
    return detail::thenSync(future, [](Result<T> r) -> T {
        if (r.isFailure()) throw r.error();
        return std::move(r).value();
    });
}

// Result::mapAsync on the awaited result.
template <typename T, typename Transform>
auto map(const FutureResult<T>& future, Transform transform) {
    return detail::thenSync(future, [transform](Result<T> r) { return r.mapAsync(transform); });
}
template <typename T, typename Transform>
auto map(const FutureResult<T>& future, QObject* context, Transform transform) {
    return detail::thenOn(future, context, [transform](Result<T> r) { return r.mapAsync(transform); });
}

// A Success unchanged; for a Failure, fallback(AppError) under runCatchingAsync.
template <typename T, typename Fallback>
FutureResult<T> recover(const FutureResult<T>& future, Fallback fallback) {
    return detail::thenSync(future, [fallback](Result<T> r) -> FutureResult<T> {
        if (r.isSuccess()) return detail::ready(std::move(r));
        return runCatchingAsync([&] { return fallback(r.error()); });
    });
}
template <typename T, typename Fallback>
FutureResult<T> recover(const FutureResult<T>& future, QObject* context, Fallback fallback) {
    return detail::thenOn(future, context, [fallback](Result<T> r) -> FutureResult<T> {
        if (r.isSuccess()) return detail::ready(std::move(r));
        return runCatchingAsync([&] { return fallback(r.error()); });
    });
}

// fn(value of operation), its asynchronous answer awaited; a failure of operation passes through.
template <typename T, typename Fn>
auto mapFuture(const QFuture<T>& operation, Fn fn) {
    return detail::thenSync(operation, std::move(fn));
}
template <typename T, typename Fn>
auto mapFuture(const QFuture<T>& operation, QObject* context, Fn fn) {
    return detail::thenOn(operation, context, std::move(fn));
}

} // namespace vireo
