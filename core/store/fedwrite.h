#pragma once

#include "core/store/realm.h"
#include "core/threading/batchfeed.h"

namespace vireo {

// Adds the items of a feed as rows, in one write transaction that begins with the first batch
// and commits after the last: each row is made by toRow(item) just before it is stored, and each
// batch is let go once written. A failed feed rolls the whole write back and throws its error;
// a restarted one rolls back and is written again from its start. A failed write drops what
// the feed is still handed. Answers the number of items.
template <typename Row, typename T, typename ToRow>
qint64 writeFed(Realm& realm, BatchFeed<T>& feed, ToRow toRow) {
    for (;;) {
        try {
            return realm.write([&](Realm& r) {
                feed.begin();
                qint64 count = 0;
                r.addBatches<Row>(feed.expected(), [&](const auto& add) {
                    const std::optional<QList<T>> batch = feed.next();
                    if (!batch) return false;
                    for (const T& item : *batch) add(toRow(item));
                    count += batch->size();
                    return true;
                });
                return count;
            });
        } catch (const typename BatchFeed<T>::Restarted&) {
        } catch (...) {
            feed.drop();
            throw;
        }
    }
}

} // namespace vireo
