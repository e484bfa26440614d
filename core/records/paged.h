#pragma once

#include "core/apperror.h"

#include <QList>
#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <ranges>

namespace vireo {

// A read-only indexed list; long query results travel to the screens as one of these, which read
// only the elements they show. Reading outside 0 … length() - 1 is a caller error.
template <typename T>
class PagedResult {
public:
    virtual ~PagedResult() = default;
    virtual qsizetype length() const = 0;
    virtual T at(qsizetype index) const = 0;
};

template <typename T>
using PagedResultPtr = std::shared_ptr<const PagedResult<T>>;

// Over a list in memory. Made from a shared list, later changes of that list show through;
// a QList is shared without a copy; any other range is copied into a list.
template <typename T>
class ListPagedResult final : public PagedResult<T> {
public:
    explicit ListPagedResult(std::shared_ptr<const QList<T>> items) : m_items(std::move(items)) {}
    explicit ListPagedResult(QList<T> items) : m_items(std::make_shared<const QList<T>>(std::move(items))) {}
    template <std::ranges::input_range R>
        requires(!std::same_as<std::remove_cvref_t<R>, QList<T>>)
    explicit ListPagedResult(R&& range) : ListPagedResult(toList(std::forward<R>(range))) {}

    qsizetype length() const override { return m_items->size(); }
    T at(qsizetype index) const override { return m_items->at(index); }

private:
    template <typename R>
    static QList<T> toList(R&& range) {
        QList<T> out;
        for (auto&& item : range) out.append(T(item));
        return out;
    }
    std::shared_ptr<const QList<T>> m_items;
};

// The elements of several lists, sorted by key with the greatest key first. The order is built
// once, at the first read. Elements with equal keys keep no fixed order.
template <typename T, typename Key = qint64>
class SortedPagedResult final : public PagedResult<T> {
public:
    SortedPagedResult(QList<QList<T>> lists, std::function<Key(const T&)> keyOf)
        : m_lists(std::move(lists)), m_keyOf(std::move(keyOf)) {}

    qsizetype length() const override {
        qsizetype n = 0;
        for (const auto& list : m_lists) n += list.size();
        return n;
    }
    T at(qsizetype index) const override {
        std::call_once(m_once, [this] { build(); });
        return m_sorted.at(index);
    }

private:
    void build() const {
        for (const auto& list : m_lists) m_sorted.append(list);
        std::stable_sort(m_sorted.begin(), m_sorted.end(),
                         [this](const T& a, const T& b) { return m_keyOf(b) < m_keyOf(a); });
    }
    QList<QList<T>> m_lists;
    std::function<Key(const T&)> m_keyOf;
    mutable std::once_flag m_once;
    mutable QList<T> m_sorted;
};

inline constexpr const char* kEmptyPagedResultMessage = "IllegalAccess: empty paged result cannot be queried}";

// Length 0; every read fails. Shown in place of a list whose loading failed.
template <typename T>
class EmptyPagedResult final : public PagedResult<T> {
public:
    qsizetype length() const override { return 0; }
    T at(qsizetype) const override { throw AppError(QString::fromLatin1(kEmptyPagedResultMessage)); }
};

} // namespace vireo
