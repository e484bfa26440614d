#pragma once

#include "sources/providers/jsonreaders.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <string_view>

namespace vireo {

// Where the list of a list answer stands: the whole text, or a member of the root object (a
// root without that member throws the AppError missing).
struct JsonListPlace {
    std::optional<std::string_view> member;
    QString missing;

    static JsonListPlace root() { return {}; }
    static JsonListPlace memberOf(std::string_view name, const QString& missing) { return {name, missing}; }
};

// Reads the objects of a list answer one at a time, without a parsed document of the whole text:
// sized gets the number of elements first, then each element is parsed on its own and handed to
// each with its position (the object lives for that call only). The text needs no room past its
// end; it is copied once when it has none.
// Fails as JsonDocument::parse and asObjectList fail for the same text (not JSON, not a list, an
// element that is not an object); elements before the fault may have been handed on already.
void forEachListObject(const QByteArray& utf8, const JsonListPlace& place,
                       const std::function<void(qsizetype count)>& sized,
                       const std::function<void(qsizetype position, JsonObject item)>& each);

// mapIndexedNotNull over the objects of a list answer, read as forEachListObject reads them.
template <typename Fn>
auto mapListObjects(const QByteArray& utf8, const JsonListPlace& place, Fn&& fn) {
    using R = typename std::invoke_result_t<Fn, qsizetype, JsonObject>::value_type;
    QList<R> out;
    forEachListObject(
        utf8, place, [&](qsizetype count) { out.reserve(count); },
        [&](qsizetype i, JsonObject item) {
            auto mapped = fn(i, item);
            if (mapped) out.append(std::move(*mapped));
        });
    out.squeeze();
    return out;
}

} // namespace vireo
