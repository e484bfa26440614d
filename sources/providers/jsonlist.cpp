/*
 * Hands out the objects of a JSON list one at a time, without building a tree of the whole text.
 * simdjson's on-demand reader walks the text and cuts out each element, which a reused DOM parser
 * then parses on its own. Members that are not wanted are parsed too, so a fault in them still
 * counts. On a fault the text is parsed again as one document to get the error to throw; elements
 * before it have already been handed out by then.
 */
#include "sources/providers/jsonlist.h"

#include "core/apperror.h"

#include <utility>

namespace vireo {

namespace {

namespace ondemand = simdjson::ondemand;
using simdjson::error_code;

using Sized = std::function<void(qsizetype)>;
using Each = std::function<void(qsizetype, JsonObject)>;

// The error that the whole text gives when parsed as one document; only called for a text that
// the reader found at fault.
[[noreturn]] void throwAsDocument(const QByteArray& utf8, const JsonListPlace& place, error_code error) {
    const auto doc = JsonDocument::parse(utf8);
    JsonElement list = doc->root();
    if (place.member) {
        const auto value = jsonValue(doc->rootObject(), *place.member);
        if (!value) throw AppError(place.missing);
        list = *value;
    }
    (void)asObjectList(list);
    // Reached when none of the checks above throws; the reader's own error code is reported then.
    throw AppError(QStringLiteral("FormatException: invalid JSON (%1)").arg(QString::fromUtf8(simdjson::error_message(error))));
}

// Checks one value that is not read, by parsing its text on its own.
error_code checkSkipped(ondemand::value value, simdjson::dom::parser& one) {
    // The on-demand reader only skims values nobody reads, so a fault such as [1,,2] would pass
    // unnoticed without this full parse.
    ondemand::json_type type;
    if (auto e = value.type().get(type)) return e;
    std::string_view text;
    if (type == ondemand::json_type::object) {
        ondemand::object o;
        if (auto e = value.get_object().get(o)) return e;
        if (auto e = o.raw_json().get(text)) return e;
    } else if (type == ondemand::json_type::array) {
        ondemand::array a;
        if (auto e = value.get_array().get(a)) return e;
        if (auto e = a.raw_json().get(text)) return e;
    } else {
        text = value.raw_json_token();
    }
    // false keeps simdjson from copying the text, so it may read past the slice's end; the slice
    // must lie inside the padded buffer.
    return one.parse(text.data(), text.size(), false).error();
}

error_code readObjects(ondemand::array array, simdjson::dom::parser& one, const Sized& sized, const Each& each) {
    size_t count = 0;
    // Counting rewinds the array, so the loop still starts at its first element. Three elements
    // give sized(3), then each with positions 0, 1 and 2.
    if (auto e = array.count_elements().get(count)) return e;
    if (sized) sized(qsizetype(count));
    qsizetype position = 0;
    for (auto item : array) {
        ondemand::object object;
        if (auto e = item.get_object().get(object)) return e;
        std::string_view text;
        if (auto e = object.raw_json().get(text)) return e;
        // The element's text lies inside the padded whole, so it is parsed where it lies.
        simdjson::dom::element element;
        if (auto e = one.parse(text.data(), text.size(), false).get(element)) return e;
        // element points into one, which the next turn's parse overwrites. The text was cut from
        // an object, so get_object() needs no check.
        each(position++, element.get_object().value_unsafe());
    }
    return simdjson::SUCCESS;
}

} // namespace

void forEachListObject(const QByteArray& utf8, const JsonListPlace& place, const Sized& sized, const Each& each) {
    const char* data = utf8.constData();
    const size_t size = size_t(utf8.size());
    size_t capacity = size_t(utf8.capacity());
    simdjson::padded_string copy;
    // simdjson reads up to SIMDJSON_PADDING (64) bytes past the end. With 1000 bytes of text, a
    // capacity of 1064 is parsed in place, while 1063 leaves only 63 spare and is copied.
    if (utf8.capacity() - utf8.size() < qsizetype(simdjson::SIMDJSON_PADDING)) {
        copy = simdjson::padded_string(data, size);
        data = copy.data();
        capacity = size + simdjson::SIMDJSON_PADDING;
    }
    // Never returns, as throwAsDocument always throws; the code after each check relies on that to
    // find its value set.
    const auto fail = [&](error_code e) { throwAsDocument(utf8, place, e); };

    ondemand::parser parser;
    simdjson::dom::parser one; // each element on its own, reused
    ondemand::document doc;
    if (auto e = parser.iterate(data, size, capacity).get(doc)) fail(e);
    if (!place.member) {
        ondemand::array list;
        if (auto e = doc.get_array().get(list)) fail(e);
        if (auto e = readObjects(list, one, sized, each)) fail(e);
    } else {
        ondemand::object root;
        if (auto e = doc.get_object().get(root)) fail(e);
        bool found = false;
        for (auto member : root) {
            ondemand::field field;
            if (auto e = std::move(member).get(field)) fail(e);
            std::string_view key;
            if (auto e = field.unescaped_key().get(key)) fail(e);
            // The first member of that name is the list; a repeated one is only checked. The loop
            // goes on after the match so that later members are checked as well.
            if (!found && key == *place.member) {
                found = true;
                ondemand::array list;
                if (auto e = field.value().get_array().get(list)) fail(e);
                if (auto e = readObjects(list, one, sized, each)) fail(e);
            } else if (auto e = checkSkipped(field.value(), one)) {
                fail(e);
            }
        }
        if (!found) fail(simdjson::NO_SUCH_FIELD);
    }
    // Nothing may follow the root value.
    if (!doc.current_location().error()) fail(simdjson::TRAILING_CONTENT);
}

} // namespace vireo
