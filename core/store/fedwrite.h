#pragma once

#include "core/store/realm.h"
#include "core/store/rowspool.h"
#include "core/threading/batchfeed.h"

#include <QThreadPool>

namespace vireo {

// The feed of a list whose batches are made into rows as they are handed.
template <typename T, typename Row>
using RowFeed = PreparedFeed<T, QList<Row>>;

// Lets go of written rows on a pool thread: freeing their many texts would hold up the writer.
template <typename Row>
void releaseAside(QList<Row>&& rows) {
    QThreadPool::globalInstance()->start([rows = std::move(rows)]() mutable { rows = {}; });
}

// Adds the rows of a feed in one write transaction that begins with the first batch and commits
// after the last; each batch is let go once written, on another thread. A failed feed rolls the
// whole write back and throws its error; a restarted one rolls back and is written again from its
// start. A failed write drops what the feed is still handed. Answers the number of rows.
template <typename T, typename Row>
qint64 writeFed(Realm& realm, RowFeed<T, Row>& feed) {
    for (;;) {
        try {
            return realm.write([&](Realm& r) {
                feed.begin();
                qint64 count = 0;
                r.addBatches<Row>(feed.expected(), [&](const auto& add) {
                    std::optional<QList<Row>> batch = feed.next();
                    if (!batch) return false;
                    for (const Row& row : std::as_const(*batch)) add(row);
                    count += batch->size();
                    releaseAside(std::move(*batch));
                    return true;
                });
                return count;
            });
        } catch (const typename RowFeed<T, Row>::Restarted&) {
        } catch (...) {
            feed.drop();
            throw;
        }
    }
}

// The rows a feed keeps in memory while they wait to be written; those beyond go to a spool
// beside the store (the store's write begins only once the whole list has come in, and a list
// that never ends would otherwise be held until its limit).
inline constexpr qsizetype kFedRowsHeld = 16384;

// A feed whose batches become rows by toRow, on the thread that hands them; rows beyond held wait
// in a spool beside the store at storePath.
template <typename Row, typename T, typename ToRow>
std::shared_ptr<BatchFeed<T>> rowFeed(ToRow toRow, const QString& storePath, qsizetype held = kFedRowsHeld) {
    return std::make_shared<RowFeed<T, Row>>(
        [toRow](QList<T>&& items) {
            QList<Row> rows;
            rows.reserve(items.size());
            for (const T& item : items) rows.append(toRow(item));
            items = {};
            return rows;
        },
        held, std::make_unique<RowSpill<Row>>(storePath));
}

// The feed that rowFeed made, for its taker; fails for any other.
template <typename T, typename Row>
RowFeed<T, Row>& rowFeedOf(const std::shared_ptr<BatchFeed<T>>& feed) {
    auto* rows = dynamic_cast<RowFeed<T, Row>*>(feed.get());
    if (!rows) throw AppError(QStringLiteral("A list fed to the store must come from its repository"));
    return *rows;
}

} // namespace vireo
