/*
 * Feeds small JSON texts to the readers that pull typed values out of provider answers, and checks
 * what comes back. A value that is absent or cannot be converted gives std::nullopt, while dates
 * out of range, lists of the wrong shape and malformed text throw AppError. Single values go
 * through field(), which wraps them under the key "v"; readers bound to a fixed key or to a whole
 * document get a text of their own.
 */
#include "core/apperror.h"
#include "sources/providers/jsonreaders.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <limits>

using namespace vireo;

namespace {

// One object {"v": <value>} per test value.
struct Field {
    // Keeps the parsed document alive next to the object taken from it. In a call such as
    // readInt(field("1").object(), "v") the temporary Field lasts to the end of the full
    // expression, so the document outlives the read.
    std::shared_ptr<JsonDocument> doc;
    JsonObject object() const { return doc->rootObject(); }
};
// The text is pasted in as raw JSON, so a string must bring its own quotes: field("42") parses
// {"v":42}, field("\"42\"") parses {"v":"42"}.
Field field(const char* valueJson) { return {JsonDocument::parse(QByteArray("{\"v\":") + valueJson + "}")}; }

} // namespace

TEST(JsonReaders, ReadIntTable) {
    struct Case { const char* json; std::optional<qint64> want; };
    // Numbers round to the nearest integer with halves away from zero, so -41.5 gives -42. Strings
    // are trimmed and must then be a whole integer: " 7 " gives 7, but "4.5" gives none although
    // the bare number 4.5 would round. 9007199254740993 is 2^53 + 1, which a double cannot hold,
    // so a reader that went through double would return a neighbour. 1e300 is beyond qint64 and
    // gives none.
    const Case cases[] = {
        {"42", 42},          {"\"42\"", 42},  {"41.5", 42},   {"-41.5", -42}, {"41.4", 41},
        {"\"4a2\"", std::nullopt}, {"true", std::nullopt}, {"null", std::nullopt}, {"\"\"", std::nullopt},
        {"\" 7 \"", 7},      {"\"-3\"", -3},   {"\"4.5\"", std::nullopt}, {"[1]", std::nullopt},
        {"9007199254740993", 9007199254740993LL}, {"1e300", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(readInt(field(c.json).object(), "v"), c.want) << c.json;
    EXPECT_EQ(readInt(field("1").object(), "missing"), std::nullopt);
}

TEST(JsonReaders, ReadStringAndDouble) {
    // Scalars that are not strings come back as their JSON text, while null counts as no value.
    EXPECT_EQ(readString(field("7").object(), "v"), QStringLiteral("7"));
    EXPECT_EQ(readString(field("4.5").object(), "v"), QStringLiteral("4.5"));
    EXPECT_EQ(readString(field("\"Café\"").object(), "v"), QStringLiteral("Café"));
    EXPECT_EQ(readString(field("null").object(), "v"), std::nullopt);
    EXPECT_EQ(readString(field("true").object(), "v"), QStringLiteral("true"));

    EXPECT_EQ(readDouble(field("3").object(), "v"), 3.0);
    EXPECT_EQ(readDouble(field("\"7.5\"").object(), "v"), 7.5);
    // Unlike readString, which takes a boolean, readDouble gives none for it, and an empty string
    // is none rather than 0.
    EXPECT_EQ(readDouble(field("\"\"").object(), "v"), std::nullopt);
    EXPECT_EQ(readDouble(field("\"x\"").object(), "v"), std::nullopt);
    EXPECT_EQ(readDouble(field("false").object(), "v"), std::nullopt);
}

TEST(JsonReaders, Dates) {
    EXPECT_EQ(readDate(field("\"2024-01-05T19:30:00Z\"").object(), "v"),
              QDateTime(QDate(2024, 1, 5), QTime(19, 30), Qt::UTC).toMSecsSinceEpoch());
    // A date without a time means midnight in the machine's own zone, so the expected value is
    // built with Qt::LocalTime; the case above ends in Z and is UTC.
    EXPECT_EQ(readDate(field("\"2019-05-01\"").object(), "v"),
              QDateTime(QDate(2019, 5, 1), QTime(0, 0), Qt::LocalTime).toMSecsSinceEpoch());
    EXPECT_EQ(readDate(field("\"yesterday\"").object(), "v"), std::nullopt);
    EXPECT_EQ(readDate(field("1700000000").object(), "v"), std::nullopt);

    EXPECT_EQ(readEpochSeconds(field("\"1700000000\"").object(), "v"), 1700000000000LL);
    EXPECT_EQ(readEpochSeconds(field("1700000000").object(), "v"), 1700000000000LL);
    EXPECT_EQ(readEpochSeconds(field("\"\"").object(), "v"), std::nullopt);
    // The largest accepted count: 8640000000000 s times 1000 is 8640000000000000 ms, and one
    // second more throws instead of giving none.
    EXPECT_EQ(readEpochSeconds(field("8640000000000").object(), "v"), 8640000000000000LL);
    EXPECT_THROW(readEpochSeconds(field("8640000000001").object(), "v"), AppError);

    // Here the number is already in milliseconds, so 1000 stays 1000. The upper bound is the same
    // instant as for seconds, and one millisecond past it throws.
    const auto doc = JsonDocument::parse(R"({"expiration_date": 1000})");
    EXPECT_EQ(readExpirationDate(doc->rootObject()), 1000);
    EXPECT_THROW(readExpirationDate(JsonDocument::parse(R"({"expiration_date": 8640000000000001})")->rootObject()),
                 AppError);
}

// Counts of days, minutes or seconds from a server, in milliseconds; none where they would not fit.
TEST(JsonReaders, DurationsThatFitOrNone) {
    using namespace std::chrono;
    struct Case { qint64 count; milliseconds unit; std::optional<milliseconds> want; };
    // The product has to fit in 64 bits. 9'223'372'036'854'775 s is 9'223'372'036'854'775'000 ms,
    // just under the maximum of 9'223'372'036'854'775'807; one second more passes it. The smallest
    // qint64 does the same on the negative side.
    const Case cases[] = {
        {3, hours(24), hours(72)},
        {-2, minutes(1), minutes(-2)},
        {9'223'372'036'854'775LL, seconds(1), seconds(9'223'372'036'854'775LL)},
        {9'223'372'036'854'776LL, seconds(1), std::nullopt},
        {100'000'000'000'000'000LL, hours(24), std::nullopt},
        {std::numeric_limits<qint64>::min(), minutes(1), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(durationOf(c.count, c.unit), c.want) << c.count;
}

TEST(JsonReaders, BackdropPath) {
    struct Case { const char* json; std::optional<QString> want; };
    // The path may come as an array, as a plain string, or as a string that itself looks like a
    // bracketed list. Blank entries are skipped and the first one left wins; an empty list in
    // either form, or a number, gives none.
    const Case cases[] = {
        {R"(["", " ", "http://a/b.jpg"])", QStringLiteral("http://a/b.jpg")},
        {R"("[http://a/1.jpg, http://a/2.jpg]")", QStringLiteral("http://a/1.jpg")},
        {R"("[]")", std::nullopt},
        {R"("http://a/only.jpg")", QStringLiteral("http://a/only.jpg")},
        {R"([])", std::nullopt},
        {R"(12)", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto doc = JsonDocument::parse(QByteArray("{\"backdrop_path\":") + c.json + "}");
        EXPECT_EQ(readBackdropPath(doc->rootObject()), c.want) << c.json;
    }
}

TEST(JsonReaders, ListsAndMaps) {
    const auto doc = JsonDocument::parse(R"({"m":{"a":1},"l":[1,2],"s":"x"})");
    EXPECT_TRUE(readMap(doc->rootObject(), "m").has_value());
    EXPECT_FALSE(readMap(doc->rootObject(), "l").has_value());
    EXPECT_EQ(readList(doc->rootObject(), "l")->size(), 2u);
    EXPECT_FALSE(readList(doc->rootObject(), "s").has_value());

    EXPECT_EQ(asObjectList(JsonDocument::parse("[{},{}]")->root()).size(), 2);
    // One element that is no object fails the whole list; it is not dropped.
    EXPECT_THROW(asObjectList(JsonDocument::parse("[{}, 3]")->root()), AppError);
    EXPECT_THROW(asObjectList(JsonDocument::parse("{}")->root()), AppError);
    EXPECT_THROW(JsonDocument::parse("{not json"), AppError);
}

TEST(JsonReaders, MapIndexedNotNullKeepsPositions) {
    const QList<QString> items{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    // The index passed in is the position in the source list, so leaving out "b" does not renumber
    // "c": the result is "c2", not "c1".
    const auto out = mapIndexedNotNull(items, [](qsizetype i, const QString& s) -> std::optional<QString> {
        if (s == QLatin1String("b")) return std::nullopt;
        return s + QString::number(i);
    });
    EXPECT_EQ(out, (QList<QString>{QStringLiteral("a0"), QStringLiteral("c2")}));
}
