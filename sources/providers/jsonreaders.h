#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <simdjson.h>
#include <string_view>

namespace vireo {

using JsonElement = simdjson::dom::element;
using JsonObject = simdjson::dom::object;
using JsonArray = simdjson::dom::array;

// A parsed JSON answer. Elements read from it stay valid while the document lives.
class JsonDocument {
public:
    // Throws AppError when the text is not valid JSON.
    static std::shared_ptr<JsonDocument> parse(const QByteArray& utf8);
    JsonElement root() const { return m_root; }
    // The root as an object; throws the type error for any other value.
    JsonObject rootObject() const;

private:
    JsonDocument() = default;
    simdjson::dom::parser m_parser;
    simdjson::padded_string m_text;
    JsonElement m_root;
};

// Field readers: none means no value; a reader never fails on a value of the wrong type.
std::optional<qint64> readInt(JsonObject object, std::string_view key);
std::optional<QString> readString(JsonObject object, std::string_view key);
std::optional<double> readDouble(JsonObject object, std::string_view key);
// ISO 8601 text as a UTC instant in ms (a time without zone is local time).
std::optional<qint64> readDate(JsonObject object, std::string_view key);
// count units as a duration; none when it lies beyond what milliseconds hold (a server's
// nonsense, such as an archive of 10^17 days).
std::optional<std::chrono::milliseconds> durationOf(qint64 count, std::chrono::milliseconds unit);
// readInt as seconds since the epoch, in ms; throws a range error beyond 8,640,000,000,000,000 ms.
std::optional<qint64> readEpochSeconds(JsonObject object, std::string_view key);
// "expiration_date" read by readInt as ms since the epoch; the same range limit.
std::optional<qint64> readExpirationDate(JsonObject object);
std::optional<JsonObject> readMap(JsonObject object, std::string_view key);
std::optional<JsonArray> readList(JsonObject object, std::string_view key);
// The details part of an answer ("info"): the object, or an empty object when the server sent an
// empty list in its place (real panels send "info":[] for an item without details); none for
// anything else.
std::optional<JsonObject> readDetailsMap(JsonObject object, std::string_view key);
// "backdrop_path": the first non-blank text of an array, or the first non-blank piece of a
// text like "[a, b]".
std::optional<QString> readBackdropPath(JsonObject object);

// The value of a key, none when absent.
std::optional<JsonElement> jsonValue(JsonObject object, std::string_view key);
// Every element of an array as an object; throws the type error when one is not an object
// (or when the value is not an array).
QList<JsonObject> asObjectList(JsonElement value);
// The object itself; throws the type error for any other value.
JsonObject asObject(JsonElement value);
// The element as compact JSON text (for log lines).
QString jsonText(JsonElement value);
QString jsonText(JsonObject value);
// The JSON type name of a value ("array", "object", "string" …).
QString jsonTypeName(JsonElement value);

// Maps every element with its position in the whole list; keeps the results that are not none.
template <typename T, typename Fn>
auto mapIndexedNotNull(const QList<T>& items, Fn&& fn) {
    using R = typename std::invoke_result_t<Fn, qsizetype, const T&>::value_type;
    QList<R> out;
    out.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        auto mapped = fn(i, items.at(i));
        if (mapped) out.append(std::move(*mapped));
    }
    return out;
}

} // namespace vireo
