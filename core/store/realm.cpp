/*
 * Reads and writes mapped classes in one SQLite file and reports committed changes to watchers.
 * Opening compares the file's version and fingerprint with the configuration, then creates,
 * converts, deletes or refuses the file. Changes belong between beginWrite and commitWrite:
 * SQLite's update hook collects the touched tables, and after the commit their class names go out
 * through ChangeHub. Large batches in BulkAdd drop indexes and triggers and leave the SQL that
 * restores them in m_deferredIndexes, which commitWrite runs before COMMIT. Statements are cached
 * by their text and lent out as leases, and a Realm may be used only on the thread that created
 * it.
 */
#include "core/store/realm.h"

#include "core/apperror.h"
#include "core/log.h"
#include "core/store/casefold.h"
#include "core/store/changehub.h"
#include "core/store/fileidentity.h"
#include "core/store/storeworkers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QScopeGuard>
#include <QThread>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <charconv>
#include <string>

namespace vireo {
namespace {

// Limits both SQLite's own wait for a lock and the retry loop in useWriteAheadLog: one minute.
constexpr int kBusyTimeoutMs = 60'000;
// The leading underscore matters: commitWrite takes the part before the first '_' as the class
// name, which is empty here, so this table is not announced as a class.
constexpr auto kSchemaTable = "_vireo_schema";

QString quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// The results point into the mappings of config, so those must outlive the list.
QList<const ClassSchema*> schemasOf(const StoreConfig& config) {
    QList<const ClassSchema*> out;
    for (const ClassMapping* m : config.classes) out << &m->schema;
    return out;
}

void removeStoreFiles(const QString& path) {
    // The empty suffix is the database itself. Its companions go with it, because a log left
    // behind would not belong to the file created next.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(path + QLatin1String(suffix));
}

} // namespace

// ---- statement cache ------------------------------------------------------------------------------

namespace {
struct Finalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, Finalize>;

// The persistent flag tells SQLite that the statement will be kept for long, which holds for
// cached ones but not for the one-time copies made on re-entry.
StatementPtr prepare(sqlite3* db, const QString& sql, bool persistent) {
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* s = nullptr;
    const int rc = sqlite3_prepare_v3(db, text.constData(), int(text.size()), persistent ? SQLITE_PREPARE_PERSISTENT : 0,
                                      &s, nullptr);
    if (rc != SQLITE_OK) {
        // A failed prepare leaves s null, and finalizing null does nothing.
        sqlite3_finalize(s);
        throw SQLite::Exception(db, rc);
    }
    return StatementPtr(s);
}
} // namespace

struct Realm::CachedStatement {
    StatementPtr statement;
    // Set while a lease holds the statement; a second user would otherwise reset a cursor that is
    // still being read.
    bool inUse = false;
};

// A prepared statement for one use; the cached one is handed out unless it is busy (re-entry).
class Realm::Lease {
public:
    // statement() passes either a cached entry or an owned statement, never both.
    Lease(CachedStatement* cached, StatementPtr own) : m_cached(cached), m_own(std::move(own)) {
        if (m_cached) m_cached->inUse = true;
    }
    // The source must lose its pointer: its destructor would otherwise reset the statement and
    // mark it free while the new lease still uses it.
    Lease(Lease&& other) noexcept : m_cached(std::exchange(other.m_cached, nullptr)), m_own(std::move(other.m_own)) {}
    ~Lease() {
        // The reset ends the read that the statement holds open. Bound values survive it, so the
        // next user has to bind every parameter again.
        if (sqlite3_stmt* s = get()) sqlite3_reset(s);
        if (m_cached) m_cached->inUse = false;
    }
    sqlite3_stmt* get() const { return m_cached ? m_cached->statement.get() : m_own.get(); }

private:
    CachedStatement* m_cached;
    StatementPtr m_own;
};

// The cache holds pointers, so entries stay in place when the hash grows and leases can refer to
// them. close() deletes the entries, so no lease may outlive it.
Realm::Lease Realm::statement(const QString& sql) {
    requireOpen();
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        auto* cached = new CachedStatement{prepare(m_db->getHandle(), sql, true)};
        it = m_statements.insert(sql, cached);
    }
    // Happens, for example, when a row callback runs the same query that is calling it: it gets a
    // temporary statement that is finalized with its lease.
    if ((*it)->inUse) return Lease(nullptr, prepare(m_db->getHandle(), sql, false));
    return Lease(*it, nullptr);
}

namespace {
// true for a row, false when done; throws the database's error otherwise.
bool step(sqlite3* db, sqlite3_stmt* s) {
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw SQLite::Exception(db, rc);
}
} // namespace

// ---- writer thread ------------------------------------------------------------------------------

void Realm::postWrite(std::function<void(Realm*, std::exception_ptr)> job) {
    // A closed store or a wrong thread throws here, to the caller, before the job is queued.
    requireOpen();
    StoreWorkers::post(StoreWorkers::Road::Write, m_config, std::move(job), {});
}

// ---- opening ------------------------------------------------------------------------------------

Realm::Realm(StoreConfig config)
    : m_config(std::move(config)), m_thread(QThread::currentThread()), m_alive(std::make_shared<bool>(true)) {
    // This string identifies the store for ChangeHub and for the list of checked layouts, so
    // different spellings of one path must give the same text. Symbolic links are not resolved.
    m_canonicalPath = QDir::cleanPath(QFileInfo(m_config.path).absoluteFilePath());
    for (const ClassMapping* m : m_config.classes)
        if (!m->schema.clusteredBy.isEmpty()) m_layouts.insert(m->schema.name, m);
}

std::unique_ptr<Realm> Realm::open(const StoreConfig& config, LayoutCheck check) {
    appLogger().info(QStringLiteral("Opening realm database located at: ") + config.path);
    // Memory statistics take a global lock on every allocation; we never read them. This only
    // takes effect before SQLite's first use in the process.
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    Q_UNUSED(configured);
    std::unique_ptr<Realm> realm(new Realm(config));
    // The first attempt may delete a mismatched file, if the configuration allows it; the second
    // may not.
    realm->connectFile(true, check);
    return realm;
}

namespace {
// The files whose layout an opening in this process found as expected.
struct CheckedLayout {
    QString path;
    // Compared along with the path, so an entry stops matching once fileIdentity returns something
    // else for that path.
    FileIdentity file;
    QString fingerprint;
    qint64 version;
    bool operator==(const CheckedLayout&) const = default;
};
// Guards checkedLayouts, which stores opened on different threads share.
QMutex checkedMutex;
QList<CheckedLayout> checkedLayouts;

bool wasChecked(const CheckedLayout& layout) {
    QMutexLocker lock(&checkedMutex);
    return checkedLayouts.contains(layout);
}
void rememberChecked(const CheckedLayout& layout) {
    QMutexLocker lock(&checkedMutex);
    // Keeps one entry per path: the latest result replaces the one before it.
    checkedLayouts.removeIf([&](const CheckedLayout& l) { return l.path == layout.path; });
    checkedLayouts.append(layout);
}
} // namespace

// Opens the connection, then decides from the stored layout what to do. A file without tables is
// filled with the schema, a file matching a migration is converted, a matching file is used as it
// is, and anything else is deleted and created anew or refused. m_db is empty again when the
// layout is refused or when creating or converting it fails.
void Realm::connectFile(bool retryAfterDelete, LayoutCheck check) {
    const QFileInfo file(m_canonicalPath);
    if (!QDir().mkpath(file.absolutePath()))
        throw StoreError(QStringLiteral("Cannot create the folder ") + file.absolutePath());

    // NOMUTEX turns off SQLite's own locking of the connection, which relies on one thread using
    // it at a time; requireOpen enforces that.
    m_db = std::make_unique<SQLite::Database>(m_canonicalPath.toStdString(),
                                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                              kBusyTimeoutMs);
    const QList<const ClassSchema*> schemas = schemasOf(m_config);
    const QString fingerprint = schemaFingerprint(schemas);
    // A lambda because the identity has to be read from the file as it is at each call: once
    // before the check, and again after the file may have been created or converted.
    const auto layout = [&] {
        return CheckedLayout{m_canonicalPath, fileIdentity(m_canonicalPath), fingerprint, m_config.schemaVersion};
    };
    // This shortcut skips only the layout check. The settings belong to each connection and still
    // have to be made.
    if (check == LayoutCheck::OncePerProcess && wasChecked(layout())) {
        setUpConnection();
        return;
    }

    // Read the stored layout before changing anything, so a refused file stays as it was.
    QString mismatch;
    bool fresh = false;
    const StoreMigration* migration = nullptr;
    try {
        // Opening with SQLITE_OPEN_CREATE also succeeds for a missing file, so an empty catalogue
        // is what marks a new store.
        const int tables = m_db->execAndGet("SELECT count(*) FROM sqlite_master").getInt();
        if (tables == 0) {
            fresh = true;
        } else if (!m_db->tableExists(kSchemaTable)) {
            mismatch = QStringLiteral("it holds no schema of this application");
        } else {
            SQLite::Statement q(*m_db, std::string("SELECT value FROM ") + kSchemaTable + " WHERE key = 'fingerprint'");
            const QString stored = q.executeStep() ? QString::fromStdString(q.getColumn(0).getString()) : QString();
            const qint64 version = m_db->execAndGet("PRAGMA user_version").getInt64();
            // Version and fingerprint must both match. With version 3 stored and 4 expected, a
            // migration from 3 applies only if its fingerprint equals the stored one; otherwise
            // the version mismatch below is reported. A file already at the expected version is
            // not migrated.
            for (const StoreMigration& m : m_config.migrations)
                if (version != m_config.schemaVersion && m.fromVersion == version && m.fromFingerprint == stored) migration = &m;
            if (migration)
                ; // converted below, once the connection is set up
            else if (version != m_config.schemaVersion)
                mismatch = QStringLiteral("its schema version is %1, expected %2").arg(version).arg(m_config.schemaVersion);
            else if (stored != fingerprint)
                mismatch = QStringLiteral("its stored schema differs from schema version %1 of this application")
                               .arg(m_config.schemaVersion);
        }
    } catch (const SQLite::Exception& e) {
        // Only a file that is no database or is corrupt counts as a mismatch. Other errors, such
        // as a lock held elsewhere, are passed on, so they cannot lead to the file being deleted.
        if (e.getErrorCode() != SQLITE_NOTADB && e.getErrorCode() != SQLITE_CORRUPT) throw;
        mismatch = QString::fromUtf8(e.what());
    }

    if (!mismatch.isEmpty()) {
        // The connection is closed first, so the files are not deleted while still open here.
        m_db.reset();
        if (m_config.deleteIfMigrationNeeded && retryAfterDelete) {
            removeStoreFiles(m_canonicalPath);
            // Passing false ends the recursion: a second mismatch throws instead of deleting
            // again.
            connectFile(false, LayoutCheck::Always);
            return;
        }
        throw StoreError(QStringLiteral("Cannot open the store ") + m_canonicalPath + QStringLiteral(": ") + mismatch
                         + QStringLiteral(". A migration is required; the file was left untouched."));
    }

    // Comes after the refusal because switching to the write-ahead log changes the file, and
    // before the conversion so that a migration runs on a fully configured connection.
    setUpConnection();
    if (migration) migrate(*migration, fingerprint);

    if (fresh) {
        // IMMEDIATE takes the write lock at once, so the count below cannot become outdated before
        // the tables are created.
        m_db->exec("BEGIN IMMEDIATE");
        try {
            // Another connection may have created it while we waited for the lock.
            if (m_db->execAndGet("SELECT count(*) FROM sqlite_master").getInt() == 0) {
                for (const QString& sql : schemaStatements(schemas)) m_db->exec(sql.toStdString());
                m_db->exec(std::string("CREATE TABLE ") + kSchemaTable + " (key TEXT PRIMARY KEY NOT NULL, value TEXT)");
                SQLite::Statement insert(*m_db, std::string("INSERT INTO ") + kSchemaTable + " VALUES ('fingerprint', ?)");
                insert.bind(1, fingerprint.toStdString());
                insert.exec();
                m_db->exec("PRAGMA user_version = " + std::to_string(m_config.schemaVersion));
            }
            m_db->exec("COMMIT");
        } catch (...) {
            m_db->exec("ROLLBACK");
            m_db.reset();
            throw;
        }
    }
    // Reached only after the layout was found right, created or converted; an exception on the way
    // leaves nothing remembered.
    rememberChecked(layout());
}

void Realm::migrate(const StoreMigration& migration, const QString& fingerprint) {
    // The outer try also covers a failing BEGIN, where there is nothing to roll back. Either way
    // the connection is dropped and the cause is rethrown as a StoreError.
    try {
        m_db->exec("BEGIN IMMEDIATE");
        try {
            // Another connection may have converted the file while we waited for the lock.
            if (m_db->execAndGet("PRAGMA user_version").getInt64() == migration.fromVersion) {
                appLogger().info(QStringLiteral("Converting the store %1 from schema version %2 to %3")
                                     .arg(m_canonicalPath)
                                     .arg(migration.fromVersion)
                                     .arg(m_config.schemaVersion));
                migration.run(*m_db);
                // Fingerprint and version change together with the converted tables, so the file
                // shows either the old pair or the new one. If another connection was faster, this
                // whole block is skipped and the empty transaction is committed.
                SQLite::Statement update(*m_db, std::string("UPDATE ") + kSchemaTable + " SET value = ? WHERE key = 'fingerprint'");
                update.bind(1, fingerprint.toStdString());
                update.exec();
                m_db->exec("PRAGMA user_version = " + std::to_string(m_config.schemaVersion));
            }
            m_db->exec("COMMIT");
        } catch (...) {
            m_db->exec("ROLLBACK");
            throw;
        }
    } catch (const std::exception& e) {
        m_db.reset();
        throw StoreError(QStringLiteral("Cannot convert the store ") + m_canonicalPath + QStringLiteral(" from schema version ")
                         + QString::number(migration.fromVersion) + QStringLiteral(": ") + QString::fromUtf8(e.what())
                         + QStringLiteral(". The file was left untouched."));
    }
}

namespace {
// Switching a new file to the write-ahead log needs the file to itself for a moment: a connection
// opening it at the same time makes the switch fail at once, past the busy handler, so it is retried.
void useWriteAheadLog(SQLite::Database& db) {
    QDeadlineTimer deadline(kBusyTimeoutMs);
    for (;;) {
        try {
            db.exec("PRAGMA journal_mode = WAL");
            return;
        } catch (const SQLite::Exception& e) {
            // The mask reduces an extended code to its primary one: SQLITE_BUSY_RECOVERY is 261,
            // and 261 & 0xff is 5, SQLITE_BUSY.
            if ((e.getErrorCode() & 0xff) != SQLITE_BUSY || deadline.hasExpired()) throw;
        }
        QThread::msleep(2);
    }
}
} // namespace

// The journal mode is saved in the file, but the other settings, the function and the hook last
// only as long as the connection, so each new one needs this call.
void Realm::setUpConnection() {
    useWriteAheadLog(*m_db);
    // With a write-ahead log, NORMAL syncs at checkpoints instead of at every commit: a power loss
    // may undo the latest commits but does not corrupt the file.
    m_db->exec("PRAGMA synchronous = NORMAL");
    // A negative size is in KiB, so this is 64 MiB of page cache.
    m_db->exec("PRAGMA cache_size = -65536");
    m_db->exec("PRAGMA temp_store = MEMORY");
    registerCaseFold(m_db->getHandle());
    // SQLite keeps the raw pointer to this object, so a Realm must stay at its address while
    // connected.
    sqlite3_update_hook(m_db->getHandle(), &Realm::onUpdate, this);
}

Realm::~Realm() { close(); }

// Can be called repeatedly; the destructor relies on that. Watch callbacks already queued see
// m_alive as false and do nothing.
void Realm::close() {
    if (!m_db) return;
    *m_alive = false;
    // Statements must be finalized before the connection closes, since SQLite refuses to close one
    // that still has any.
    for (CachedStatement* s : std::as_const(m_statements)) delete s;
    m_statements.clear();
    if (m_inWrite) {
        try {
            // An error is swallowed because close() also runs in the destructor, and closing the
            // connection discards the open transaction anyway.
            m_db->exec("ROLLBACK");
        } catch (...) {
        }
        m_inWrite = false;
    }
    m_deferredIndexes.clear();
    m_db.reset();
}

void Realm::requireOpen() const {
    if (!m_db) throw StoreError(QStringLiteral("The store is closed"));
    if (QThread::currentThread() != m_thread)
        throw StoreError(QStringLiteral("The store was opened on another thread and cannot be used on this one"));
}

void Realm::requireWrite() const {
    requireOpen();
    if (!m_inWrite) throw StoreError(QStringLiteral("Cannot modify the store outside of a write transaction"));
}

// Statements run directly on this connection skip requireWrite and the statement cache, so the
// caller has to be inside a write before changing data.
SQLite::Database& Realm::database() {
    requireOpen();
    return *m_db;
}

// ---- reads --------------------------------------------------------------------------------------

void Realm::readFields(const ClassMapping& m, sqlite3_stmt* s, void* out) {
    // Column 0 holds the row's number, so the fields start at 1. A field may span several columns:
    // one that takes three moves the next field from 1 to 4.
    int column = 1;
    for (const store::FieldIO& f : m.fields) {
        f.read(s, column, out);
        column += int(f.columns.size());
    }
}

// Fills one object, with one extra query per set or list. The statement s must still stand on its
// row, because the rowid is taken from it after the fields.
void Realm::readRow(const ClassMapping& m, sqlite3_stmt* s, void* out) {
    readFields(m, s, out);
    if (m.children.isEmpty()) return;
    const sqlite3_int64 rowid = sqlite3_column_int64(s, 0);
    for (qsizetype i = 0; i < m.children.size(); ++i) {
        const store::ChildIO& c = m.children[i];
        // The target may hold elements from earlier use, and appendElement only adds.
        c.clear(out);
        Lease lease = statement(m.childSelectSql[i]);
        sqlite3_stmt* cs = lease.get();
        sqlite3_bind_int64(cs, 1, rowid);
        while (step(m_db->getHandle(), cs)) c.appendElement(cs, 0, out);
    }
}

// When no row has the key, out is left untouched.
bool Realm::findRow(const ClassMapping& given, const SqlArg& key, void* out) {
    const ClassMapping& m = layoutOf(given);
    Lease lease = statement(m.findSql);
    sqlite3_stmt* s = lease.get();
    bindArgs(s, {key});
    if (!step(m_db->getHandle(), s)) return false;
    readRow(m, s, out);
    return true;
}

// Reads the rows first and then their sets and lists. newRow supplies the target for each row in
// result order; rowAt finds it again by position. Positions are kept instead of pointers, so the
// caller's container may move its elements while it grows.
void Realm::selectRows(const ClassMapping& given, const Query& query, const std::function<void*()>& newRow,
                       const std::function<void*(qsizetype)>& rowAt) {
    const ClassMapping& m = layoutOf(given);
    const QString table = quoted(m.schema.name);
    const QString clauses = query.clauses(m.storeOrder);
    // On a closed store db stays null and no transaction is begun, so statement() reports the
    // closed store with its usual error.
    sqlite3* db = m_db ? m_db->getHandle() : nullptr;
    // The rows and their sets and lists are read in one snapshot.
    const bool ownTransaction = !m.children.isEmpty() && db && sqlite3_get_autocommit(db);
    // Begun only outside a transaction; inside one, all these reads already share a snapshot.
    if (ownTransaction) exec(QStringLiteral("BEGIN"));
    try {
        QHash<sqlite3_int64, qsizetype> indexOfRow;
        {
            // The lease ends with this block, so the row cursor is reset before the child queries
            // and the COMMIT.
            Lease lease = statement(QStringLiteral("SELECT ") + m.selectColumns + QStringLiteral(" FROM ") + table + clauses);
            sqlite3_stmt* s = lease.get();
            db = m_db->getHandle();
            bindArgs(s, query.args());
            qsizetype n = 0;
            while (step(db, s)) {
                readFields(m, s, newRow());
                if (!m.children.isEmpty()) indexOfRow.insert(sqlite3_column_int64(s, 0), n);
                ++n;
            }
        }
        // Each set or list of the whole result in one query, not one per row. The order of the
        // rows matters to that query only when it limits them.
        const QString which = query.hasLimit() ? clauses : query.whereClause();
        for (qsizetype i = 0; !indexOfRow.isEmpty() && i < m.children.size(); ++i) {
            const store::ChildIO& c = m.children[i];
            // The child query repeats the filter of the main query, which is why the same
            // arguments are bound again.
            Lease lease = statement(m.childSelectManySql[i].arg(table, which));
            sqlite3_stmt* cs = lease.get();
            bindArgs(cs, query.args());
            sqlite3_int64 owner = 0;
            void* row = nullptr;
            while (step(db, cs)) {
                const sqlite3_int64 o = sqlite3_column_int64(cs, 0);
                // Looks up the target only when the owner changes: owners 7, 7, 9 take two
                // lookups. An owner that is not in the result leaves row null and its elements are
                // skipped.
                if (!row || o != owner) {
                    owner = o;
                    const auto it = indexOfRow.constFind(o);
                    row = it == indexOfRow.constEnd() ? nullptr : rowAt(*it);
                    if (!row) continue;
                }
                c.appendElement(cs, 1, row);
            }
        }
    } catch (...) {
        // SQLite ends the transaction itself on some errors, so its state is checked first. The
        // result of the rollback is ignored to let the original exception through.
        if (ownTransaction && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    if (ownTransaction) exec(QStringLiteral("COMMIT"));
}

// The same object is filled again for every row, so onRow must copy whatever it wants to keep.
// This avoids holding the whole result in memory.
void Realm::eachRow(const ClassMapping& given, const Query& query, void* row, const std::function<void()>& onRow) {
    const ClassMapping& m = layoutOf(given);
    if (!m.children.isEmpty())
        throw StoreError(QStringLiteral("Cannot read the objects of ") + m.schema.name + QStringLiteral(" one at a time: it has lists"));
    Lease lease = statement(QStringLiteral("SELECT ") + m.selectColumns + QStringLiteral(" FROM ") + quoted(m.schema.name) +
                            query.clauses(m.storeOrder));
    sqlite3_stmt* s = lease.get();
    sqlite3* db = m_db->getHandle();
    bindArgs(s, query.args());
    while (step(db, s)) {
        readFields(m, s, row);
        onRow();
    }
}

qint64 Realm::countRows(const ClassMapping& given, const Query& query) {
    const ClassMapping& m = layoutOf(given);
    const QString table = quoted(m.schema.name);
    // The subquery makes a limit count: with 500 matching rows and a limit of 20 the answer is 20,
    // whereas a LIMIT beside count(*) would apply to the single result row.
    const QString sql = query.hasOrderOrLimit()
        ? QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1%2)").arg(table, query.clauses(m.storeOrder))
        : QStringLiteral("SELECT count(*) FROM %1%2").arg(table, query.whereClause());
    Lease lease = statement(sql);
    sqlite3_stmt* s = lease.get();
    bindArgs(s, query.args());
    step(m_db->getHandle(), s);
    return sqlite3_column_int64(s, 0);
}

// onRow gets the live statement; text pointers read from it are valid only until the next step, so
// they have to be copied.
void Realm::forEachRow(const QString& sql, const QList<SqlArg>& args, const std::function<void(sqlite3_stmt*)>& onRow) {
    Lease lease = statement(sql);
    sqlite3_stmt* s = lease.get();
    bindArgs(s, args);
    while (step(m_db->getHandle(), s)) onRow(s);
}

// ---- writes -------------------------------------------------------------------------------------

struct Realm::RowWriter {
    // The leases last for the whole batch, so each statement is looked up by its text once and not
    // for every row.
    Lease upsert;
    std::optional<Lease> rowid; // with sets or lists only
    std::vector<Lease> childDelete;
    std::vector<Lease> childInsert;
    // A plain INSERT tried first, while no row of the batch has met a stored key: it needs no
    // statement journal, which the upsert opens for every row.
    std::optional<Lease> insert;
};

Realm::RowWriter Realm::rowWriter(const ClassMapping& m) {
    RowWriter w{statement(m.upsertSql), std::nullopt, {}, {}, std::nullopt};
    if (!m.children.isEmpty()) w.rowid.emplace(statement(m.rowidSql));
    // Both vectors follow the order of m.children, which writeRow uses to index them.
    for (qsizetype i = 0; i < m.children.size(); ++i) {
        w.childDelete.push_back(statement(m.childDeleteSql[i]));
        w.childInsert.push_back(statement(m.childInsertSql[i]));
    }
    return w;
}

// Writes one row and replaces its sets and lists. It resets the last inserted rowid, runs INSERT
// or upsert, and reads from that rowid whether the row is new. Only a row that already existed
// needs a lookup of its rowid and a deletion of its old elements.
void Realm::writeRow(const ClassMapping& m, const void* row, RowWriter& w, std::vector<store::SetPairs>* pairs) {
    store::clearBoundTexts(); // the texts of the row before are no longer bound
    sqlite3* db = m_db->getHandle();
    // Rowids start at 1: an upsert that leaves 0 updated a stored row.
    sqlite3_set_last_insert_rowid(db, 0);
    // Returns false only when the plain INSERT meets a stored key; any other failure throws.
    const auto run = [&](sqlite3_stmt* s) {
        int column = 1;
        for (const store::FieldIO& f : m.fields) {
            f.bind(s, column, row);
            column += int(f.columns.size());
        }
        const auto reset = qScopeGuard([s] { sqlite3_reset(s); });
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
        const int extended = sqlite3_extended_errcode(db);
        // The key is the only unique constraint: its failure leaves nothing written.
        if (s != w.upsert.get() && (extended == SQLITE_CONSTRAINT_UNIQUE || extended == SQLITE_CONSTRAINT_PRIMARYKEY))
            return false;
        throw SQLite::Exception(db, rc);
    };
    // If rows 1 to 5 are new and row 6 has a stored key, row 6 is written again by the upsert, and
    // so are all later rows. The rowid is set back to 0 so that it reflects the upsert alone.
    if (w.insert && !run(w.insert->get())) {
        w.insert.reset(); // the batch meets stored keys: upsert the rest
        sqlite3_set_last_insert_rowid(db, 0);
    }
    if (!w.insert) run(w.upsert.get());
    // A new row sets the last inserted rowid and has no children yet; otherwise the stored row
    // was updated in place and its children are replaced.
    sqlite3_int64 rowid = sqlite3_last_insert_rowid(db);
    const bool inserted = rowid != 0;
    // Updated rows are left out, because only the triggers for inserts are put aside during a
    // batch.
    if (pairs && inserted)
        for (qsizetype i = 0; i < m.sets.size(); ++i) m.sets[i].collect(row, rowid, (*pairs)[size_t(i)]);
    if (m.children.isEmpty()) return;
    if (!inserted) {
        sqlite3_stmt* lookup = w.rowid->get();
        const auto reset = qScopeGuard([lookup] { sqlite3_reset(lookup); });
        m.fields[m.keyField].bind(lookup, 1, row);
        if (!step(db, lookup)) throw StoreError(QStringLiteral("Stored row vanished during its update"));
        rowid = sqlite3_column_int64(lookup, 0);
    }
    for (qsizetype i = 0; i < m.children.size(); ++i) {
        const store::ChildIO& c = m.children[i];
        // The old elements go first, so values that are missing from the new list do not remain.
        // With an empty list this deletion is all that happens.
        if (!inserted) {
            sqlite3_stmt* del = w.childDelete[i].get();
            const auto reset = qScopeGuard([del] { sqlite3_reset(del); });
            sqlite3_bind_int64(del, 1, rowid);
            step(db, del);
        }
        const qsizetype n = c.count(row);
        if (n == 0) continue;
        sqlite3_stmt* s = w.childInsert[i].get();
        const auto reset = qScopeGuard([s] { sqlite3_reset(s); });
        // Ordered lists bind their position as the second parameter, counting from 0, so the
        // element starts at the third; sets have no position and start at the second.
        const int first = c.ordered ? 3 : 2;
        for (qsizetype k = 0; k < n; ++k) {
            sqlite3_bind_int64(s, 1, rowid);
            if (c.ordered) sqlite3_bind_int64(s, 2, k);
            c.bindElement(s, first, row, k);
            step(db, s);
            sqlite3_reset(s);
        }
    }
}

// A row with sets or lists takes several statements; the surrounding write transaction is what
// makes them one change.
void Realm::upsertRow(const ClassMapping& given, const void* row) {
    const ClassMapping& m = layoutOf(given);
    requireWrite();
    RowWriter writer = rowWriter(m);
    writeRow(m, row, writer);
}

namespace {
// Below this many rows a batch updates the indexes row by row.
constexpr qsizetype kBulkRows = 1000;
} // namespace

// The count given in advance decides the method. A batch of 1000 rows drops the indexes if the
// table holds up to 4000 rows (1000 * 4 >= 4000) and updates them row by row from 4001 on. Fewer
// than 1000 rows use the plain upsert with indexes and triggers in place.
Realm::BulkAdd::BulkAdd(Realm& realm, const ClassMapping& given, qsizetype count)
    : m_realm(realm), m_mapping(realm.layoutOf(given)) {
    m_realm.requireWrite();
    // Building an index anew sorts every entry once; updating it costs a search per entry. The
    // rebuild wins when the batch is a good part of what the table will hold.
    if (count >= kBulkRows && m_mapping.schema.clusteredBy.isEmpty()
        && count * 4 >= m_realm.countRows(m_mapping, Query()))
        m_realm.deferIndexes(m_mapping);
    // The values of the rows a batch inserts are written to their value tables at its end, in
    // value order: each table is then written once in sequence, not at a random place per value.
    if (count >= kBulkRows && !m_mapping.sets.isEmpty()) {
        m_triggers = m_realm.deferSetInserts(m_mapping, &m_fallback);
        if (!m_triggers.isEmpty()) m_pairs.resize(size_t(m_mapping.sets.size()));
    }
    m_writer = std::make_unique<RowWriter>(m_realm.rowWriter(m_mapping));
    if (count >= kBulkRows) m_writer->insert.emplace(m_realm.statement(m_mapping.insertSql));
}

// Restores nothing by itself. If finish() was not called, the SQL for the value tables and
// triggers is still in m_deferredIndexes and commitWrite runs it.
Realm::BulkAdd::~BulkAdd() = default;

void Realm::BulkAdd::add(const void* row) {
    m_realm.requireWrite();
    m_realm.writeRow(m_mapping, row, *m_writer, m_pairs.empty() ? nullptr : &m_pairs);
}

// Call this after the last row and before commitWrite. It writes the collected pairs, recreates
// the triggers and takes the fallback off the list, so the commit does not rebuild the value
// tables. Without collected pairs it does nothing.
void Realm::BulkAdd::finish() {
    if (m_pairs.empty()) return;
    // From here on add() must not be called, since there is no writer left.
    m_writer.reset();
    sqlite3* db = m_realm.m_db->getHandle();
    for (qsizetype i = 0; i < m_mapping.sets.size(); ++i) {
        store::SetPairs& set = m_pairs[size_t(i)];
        // One statement per value, with its owners as a JSON array: the pairs go in inside the
        // engine, not one call each.
        Lease lease = m_realm.statement(m_mapping.setInsertSql[i]);
        sqlite3_stmt* s = lease.get();
        std::string owners;
        for (const store::SetPairs::Value* value : set.sorted()) {
            owners.assign(1, '[');
            for (const sqlite3_int64 owner : value->owners) {
                // A size above 1 means that an owner already follows the bracket: owners 4 and 9
                // give [4,9].
                if (owners.size() > 1) owners += ',';
                // Enough for any 64-bit number, which takes at most 20 characters with its sign.
                char digits[24];
                owners.append(digits, std::to_chars(digits, digits + sizeof digits, owner).ptr);
            }
            owners += ']';
            set.bindValue(s, 1, *value);
            // SQLITE_STATIC avoids a copy: owners is not changed again until the statement has
            // been run and reset.
            sqlite3_bind_text64(s, 2, owners.data(), owners.size(), SQLITE_STATIC, SQLITE_UTF8);
            step(db, s);
            sqlite3_reset(s);
        }
    }
    m_pairs.clear();
    // The triggers return only after the pairs are written. The fallback is removed after that, so
    // if one of them fails to be created, it is still listed.
    for (const QString& sql : std::as_const(m_triggers)) m_realm.m_db->exec(sql.toStdString());
    for (const QString& sql : std::as_const(m_fallback)) m_realm.m_deferredIndexes.removeOne(sql);
    m_triggers.clear();
    m_fallback.clear();
}

// Drops the explicit indexes of the class table and its child tables and keeps their CREATE
// statements for commitWrite. The names are collected first, so no query on sqlite_master is open
// while an index is dropped.
void Realm::deferIndexes(const ClassMapping& m) {
    QStringList tables{m.schema.name};
    for (const store::ChildIO& c : m.children) tables << c.table;
    // Explicit indexes only: the keys (UNIQUE, PRIMARY KEY) have no SQL and stay.
    QList<std::pair<QString, QString>> indexes;
    for (const QString& table : std::as_const(tables))
        forEachRow(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? "
                                  "AND sql IS NOT NULL"),
                   {table}, [&](sqlite3_stmt* s) {
                       indexes.append({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))),
                                       QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)))});
                   });
    for (const auto& [name, sql] : std::as_const(indexes)) {
        if (m_deferredIndexes.contains(sql)) continue;
        m_db->exec((QStringLiteral("DROP INDEX ") + quoted(name)).toStdString());
        m_deferredIndexes << sql;
    }
}

// Drops the insert triggers of the value tables and returns their SQL for finish(). An empty
// result means nothing was dropped, and fallback stays as it was.
QStringList Realm::deferSetInserts(const ClassMapping& m, QStringList* fallback) {
    QStringList triggers;
    for (const store::SetIO& set : m.sets) {
        const QString name = set.table + QStringLiteral("_insert");
        forEachRow(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ?"), {name},
                   [&](sqlite3_stmt* s) { triggers << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))); });
    }
    if (triggers.size() != m.sets.size()) return {}; // already dropped by a batch that has not finished
    for (const store::SetIO& set : m.sets)
        m_db->exec((QStringLiteral("DROP TRIGGER ") + quoted(set.table + QStringLiteral("_insert"))).toStdString());
    // The rebuild statements come first and the triggers after them. The whole fallback goes in
    // front of the waiting index SQL, so commitWrite runs it before that.
    for (const QStringList& statements : m.setRebuildSql) *fallback << statements;
    *fallback << triggers;
    m_deferredIndexes = *fallback + m_deferredIndexes;
    return triggers;
}

bool Realm::deleteByKey(const ClassMapping& given, const SqlArg& key) {
    const ClassMapping& m = layoutOf(given);
    requireWrite();
    Lease lease = statement(m.deleteByKeySql);
    bindArgs(lease.get(), {key});
    step(m_db->getHandle(), lease.get());
    // sqlite3_changes counts the rows removed by this DELETE itself, not those removed by
    // triggers.
    return sqlite3_changes(m_db->getHandle()) > 0;
}

qint64 Realm::deleteRows(const ClassMapping& given, const Query& query) {
    const ClassMapping& m = layoutOf(given);
    requireWrite();
    const QString table = quoted(m.schema.name);
    // Order and limit go into a subquery that selects the keys to delete, since a standard SQLite
    // build accepts neither directly in a DELETE. The key is the rowid, or the key columns of a
    // clustered table.
    const QString sql = query.hasOrderOrLimit()
        ? QStringLiteral("DELETE FROM %1 WHERE %3 IN (SELECT %4 FROM %1%2)")
              .arg(table, query.clauses(m.storeOrder), m.storeKey, m.storeOrder)
        : QStringLiteral("DELETE FROM %1%2").arg(table, query.whereClause());
    Lease lease = statement(sql);
    bindArgs(lease.get(), query.args());
    step(m_db->getHandle(), lease.get());
    // A DELETE without condition may bypass the row hook.
    markChanged(m.schema.name);
    return sqlite3_changes(m_db->getHandle());
}

qint64 Realm::exec(const QString& sql, const QList<SqlArg>& args) {
    Lease lease = statement(sql);
    sqlite3_stmt* s = lease.get();
    // SQLite reports BEGIN and COMMIT as read-only, so selectRows can use them here outside a
    // write.
    if (!sqlite3_stmt_readonly(s)) requireWrite();
    bindArgs(s, args);
    while (step(m_db->getHandle(), s)) {
    }
    // Meaningful after INSERT, UPDATE or DELETE; other statements leave the count of an earlier
    // one.
    return sqlite3_changes(m_db->getHandle());
}

void Realm::markChanged(const QString& className) {
    requireWrite();
    m_touched.insert(className);
}

namespace {
// SQLite's own threshold for copying the log back after a commit.
constexpr int kCheckpointFrames = 1000;
} // namespace

// Setting this hook replaces SQLite's automatic checkpoint, so onWalCommit has to take care of it.
// handOff returns true when it takes over the work.
void Realm::handOffCheckpoints(std::function<bool()> handOff) {
    requireOpen();
    m_checkpointHandOff = std::move(handOff);
    sqlite3_wal_hook(m_db->getHandle(), &Realm::onWalCommit, this);
}

int Realm::onWalCommit(void* self, sqlite3* db, const char* database, int frames) {
    auto* realm = static_cast<Realm*>(self);
    // A log of 999 frames is left alone; from 1000 on the hand-off is asked, and if it declines,
    // the copy is made here. PASSIVE does not wait for other readers or writers.
    if (frames < kCheckpointFrames || realm->m_checkpointHandOff()) return SQLITE_OK;
    sqlite3_wal_checkpoint_v2(db, database, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK; // the copy is not part of the commit: its failure does not undo it
}

void Realm::onUpdate(void* self, int, const char*, const char* table, sqlite3_int64) {
    auto* realm = static_cast<Realm*>(self);
    // Compares pointers, not names, to skip repeated rows of one table cheaply. A different
    // pointer to the same name is harmless, since m_touched is a set. SQLite does not call this
    // hook for WITHOUT ROWID tables, whose changes have to be reported through markChanged.
    if (!realm->m_inWrite || table == realm->m_lastTable) return;
    realm->m_lastTable = table;
    realm->m_touched.insert(QString::fromUtf8(table));
}

void Realm::beginWrite() {
    requireOpen();
    if (m_inWrite) throw StoreError(QStringLiteral("The store is already inside a write transaction"));
    {
        // Stepped directly because exec() would refuse it: SQLite does not count BEGIN IMMEDIATE
        // as read-only, and m_inWrite is not set yet. Taking the lock now puts the wait for other
        // writers before any work is done.
        Lease begin = statement(QStringLiteral("BEGIN IMMEDIATE"));
        step(m_db->getHandle(), begin.get());
    }
    // Set only after BEGIN succeeded, so a failed attempt leaves the store outside a write.
    m_inWrite = true;
    m_touched.clear();
    m_lastTable = nullptr;
}

void Realm::commitWrite() {
    // Indexes dropped for a bulk write are built again inside the transaction: a failure here
    // rolls the whole write back.
    while (!m_deferredIndexes.isEmpty()) {
        m_db->exec(m_deferredIndexes.first().toStdString());
        // Removed only after it ran, so a failing statement stays on the list until rollbackWrite
        // clears it.
        m_deferredIndexes.removeFirst();
    }
    // If this throws, m_inWrite is still true and the caller can use rollbackWrite.
    exec(QStringLiteral("COMMIT"));
    m_inWrite = false;
    QSet<QString> classes;
    for (const QString& table : std::as_const(m_touched)) {
        // A table named RealmPlaylist_x counts as a change of RealmPlaylist, so class names must
        // not contain an underscore.
        const QString cls = table.section(QLatin1Char('_'), 0, 0);
        if (!cls.isEmpty()) classes.insert(cls);
    }
    m_touched.clear();
    // Published after the commit, so a watcher that reads in response finds the new data.
    if (!classes.isEmpty()) ChangeHub::instance().publish(m_canonicalPath, QStringList(classes.begin(), classes.end()));
}

void Realm::rollbackWrite() {
    m_inWrite = false;
    m_deferredIndexes.clear(); // the rollback restores them
    m_touched.clear();
    // Also works on a closed store, and skips the statement when SQLite has already rolled back
    // after an error.
    if (m_db && !sqlite3_get_autocommit(m_db->getHandle())) {
        try {
            m_db->exec("ROLLBACK");
        } catch (...) {
        }
    }
}

// ---- watches ------------------------------------------------------------------------------------

void refuseFrozenWatch() { throw StoreError(QStringLiteral("Frozen results cannot be watched")); }

// Calls onChange once soon after registering and again after commits that touch one of the
// classes, from any connection in this process that uses the same path. The calls run on the
// store's thread through its event loop, so they do not interrupt a write in progress.
Subscription Realm::watchClasses(const QStringList& classNames, QObject* context, std::function<void()> onChange) {
    requireOpen();
    if (!context || context->thread() != m_thread)
        throw StoreError(QStringLiteral("A store watch needs a context object on the store's thread"));
    // Shared with the returned Subscription, so that a delivery already queued can still be
    // stopped.
    auto active = std::make_shared<std::atomic<bool>>(true);
    // A weak reference does not keep the flag alive: after the Realm is destroyed the lock fails,
    // and after close() the value is false.
    const std::weak_ptr<bool> open = m_alive;
    auto deliver = [active, open, onChange = std::move(onChange)]() {
        const auto isOpen = open.lock();
        if (!active->load() || !isOpen || !*isOpen) return;
        try {
            onChange();
        } catch (...) {
            // The exception is logged here because it must not travel into Qt's event loop.
            appLogger().error(QStringLiteral("Store watch failed: ") + AppError::from(std::current_exception()).message());
        }
    };
    const QSet<QString> watched(classNames.begin(), classNames.end());
    const QString path = m_canonicalPath;
    auto connection = QObject::connect(
        &ChangeHub::instance(), &ChangeHub::committed, context,
        [watched, path, deliver](const QString& storePath, const QStringList& classes) {
            if (storePath != path) return;
            // Returns at the first match, so a commit that touches several watched classes causes
            // one call.
            for (const QString& c : classes)
                if (watched.contains(c)) return deliver();
        },
        Qt::QueuedConnection);
    // The first call needs no change, so the watcher can load its starting state. It is queued, so
    // this method returns before it runs.
    QMetaObject::invokeMethod(context, deliver, Qt::QueuedConnection);
    return Subscription(std::move(connection), std::move(active));
}

} // namespace vireo
