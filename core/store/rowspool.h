#pragma once

#include "core/store/mapping.h"
#include "core/threading/batchfeed.h"

#include <QList>
#include <QString>
#include <deque>
#include <functional>

namespace vireo {

// Batches of rows of one class set aside on disk, in a file of their own beside the store, and
// taken back in the order they were put. The file is removed as soon as it is open (the connection
// keeps it while the spool lives), so nothing of it outlives the spool, not even after a crash.
// Errors (the disk full, say) throw StoreError. One thread at a time.
class RowSpool {
public:
    RowSpool(const ClassMapping& mapping, const QString& storePath);
    ~RowSpool();
    RowSpool(const RowSpool&) = delete;
    RowSpool& operator=(const RowSpool&) = delete;

    // Puts a batch of count rows, rowAt(i) each.
    void put(qsizetype count, const std::function<const void*(qsizetype)>& rowAt);
    // Reads the oldest batch not yet taken into rows made by newRow(); answers their number.
    qsizetype take(const std::function<void*()>& newRow);
    // The number of rows take() reads next.
    qsizetype nextCount() const { return m_sizes.empty() ? 0 : m_sizes.front(); }

private:
    void exec(const char* sql);
    [[noreturn]] void fail(const char* doing);

    const ClassMapping& m_mapping;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_insert = nullptr;
    sqlite3_stmt* m_select = nullptr;
    std::deque<qsizetype> m_sizes; // of the batches not yet taken, oldest first
    sqlite3_int64 m_taken = 0; // the last row taken
};

// The spill of a feed of rows: each batch goes whole into a RowSpool, opened at the first.
template <typename Row>
class RowSpill : public BatchSpill<QList<Row>> {
public:
    explicit RowSpill(QString storePath) : m_storePath(std::move(storePath)) {}

    void put(QList<Row>&& rows) override {
        if (!m_spool) m_spool = std::make_unique<RowSpool>(Row::mapping(), m_storePath);
        m_spool->put(rows.size(), [&rows](qsizetype i) -> const void* { return &rows.at(i); });
    }
    QList<Row> take() override {
        QList<Row> rows;
        if (!m_spool) return rows;
        rows.reserve(m_spool->nextCount());
        m_spool->take([&rows]() -> void* {
            rows.append(Row{});
            return &rows.back();
        });
        return rows;
    }
    // The spool goes with its file: the next batch put opens another.
    void clear() noexcept override { m_spool.reset(); }

private:
    const QString m_storePath;
    std::unique_ptr<RowSpool> m_spool;
};

} // namespace vireo
