#pragma once

#include "legacy/engine/legacyschema.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <type_traits>

// The descriptor table of a legacy record type: one entry per stored property, in property id
// order, naming the property, its type and the record field it fills (its mode follows from the
// field: a std::optional is optional, any other field plain; key copies and name words are
// derived). The codec of legacy/store/legacycodec.h is driven by these tables alone.
namespace vireo::legacyprop {

enum class Mode { Plain, Optional, Derived };

template <typename M> inline constexpr bool isOptional = false;
template <typename T> inline constexpr bool isOptional<std::optional<T>> = true;

template <typename R, typename M, LegacyPropertyType T>
struct Field {
    static constexpr LegacyPropertyType type = T;
    static constexpr Mode mode = isOptional<M> ? Mode::Optional : Mode::Plain;
    const char* name;
    M R::*member;
};

template <typename R, typename M> constexpr auto boolean(const char* n, M R::*m) { return Field<R, M, LegacyPropertyType::Bool>{n, m}; }
template <typename R, typename M> constexpr auto int64(const char* n, M R::*m) { return Field<R, M, LegacyPropertyType::Long>{n, m}; }
template <typename R, typename M> constexpr auto real(const char* n, M R::*m) { return Field<R, M, LegacyPropertyType::Double>{n, m}; }
template <typename R> constexpr auto dateTime(const char* n, QDateTime R::*m) { return Field<R, QDateTime, LegacyPropertyType::DateTime>{n, m}; }
template <typename R, typename M> constexpr auto text(const char* n, M R::*m) { return Field<R, M, LegacyPropertyType::String>{n, m}; }
template <typename R> constexpr auto int64List(const char* n, std::optional<QList<qint64>> R::*m) {
    return Field<R, std::optional<QList<qint64>>, LegacyPropertyType::LongList>{n, m};
}

// An embedded record (optional) of type E.
template <typename R, typename E>
struct Object {
    static constexpr LegacyPropertyType type = LegacyPropertyType::Object;
    static constexpr Mode mode = Mode::Optional;
    using Element = E;
    const char* name;
    std::optional<E> R::*member;
};
template <typename R, typename E> constexpr auto object(const char* n, std::optional<E> R::*m) { return Object<R, E>{n, m}; }

// A list of embedded records of type E (plain: an absent list reads as the empty list; a missing
// element is none).
template <typename R, typename E>
struct ObjectList {
    static constexpr LegacyPropertyType type = LegacyPropertyType::ObjectList;
    static constexpr Mode mode = Mode::Plain;
    using Element = E;
    const char* name;
    QList<std::optional<E>> R::*member;
};
template <typename R, typename E> constexpr auto objectList(const char* n, QList<std::optional<E>> R::*m) { return ObjectList<R, E>{n, m}; }

// Derived long: a copy of the record's key.
template <typename R>
struct KeyCopy {
    static constexpr LegacyPropertyType type = LegacyPropertyType::Long;
    static constexpr Mode mode = Mode::Derived;
    const char* name;
    qint64 R::*key;
};
template <typename R> constexpr auto keyCopy(const char* n, qint64 R::*k) { return KeyCopy<R>{n, k}; }

// Derived string list: the words of a name field (cut at every single space), empty for none.
template <typename R, typename M>
struct Words {
    static constexpr LegacyPropertyType type = LegacyPropertyType::StringList;
    static constexpr Mode mode = Mode::Derived;
    const char* name;
    M R::*source;
};
template <typename R, typename M> constexpr auto words(const char* n, M R::*s) { return Words<R, M>{n, s}; }

} // namespace vireo::legacyprop
