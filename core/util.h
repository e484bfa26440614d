#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <chrono>
#include <cmath>
#include <functional>
#include <iterator>
#include <optional>
#include <ranges>
#include <utility>

namespace vireo {

// An optional sign and decimal digits, or a hexadecimal number after "0x"; white space around
// it is ignored; a leading zero never means octal. None for anything else or beyond 64 bits.
std::optional<qint64> tryParseInt(QStringView text);

// True when the text is empty after trimming white space at both ends.
bool isBlank(QStringView text);
bool isNullOrBlank(const std::optional<QString>& text);
inline bool isNotNullOrBlank(const std::optional<QString>& text) { return !isNullOrBlank(text); }

// The first present text with at least one character (spaces count).
std::optional<QString> firstNotEmpty(const QList<std::optional<QString>>& texts);

// The first present value.
template <typename T>
std::optional<T> firstNonNull(const QList<std::optional<T>>& items) {
    for (const auto& item : items)
        if (item) return item;
    return std::nullopt;
}

template <std::ranges::input_range R>
auto firstOrNull(R&& items) -> std::optional<std::ranges::range_value_t<R>> {
    auto it = std::ranges::begin(items);
    if (it == std::ranges::end(items)) return std::nullopt;
    return *it;
}

template <typename T, typename Pred>
std::optional<T> takeIf(T value, Pred&& predicate) {
    if (std::invoke(predicate, std::as_const(value))) return value;
    return std::nullopt;
}

template <typename T, typename Pred>
std::optional<T> takeUnless(T value, Pred&& predicate) {
    if (std::invoke(predicate, std::as_const(value))) return std::nullopt;
    return value;
}

// 0 below 0, 1 above 1, else x; NaN is answered unchanged.
inline double clamp01(double x) {
    if (std::isnan(x)) return x;
    return x < 0 ? 0.0 : (x > 1 ? 1.0 : x);
}

inline std::chrono::milliseconds millisecondsDuration(qint64 n) { return std::chrono::milliseconds(n); }

// The latest instant a date can hold: 8,640,000,000,000,000 ms after the epoch.
inline constexpr qint64 kMaxDateMs = 8'640'000'000'000'000LL;
inline QDateTime maxDate() { return QDateTime::fromMSecsSinceEpoch(kMaxDateMs, Qt::LocalTime); }

// A map that keeps the order in which its keys first appeared.
template <typename K, typename V>
class OrderedMap {
public:
    // A key already present keeps its place and takes the new value.
    void insert(const K& key, V value) {
        auto it = m_index.constFind(key);
        if (it != m_index.cend()) {
            m_entries[*it].second = std::move(value);
            return;
        }
        m_index.insert(key, m_entries.size());
        m_entries.append({key, std::move(value)});
    }
    bool contains(const K& key) const { return m_index.contains(key); }
    std::optional<V> value(const K& key) const {
        auto it = m_index.constFind(key);
        if (it == m_index.cend()) return std::nullopt;
        return m_entries[*it].second;
    }
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    QList<K> keys() const {
        QList<K> out;
        for (const auto& e : m_entries) out.append(e.first);
        return out;
    }
    QList<V> values() const {
        QList<V> out;
        for (const auto& e : m_entries) out.append(e.second);
        return out;
    }
    auto begin() const { return m_entries.cbegin(); }
    auto end() const { return m_entries.cend(); }

private:
    QList<std::pair<K, V>> m_entries;
    QHash<K, qsizetype> m_index;
};

// keyOf(item) → item in item order; a later item with the same key replaces the earlier one,
// and the key keeps the place of its first appearance.
template <std::ranges::input_range R, typename KeyOf>
auto associateBy(R&& items, KeyOf&& keyOf) {
    using V = std::ranges::range_value_t<R>;
    using K = std::decay_t<std::invoke_result_t<KeyOf, const V&>>;
    OrderedMap<K, V> out;
    for (auto&& item : items) out.insert(std::invoke(keyOf, std::as_const(item)), item);
    return out;
}

// A lazy sequence of transform(item) for each item, skipping the items whose transform gives
// none. Each pass calls transform anew, once per item; nothing is cached between passes.
template <std::ranges::forward_range R, typename Fn>
class MapNotNullView : public std::ranges::view_interface<MapNotNullView<R, Fn>> {
    using Base = std::ranges::iterator_t<const R>;
    using Opt = std::invoke_result_t<const Fn&, std::ranges::range_reference_t<const R>>;

public:
    using value_type = typename Opt::value_type;

    class iterator {
    public:
        using value_type = MapNotNullView::value_type;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        iterator(const MapNotNullView* view, Base at) : m_view(view), m_at(at) { settle(); }
        const value_type& operator*() const { return *m_current; }
        iterator& operator++() {
            ++m_at;
            settle();
            return *this;
        }
        void operator++(int) { ++*this; }
        bool operator==(std::default_sentinel_t) const { return m_at == std::ranges::end(m_view->m_items); }

    private:
        void settle() {
            for (m_current.reset(); m_at != std::ranges::end(m_view->m_items); ++m_at) {
                m_current = std::invoke(m_view->m_fn, *m_at);
                if (m_current) return;
            }
        }
        const MapNotNullView* m_view = nullptr;
        Base m_at{};
        Opt m_current;
    };

    MapNotNullView(R items, Fn fn) : m_items(std::move(items)), m_fn(std::move(fn)) {}
    iterator begin() const { return iterator(this, std::ranges::begin(m_items)); }
    std::default_sentinel_t end() const { return {}; }

private:
    R m_items;
    Fn m_fn;
};

template <std::ranges::viewable_range R, typename Fn>
auto mapNotNull(R&& items, Fn fn) {
    using V = std::views::all_t<R>;
    return MapNotNullView<V, Fn>(std::views::all(std::forward<R>(items)), std::move(fn));
}

// A fixed copy of the items in order; an empty list for none.
template <typename T>
QList<T> toFixedList(const std::optional<QList<T>>& items) {
    return items ? *items : QList<T>{};
}
template <std::ranges::input_range R>
auto toFixedList(R&& items) {
    QList<std::ranges::range_value_t<R>> out;
    for (auto&& item : items) out.append(item);
    return out;
}

// Calls action with an empty text buffer and answers the buffer's text.
template <typename Action>
QString buildString(Action&& action) {
    QString buffer;
    std::invoke(action, buffer);
    return buffer;
}

// The map, or an empty map for none.
template <typename Map>
Map orEmptyMap(const std::optional<Map>& map) {
    return map ? *map : Map{};
}

} // namespace vireo
