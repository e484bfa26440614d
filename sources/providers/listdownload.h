#pragma once

#include "sources/providers/httprequest.h"
#include "sources/providers/jsonlist.h"
#include "sources/providers/jsonlistcutter.h"
#include "core/providers/datasources.h"

#include <QFuture>
#include <QList>
#include <QUrl>
#include <algorithm>
#include <any>
#include <functional>
#include <memory>
#include <optional>

namespace vireo {

// How a list answer is read into one result, in pieces.
struct ListReading {
    // Reads one batch, several batches at once: its part, or none when one of its elements is not
    // valid JSON.
    std::function<std::optional<std::any>(const JsonListBatch& batch)> readBatch;
    // Reads the whole body (decoded to UTF-8) when it cannot be read in batches; throws its error.
    std::function<std::any(const QByteArray& utf8)> readBody;
    // Takes the parts in the list's order, one call at a time, with the number of elements that
    // the whole list is expected to hold (0 when unknown).
    std::function<void(std::any& part, qsizetype expected)> join;
    // Drops what was joined, before the body is read again whole.
    std::function<void()> restart;
    // Called once the whole body has come in (not when the transfer failed), before the last
    // parts are joined; may be left empty.
    std::function<void()> arrived;
};

// A GET of a list answer (a list of objects at the root), read while it arrives: the network
// thread hands the body on as it comes, one pool thread cuts it into batches of whole elements,
// other pool threads read the batches side by side, and each part is joined as soon as those
// before it are. An answer that cannot be read so (a charset other than UTF-8, a text that is not
// UTF-8, not a list of objects, cut off) is joined again from readBody, decoded as providerBody
// decodes it. Fails as providerGet fails (status, network), with what readBody throws, or with
// what readBatch throws (the first in the list's order); an answer past limit fails with the
// limit's error.
QFuture<void> providerReadList(const QUrl& url, const HttpHeaders& headers, ListReading reading, BodyLimit limit = {});

template <typename Map>
using MappedElement = typename std::invoke_result_t<const Map&, qsizetype, JsonObject>::value_type;

// A reading whose parts are lists of the elements mapped by map (nones left out); join and
// restart are left to the caller.
template <typename Map>
ListReading mappedListReading(Map map) {
    using R = MappedElement<Map>;
    ListReading reading;
    reading.readBatch = [map](const JsonListBatch& batch) -> std::optional<std::any> {
        QList<R> part;
        part.reserve(qsizetype(batch.elements.size()));
        const bool read = readJsonListBatch(batch, [&](qsizetype i, JsonObject item) {
            auto mapped = map(i, item);
            if (mapped) part.append(std::move(*mapped));
        });
        if (!read) return std::nullopt;
        return std::any(std::move(part));
    };
    reading.readBody = [map](const QByteArray& utf8) { return std::any(mapListObjects(utf8, JsonListPlace::root(), map)); };
    return reading;
}

// The elements of a list answer mapped as they arrive (map gives an optional; nones are left
// out), with the positions, results and errors of mapListObjects over the whole body. map is
// called on several threads at once.
template <typename Map>
auto providerGetList(const QUrl& url, const HttpHeaders& headers, Map map, BodyLimit limit = {}) {
    using R = MappedElement<Map>;
    auto list = std::make_shared<QList<R>>();
    ListReading reading = mappedListReading(map);
    reading.join = [list](std::any& part, qsizetype expected) {
        QList<R>& items = std::any_cast<QList<R>&>(part);
        if (list->isEmpty() && expected == 0) {
            *list = std::move(items); // the whole body's reading, or a list of one batch so far
            return;
        }
        const qsizetype needed = list->size() + items.size();
        if (list->capacity() < needed) list->reserve(std::max({needed, expected, list->size() + list->size() / 2}));
        for (R& item : items) list->append(std::move(item));
        items = {};
    };
    reading.restart = [list] { *list = {}; };
    return providerReadList(url, headers, std::move(reading), std::move(limit)).then(QtFuture::Launch::Sync, [list] {
        return std::move(*list);
    });
}

// The same list handed to feed part by part, in order, as soon as each is read; a body read
// again whole restarts the feed first. The feed ends when the answer is read, or fails with the
// error the future fails with.
template <typename Map>
QFuture<void> providerFeedList(const QUrl& url, const HttpHeaders& headers, Map map,
                               std::shared_ptr<BatchFeed<MappedElement<Map>>> feed, BodyLimit limit = {}) {
    using R = MappedElement<Map>;
    ListReading reading = mappedListReading(map);
    reading.join = [feed](std::any& part, qsizetype expected) {
        feed->push(std::move(std::any_cast<QList<R>&>(part)), expected);
    };
    reading.restart = [feed] { feed->restart(); };
    reading.arrived = [feed] { feed->arrived(); };
    return endFeedWith(providerReadList(url, headers, std::move(reading), std::move(limit)), feed);
}

} // namespace vireo
