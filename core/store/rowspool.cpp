/*
 * Writes batches of rows to a private SQLite table and reads them back first in, first out. The
 * constructor makes the file, its one table and the two prepared statements that put() and take()
 * reuse. put() appends a batch and then queues its size; take() reads as many rows as the oldest
 * size says, starting after the last rowid taken. The table itself has no mark between batches, so
 * m_sizes and m_taken together are what tells them apart.
 */
#include "core/store/rowspool.h"

#include "core/apperror.h"

#include <QFile>
#include <QUuid>

namespace vireo {

RowSpool::RowSpool(const ClassMapping& mapping, const QString& storePath) : m_mapping(mapping) {
    const QString path = storePath + QStringLiteral(".staging-") + QUuid::createUuid().toString(QUuid::Id128);
    const QByteArray file = QFile::encodeName(path);
    if (sqlite3_open_v2(file.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        // A failed open can still leave a handle, which holds the message and must be closed. It
        // is null only when there was no memory for it, and closing null does nothing.
        const QString error = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : "out of memory");
        sqlite3_close(m_db);
        m_db = nullptr;
        throw StoreError(QStringLiteral("Cannot set the rows of a list aside in ") + path + QStringLiteral(": ") + error);
    }
    try {
        // Nothing here needs to survive a crash: no journal, no syncing, a small cache.
        exec("PRAGMA locking_mode = EXCLUSIVE");
        exec("PRAGMA journal_mode = OFF");
        exec("PRAGMA synchronous = OFF");
        exec("PRAGMA cache_size = -4096");
        QStringList columns, values;
        // Columns are named by position and have no type, so values are stored as they were bound.
        // Three mapped columns give c0,c1,c2 and VALUES (?,?,?).
        for (qsizetype i = 0; i < mapping.columns.size(); ++i) {
            columns << QStringLiteral("c%1").arg(i);
            values << QStringLiteral("?");
        }
        exec(QStringLiteral("CREATE TABLE spool (%1)").arg(columns.join(QLatin1Char(','))).toUtf8().constData());
        const QByteArray insert = QStringLiteral("INSERT INTO spool VALUES (%1)").arg(values.join(QLatin1Char(','))).toUtf8();
        if (sqlite3_prepare_v3(m_db, insert.constData(), -1, SQLITE_PREPARE_PERSISTENT, &m_insert, nullptr) != SQLITE_OK)
            fail("preparing");
        // The rowid comes first as result column 0, so in take() the mapped columns start at 1,
        // just as the parameters of the insert do.
        if (sqlite3_prepare_v3(m_db, "SELECT rowid, * FROM spool WHERE rowid > ?1 ORDER BY rowid LIMIT ?2", -1,
                               SQLITE_PREPARE_PERSISTENT, &m_select, nullptr)
            != SQLITE_OK)
            fail("preparing");
    } catch (...) {
        // The destructor does not run when the constructor throws, so everything is released here.
        // A statement not yet prepared is null, which finalize accepts.
        sqlite3_finalize(m_insert);
        sqlite3_finalize(m_select);
        sqlite3_close(m_db);
        QFile::remove(path);
        throw;
    }
    // The open connection keeps the file; without a name it goes when the spool or the process does.
    QFile::remove(path);
}

RowSpool::~RowSpool() {
    sqlite3_finalize(m_insert);
    sqlite3_finalize(m_select);
    sqlite3_close(m_db);
}

void RowSpool::exec(const char* sql) {
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail("writing");
}

void RowSpool::fail(const char* doing) {
    throw StoreError(QStringLiteral("Cannot set the rows of a list aside (%1): %2")
                         .arg(QLatin1String(doing), QString::fromUtf8(sqlite3_errmsg(m_db))));
}

void RowSpool::put(qsizetype count, const std::function<const void*(qsizetype)>& rowAt) {
    exec("BEGIN");
    try {
        for (qsizetype i = 0; i < count; ++i) {
            store::clearBoundTexts(); // the texts of the row before are no longer bound
            const void* row = rowAt(i);
            int column = 1;
            for (const store::FieldIO& f : m_mapping.fields) {
                f.bind(m_insert, column, row);
                // A field may span several columns: one of two columns at 1 puts the next field at
                // 3. take() must step in the same way.
                column += int(f.columns.size());
            }
            if (sqlite3_step(m_insert) != SQLITE_DONE) fail("writing");
            sqlite3_reset(m_insert);
        }
        exec("COMMIT");
    } catch (...) {
        sqlite3_reset(m_insert);
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    m_sizes.push_back(count);
}

qsizetype RowSpool::take(const std::function<void*()>& newRow) {
    // An answer of 0 means that nothing is queued or that the oldest batch was empty; an empty
    // batch still leaves the queue.
    if (m_sizes.empty()) return 0;
    const qsizetype count = m_sizes.front();
    // With batches of 3 and 2 rows, the first call binds 0 and 3 and reads rowids 1 to 3; the
    // second binds 3 and 2 and reads 4 and 5.
    sqlite3_bind_int64(m_select, 1, m_taken);
    sqlite3_bind_int64(m_select, 2, count);
    qsizetype read = 0;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(m_select)) == SQLITE_ROW) {
        m_taken = sqlite3_column_int64(m_select, 0);
        void* row = newRow();
        int column = 1;
        for (const store::FieldIO& f : m_mapping.fields) {
            f.read(m_select, column, row);
            column += int(f.columns.size());
        }
        ++read;
    }
    if (rc != SQLITE_DONE) {
        const QString error = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_reset(m_select);
        throw StoreError(QStringLiteral("Cannot read back the rows of a list set aside: ") + error);
    }
    sqlite3_reset(m_select);
    if (read != count) throw StoreError(QStringLiteral("Rows set aside were lost: %1 of %2 read back").arg(read).arg(count));
    m_sizes.pop_front();
    return read;
}

} // namespace vireo
