/*
 * Reads lists through length() and at(): one sorted by a computed key, one over a shared list or a
 * copied range, and an empty one that throws on a read.
 */
#include "core/records/paged.h"

#include <gtest/gtest.h>
#include <ranges>

using namespace vireo;

namespace {
template <typename T> QList<T> readAll(const PagedResult<T>& r) {
    QList<T> out;
    for (qsizetype i = 0; i < r.length(); ++i) out.append(r.at(i));
    return out;
}
} // namespace

TEST(PagedResult, SortedReadsGreatestKeyFirst) {
    int keyCalls = 0;
    SortedPagedResult<int> sorted({{1, 3}, {2}}, [&](const int& v) { ++keyCalls; return qint64(v); });
    EXPECT_EQ(keyCalls, 0); // nothing built before the first read
    // The length runs across both pages, {1, 3} and {2}, and so does the order below: 2 comes
    // between the values of the first page.
    EXPECT_EQ(sorted.length(), 3);
    EXPECT_EQ(readAll(sorted), (QList<int>{3, 2, 1}));
    const int afterFirst = keyCalls;
    sorted.at(0);
    EXPECT_EQ(keyCalls, afterFirst); // built once
}

TEST(PagedResult, ListSharesOrCopies) {
    auto shared = std::make_shared<QList<int>>(QList<int>{1, 2});
    ListPagedResult<int> reflecting{std::shared_ptr<const QList<int>>(shared)};
    shared->append(3);
    // The append went through the other pointer, so a length of 3 shows that the list is shared
    // and not copied.
    EXPECT_EQ(reflecting.length(), 3);

    auto lazy = std::views::iota(0, 4) | std::views::transform([](int i) { return i * 10; });
    ListPagedResult<int> copied(lazy);
    EXPECT_EQ(readAll(copied), (QList<int>{0, 10, 20, 30}));
}

TEST(PagedResult, EmptyFailsOnEveryRead) {
    EmptyPagedResult<int> empty;
    EXPECT_EQ(empty.length(), 0);
    try {
        empty.at(0);
        FAIL() << "no throw";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), "IllegalAccess: empty paged result cannot be queried}");
    }
}
