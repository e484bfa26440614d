#pragma once

#include "core/apperror.h"
#include "core/log.h"

#include <QString>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace vireo {

// Value of a Result that carries nothing.
struct Unit {
    bool operator==(const Unit&) const = default;
};

template <typename T> class Result;

namespace detail {
template <typename T> struct IsResult : std::false_type {};
template <typename T> struct IsResult<Result<T>> : std::true_type {};
} // namespace detail

// Success with a value, or Failure with an AppError. Immutable once made.
template <typename T>
class Result {
public:
    using value_type = T;

    static Result success(T value) { return Result(std::in_place_index<0>, std::move(value)); }
    static Result failure(AppError error) { return Result(std::in_place_index<1>, std::move(error)); }

    bool isSuccess() const { return m_data.index() == 0; }
    bool isFailure() const { return m_data.index() == 1; }

    // Only valid on the matching kind.
    const T& value() const& { return std::get<0>(m_data); }
    T&& value() && { return std::get<0>(std::move(m_data)); }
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

    // The same failure around another value type.
    template <typename U>
    Result<U> castFailure() const { return Result<U>::failure(error()); }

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
        auto error = AppError::from(std::current_exception());
        appLogger().error(error.message());
        return Result<V>::failure(std::move(error));
    }
}

} // namespace vireo
