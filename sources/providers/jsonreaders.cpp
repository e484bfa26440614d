/*
 * Parses JSON text into documents and reads loosely typed fields from them, so that a number sent
 * as text or text sent as a number still gives a value. The field readers find their key through
 * jsonValue, switch on the type found and give none for what they can't convert; the two epoch
 * readers also throw when a number lies outside the date range. asObject and asObjectList are the
 * strict side and throw type errors. Elements, objects and arrays point into the parser's storage
 * and depend on their JsonDocument, while the QStrings returned are copies.
 */
#include "sources/providers/jsonreaders.h"

#include "core/apperror.h"
#include "core/util.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <cmath>
#include <limits>

namespace vireo {

namespace {

using simdjson::dom::element_type;

// 100,000,000 days of 86,400,000 ms, counted to either side of the epoch.
constexpr qint64 kMaxMs = 8'640'000'000'000'000LL;

QString toQString(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// An optional sign and decimal digits, white space around ignored.
std::optional<qint64> parseDecimal(std::string_view raw) {
    QString text = toQString(raw).trimmed();
    if (text.isEmpty()) return std::nullopt;
    const QChar first = text.front();
    qsizetype start = (first == QLatin1Char('+') || first == QLatin1Char('-')) ? 1 : 0;
    if (start == text.size()) return std::nullopt;
    // isDigit also accepts the digits of other scripts, hence the limit to ASCII. A point is
    // refused too: the text "1.5" gives none, while the real 1.5 is rounded to 2 by roundToInt.
    for (qsizetype i = start; i < text.size(); ++i)
        if (!text.at(i).isDigit() || text.at(i).unicode() > 127) return std::nullopt;
    if (first == QLatin1Char('+')) text.remove(0, 1);
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // Digits beyond 64 bits end here, such as "9223372036854775808".
    if (!ok) return std::nullopt;
    return value;
}

std::optional<qint64> roundToInt(double d) {
    if (!std::isfinite(d)) return std::nullopt;
    const double r = std::round(d); // halves away from zero
    // Casting a real outside the 64-bit range is undefined, so the bound stays a little inside
    // 2^63 (about 9.223e18); the few values between the two give none.
    if (r < -9.2e18 || r > 9.2e18) return std::nullopt;
    return static_cast<qint64>(r);
}

// The shortest text of a real that reads back the same; whole numbers keep ".0".
QString realText(double d) {
    if (std::isnan(d)) return QStringLiteral("NaN");
    if (std::isinf(d)) return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    QString text = QString::number(d, 'g', QLocale::FloatingPointShortest);
    // 5.0 is printed as "5" and becomes "5.0" again; a text with an exponent is left as it is.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) text += QStringLiteral(".0");
    return text;
}

// raw is the number as it was sent: seconds from readEpochSeconds, milliseconds from
// readExpirationDate.
AppError dateRangeError(qint64 raw) {
    return AppError(QStringLiteral("Invalid argument(s): Date value out of range: %1").arg(raw));
}

// Local midnight of a date-only text ("2019-05-01"), remembered per thread: the local-time
// conversion costs microseconds, and list answers repeat their dates.
std::optional<qint64> localMidnight(const QString& text) {
    // A cheap look at the shape first, so that texts with a time skip the date parser and go back
    // to readDate at once.
    if (text.size() != 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-')) return std::nullopt;
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid()) return std::nullopt;
    thread_local QHash<qint64, qint64> cache;
    const qint64 day = date.toJulianDay();
    auto it = cache.constFind(day);
    if (it != cache.constEnd()) return *it;
    // Bounds the memory: past 100,000 different days the cache starts over, which costs
    // conversions but changes no result.
    if (cache.size() > 100000) cache.clear();
    // startOfDay gives the first moment that exists on that day, which is later than 00:00 where a
    // clock change skips midnight.
    const qint64 ms = date.startOfDay().toMSecsSinceEpoch();
    cache.insert(day, ms);
    return ms;
}

AppError typeError(const QString& expected, JsonElement value) {
    return AppError(QStringLiteral("Type error: expected %1 but found %2").arg(expected, jsonTypeName(value)));
}

} // namespace

std::shared_ptr<JsonDocument> JsonDocument::parse(const QByteArray& utf8) {
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<JsonDocument> doc(new JsonDocument());
    // A text with room for the parser's reads past its end is parsed where it lies (the parsed
    // document keeps copies of its strings); any other is copied once.
    const bool padded = utf8.capacity() - utf8.size() >= qsizetype(simdjson::SIMDJSON_PADDING);
    if (!padded) doc->m_text = simdjson::padded_string(utf8.constData(), size_t(utf8.size()));
    auto result = padded ? doc->m_parser.parse(utf8.constData(), size_t(utf8.size()), false)
                         : doc->m_parser.parse(doc->m_text);
    if (result.error()) {
        throw AppError(QStringLiteral("FormatException: invalid JSON (%1)")
                           .arg(QString::fromUtf8(simdjson::error_message(result.error()))));
    }
    // The root points into m_parser's document, so the parser has to live as long as the elements;
    // sharing one JsonDocument on the heap keeps both together.
    doc->m_root = result.value_unsafe();
    return doc;
}

JsonObject JsonDocument::rootObject() const { return asObject(m_root); }

// A key that is present with null gives an element of the null type, not none, so callers still
// have to check the type. The members are searched in order, and the first of two equal keys wins.
std::optional<JsonElement> jsonValue(JsonObject object, std::string_view key) {
    auto value = object.at_key(key);
    if (value.error()) return std::nullopt;
    return value.value_unsafe();
}

std::optional<qint64> readInt(JsonObject object, std::string_view key) {
    auto value = jsonValue(object, key);
    if (!value) return std::nullopt;
    switch (value->type()) {
    case element_type::INT64: return value->get_int64().value_unsafe();
    // simdjson uses this type for integers above the signed range; they give none instead of
    // wrapping to a negative number.
    case element_type::UINT64: {
        const uint64_t u = value->get_uint64().value_unsafe();
        if (u > uint64_t(std::numeric_limits<qint64>::max())) return std::nullopt;
        return qint64(u);
    }
    case element_type::DOUBLE: return roundToInt(value->get_double().value_unsafe());
    case element_type::STRING: return parseDecimal(value->get_string().value_unsafe());
    default: return std::nullopt;
    }
}

std::optional<QString> readString(JsonObject object, std::string_view key) {
    auto value = jsonValue(object, key);
    if (!value) return std::nullopt;
    switch (value->type()) {
    // Null counts as no value, whereas an empty string is returned as an empty string.
    case element_type::NULL_VALUE: return std::nullopt;
    case element_type::STRING: return toQString(value->get_string().value_unsafe());
    case element_type::INT64: return QString::number(value->get_int64().value_unsafe());
    case element_type::UINT64: return QString::number(value->get_uint64().value_unsafe());
    case element_type::DOUBLE: return realText(value->get_double().value_unsafe());
    case element_type::BOOL: return value->get_bool().value_unsafe() ? QStringLiteral("true") : QStringLiteral("false");
    // An object or array comes back as its compact JSON text: { "a": 1 } gives {"a":1}.
    default: return jsonText(*value);
    }
}

std::optional<double> readDouble(JsonObject object, std::string_view key) {
    auto value = jsonValue(object, key);
    if (!value) return std::nullopt;
    switch (value->type()) {
    // Integers beyond 2^53 may lose their last digits here.
    case element_type::INT64: return double(value->get_int64().value_unsafe());
    case element_type::UINT64: return double(value->get_uint64().value_unsafe());
    case element_type::DOUBLE: return value->get_double().value_unsafe();
    case element_type::STRING: {
        const QString text = toQString(value->get_string().value_unsafe()).trimmed();
        if (text.isEmpty()) return std::nullopt;
        bool ok = false;
        // The C locale keeps the point as decimal sign, whatever the user's settings are.
        const double d = QLocale::c().toDouble(text, &ok);
        if (!ok) return std::nullopt;
        return d;
    }
    default: return std::nullopt;
    }
}

std::optional<qint64> readDate(JsonObject object, std::string_view key) {
    auto value = jsonValue(object, key);
    if (!value || value->type() != element_type::STRING) return std::nullopt;
    const QString text = toQString(value->get_string().value_unsafe()).trimmed();
    if (text.isEmpty()) return std::nullopt;
    // Date-only texts are answered from the cache; everything else, also ten characters that form
    // no date, goes on to the general parser.
    if (const auto midnight = localMidnight(text)) return midnight;
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid()) {
        // "2019-05-01 20:00:00" is ISO 8601 with a space in place of the "T".
        parsed = QDateTime::fromString(QString(text).replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODateWithMs);
    }
    if (!parsed.isValid()) return std::nullopt;
    return parsed.toMSecsSinceEpoch();
}

std::optional<std::chrono::milliseconds> durationOf(qint64 count, std::chrono::milliseconds unit) {
    qint64 ms = 0;
    // The product is checked, not the count: 3 days of 86,400,000 ms give 259,200,000, while 10^17
    // days would need 8.64 * 10^24 and give none. Negative counts are allowed.
    if (__builtin_mul_overflow(count, qint64(unit.count()), &ms)) return std::nullopt;
    return std::chrono::milliseconds(ms);
}

std::optional<qint64> readEpochSeconds(JsonObject object, std::string_view key) {
    const auto secs = readInt(object, key);
    if (!secs) return std::nullopt;
    // Tested before the multiplication, so that it can't overflow: the limit is 8,640,000,000,000
    // seconds on either side.
    if (*secs > kMaxMs / 1000 || *secs < -kMaxMs / 1000) throw dateRangeError(*secs);
    return *secs * 1000;
}

std::optional<qint64> readExpirationDate(JsonObject object) {
    const auto ms = readInt(object, "expiration_date");
    if (!ms) return std::nullopt;
    if (*ms > kMaxMs || *ms < -kMaxMs) throw dateRangeError(*ms);
    return ms;
}

std::optional<JsonObject> readMap(JsonObject object, std::string_view key) {
    auto value = jsonValue(object, key);
    if (!value || value->type() != element_type::OBJECT) return std::nullopt;
    return value->get_object().value_unsafe();
}

// An empty array is returned as a list of size 0, not as none; readDetailsMap relies on the
// difference.
std::optional<JsonArray> readList(JsonObject object, std::string_view key) {
    auto value = jsonValue(object, key);
    if (!value || value->type() != element_type::ARRAY) return std::nullopt;
    return value->get_array().value_unsafe();
}

std::optional<JsonObject> readDetailsMap(JsonObject object, std::string_view key) {
    if (auto map = readMap(object, key)) return map;
    const auto list = readList(object, key);
    if (!list || list->size() != 0) return std::nullopt;
    // Parsed once and kept until the program ends, so the empty object stays valid independently
    // of the caller's document.
    static const std::shared_ptr<JsonDocument> empty = JsonDocument::parse(QByteArrayLiteral("{}"));
    return empty->rootObject();
}

std::optional<QString> readBackdropPath(JsonObject object) {
    auto value = jsonValue(object, "backdrop_path");
    if (!value) return std::nullopt;
    if (value->type() == element_type::ARRAY) {
        const JsonArray array = value->get_array().value_unsafe();
        for (JsonElement item : array) {
            // Nulls and numbers among the paths are passed over and don't end the search.
            if (item.type() != element_type::STRING) continue;
            const QString text = toQString(item.get_string().value_unsafe());
            if (!isBlank(text)) return text;
        }
        return std::nullopt;
    }
    if (value->type() != element_type::STRING) return std::nullopt;
    QString text = toQString(value->get_string().value_unsafe());
    if (text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']')) && text.size() >= 2)
        text = text.mid(1, text.size() - 2);
    // Splits at a comma followed by a space: "[, /b.jpg]" gives an empty piece and then "/b.jpg",
    // which is returned. "a,b" stays one piece, and a piece is returned untrimmed.
    for (const QString& piece : text.split(QStringLiteral(", ")))
        if (!isBlank(piece)) return piece;
    return std::nullopt;
}

QList<JsonObject> asObjectList(JsonElement value) {
    if (value.type() != element_type::ARRAY) throw typeError(QStringLiteral("a list of objects"), value);
    JsonArray array = value.get_array().value_unsafe();
    QList<JsonObject> out;
    out.reserve(qsizetype(array.size()));
    for (JsonElement item : array) {
        // One wrong element fails the whole list, so a caller never gets a shortened one with
        // shifted positions.
        if (item.type() != element_type::OBJECT) throw typeError(QStringLiteral("an object in the list"), item);
        out.append(item.get_object().value_unsafe());
    }
    return out;
}

JsonObject asObject(JsonElement value) {
    if (value.type() != element_type::OBJECT) throw typeError(QStringLiteral("an object"), value);
    return value.get_object().value_unsafe();
}

// Besides log lines, this is what readString returns for objects and arrays.
QString jsonText(JsonElement value) { return QString::fromStdString(simdjson::minify(value)); }

QString jsonText(JsonObject value) { return QString::fromStdString(simdjson::minify(value)); }

// Both integer types share one name, as the difference is just how simdjson stores the number.
// typeError puts the name into its message.
QString jsonTypeName(JsonElement value) {
    switch (value.type()) {
    case element_type::ARRAY: return QStringLiteral("array");
    case element_type::OBJECT: return QStringLiteral("object");
    case element_type::INT64:
    case element_type::UINT64: return QStringLiteral("integer");
    case element_type::DOUBLE: return QStringLiteral("real");
    case element_type::STRING: return QStringLiteral("string");
    case element_type::BOOL: return QStringLiteral("bool");
    case element_type::NULL_VALUE: return QStringLiteral("null");
    }
    return QStringLiteral("value");
}

} // namespace vireo
