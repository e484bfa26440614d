/*
 * Pins down the edge cases of the small text, optional, date and list helpers: what counts as
 * empty, what is refused, and when work is done.
 */
#include "core/util.h"

#include <gtest/gtest.h>
#include <ranges>

using namespace vireo;

TEST(Util, TryParseInt) {
    // The whole text must be a number, apart from blanks around it. One past the 64-bit range
    // gives no value instead of a clamped one, and digits outside ASCII are refused.
    const std::pair<const char*, std::optional<qint64>> cases[] = {
        {"42", 42},          {"  -7 ", -7},      {"+5", 5},       {"010", 10}, // never octal
        {"0x1F", 31},        {"0XfF", 255},      {"-0x10", -16},  {"\t12\n", 12},
        {"9223372036854775807", INT64_MAX},      {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},   {"0x", std::nullopt}, {"", std::nullopt},
        {"  ", std::nullopt}, {"1 2", std::nullopt}, {"12a", std::nullopt}, {"1.5", std::nullopt},
        {"-", std::nullopt},  {"0x1G", std::nullopt}, {"٣", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(tryParseInt(QString::fromUtf8(text)), expected) << text;
}

TEST(Util, TextAndOptionalHelpers) {
    EXPECT_TRUE(isBlank(u" \t\n"));
    EXPECT_FALSE(isBlank(u" x "));
    EXPECT_TRUE(isNullOrBlank(std::nullopt));
    EXPECT_TRUE(isNullOrBlank(QString("  ")));
    EXPECT_TRUE(isNotNullOrBlank(QString("a")));

    // Only null and zero-length texts are skipped; a lone space counts as not empty, so it is
    // returned before "t".
    EXPECT_EQ(firstNotEmpty({std::nullopt, QString(""), QString(" "), QString("t")}), QString(" "));
    EXPECT_EQ(firstNotEmpty({std::nullopt, QString("")}), std::nullopt);
    // Zero is a value like any other and is not passed over.
    EXPECT_EQ(firstNonNull(QList<std::optional<int>>{std::nullopt, 0, 3}), 0);
    EXPECT_EQ(firstOrNull(QList<int>{}), std::nullopt);
    EXPECT_EQ(firstOrNull(QList<int>{4, 5}), 4);
    EXPECT_EQ(takeIf(4, [](int v) { return v > 3; }), 4);
    EXPECT_EQ(takeIf(2, [](int v) { return v > 3; }), std::nullopt);
    EXPECT_EQ(takeUnless(4, [](int v) { return v > 3; }), std::nullopt);

    EXPECT_EQ(clamp01(-0.5), 0.0);
    EXPECT_EQ(clamp01(0.5), 0.5);
    EXPECT_EQ(clamp01(7), 1.0);
    // NaN is passed through, not turned into a bound.
    EXPECT_TRUE(std::isnan(clamp01(std::nan(""))));

    // The limit is 100,000,000 days of 86,400,000 milliseconds, counted from the epoch.
    EXPECT_EQ(kMaxDateMs, 8640000000000000LL);
    EXPECT_EQ(maxDate().toMSecsSinceEpoch(), kMaxDateMs);
    EXPECT_EQ(buildString([](QString& b) { b += "a"; b += "b"; }), "ab");
    EXPECT_TRUE(orEmptyMap(std::optional<QHash<QString, int>>{}).isEmpty());
    EXPECT_TRUE(toFixedList(std::optional<QList<int>>{}).isEmpty());
}

// A repeated key keeps the position of its first item but takes the value of its last, so "ka"
// stays in front of "kb" and holds 3.
TEST(Util, AssociateByKeepsFirstPlaceLastValue) {
    struct Item { QString key; int n; };
    const QList<Item> items{{"ka", 1}, {"kb", 2}, {"ka", 3}};
    const auto map = associateBy(items, [](const Item& i) { return i.key; });
    EXPECT_EQ(map.keys(), (QList<QString>{"ka", "kb"}));
    EXPECT_EQ(map.value("ka")->n, 3);
    EXPECT_EQ(map.values().front().n, 3);
}

// Building the range runs nothing. Each pass calls the function for all four items, so two passes
// make eight calls; a function with side effects would repeat them.
TEST(Util, MapNotNullIsLazyAndRunsAnewEachPass) {
    int calls = 0;
    const QList<int> items{1, 2, 3, 4};
    auto evens = mapNotNull(items, [&](int v) -> std::optional<QString> {
        ++calls;
        return v % 2 == 0 ? std::optional(QString::number(v)) : std::nullopt;
    });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(toFixedList(evens), (QList<QString>{"2", "4"}));
    EXPECT_EQ(calls, 4); // once per item
    EXPECT_EQ(toFixedList(evens).size(), 2);
    EXPECT_EQ(calls, 8);
    EXPECT_EQ(toFixedList(mapNotNull(QList<int>{}, [](int) { return std::optional<int>(1); })).size(), 0);
}
