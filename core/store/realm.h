#pragma once

#include "core/store/mapping.h"
#include "core/reactive/subject.h"
#include "core/reactive/subscription.h"
#include "core/store/query.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QSet>
#include <QThread>
#include <functional>
#include <memory>
#include <optional>

namespace SQLite {
class Database;
class Statement;
} // namespace SQLite

namespace vireo {

// Converts a store file of an earlier schema version to the current one, in place.
struct StoreMigration {
    qint64 fromVersion = 0;
    QString fromFingerprint; // the stored layout it converts (schemaFingerprint of that version)
    // Runs inside the opening's write transaction: a throw rolls everything back.
    std::function<void(SQLite::Database&)> run;
};

// Where a store lives and what it holds.
struct StoreConfig {
    QString path;
    QList<const ClassMapping*> classes;
    qint64 schemaVersion = 0;
    // When the stored layout differs (or the file is no store): delete and create anew, or fail.
    bool deleteIfMigrationNeeded = false;
    // The conversions of files of earlier versions; a file that none of them converts is refused.
    QList<StoreMigration> migrations;
    // The store's writer leaves copying its write-ahead log back into the file to a thread of
    // its own (Checkpointer) instead of doing it in the commit that fills the log.
    bool checkpointsAside = false;
};

class Realm;
template <typename T> class Results;

// One open connection to a store file. It belongs to the thread that opened it: every call from
// another thread throws StoreError. Reads see the last committed state; writes happen only inside
// write() (BEGIN IMMEDIATE … COMMIT) and are announced to every watcher in the process after COMMIT.
class Realm {
public:
    // Always: the stored layout is checked at this opening. OncePerProcess: not again for a file
    // whose layout an earlier opening in this process checked (the store workers).
    enum class LayoutCheck { Always, OncePerProcess };
    // Opens (creating folder and file when missing) and checks the stored layout; throws on failure.
    // Writes "Opening realm database located at: " + path at level info first.
    static std::unique_ptr<Realm> open(const StoreConfig& config, LayoutCheck check = LayoutCheck::Always);
    ~Realm();
    Realm(const Realm&) = delete;
    Realm& operator=(const Realm&) = delete;

    const StoreConfig& config() const { return m_config; }
    void close(); // idempotent
    bool isClosed() const { return !m_db; }

    // ---- reads -------------------------------------------------------------------------------
    template <typename T, typename K>
    std::optional<T> find(const K& key) {
        T row{};
        if (!findRow(T::mapping(), SqlArg(toArg(key)), &row)) return std::nullopt;
        return row;
    }
    template <typename T>
    QList<T> objects(const Query& query = {}) {
        QList<T> out;
        selectRows(T::mapping(), query, [&out]() -> void* { out.append(T{}); return &out.back(); },
                   [&out](qsizetype i) -> void* { return &out[i]; });
        return out;
    }
    template <typename T> QList<T> all() { return objects<T>(); }
    // The objects one at a time, each read into the same row and handed to fn(T&), which may move
    // its values out; no list of rows is made. For classes without lists.
    template <typename T, typename Fn>
    void forEachObject(const Query& query, Fn fn) {
        T row{};
        eachRow(T::mapping(), query, &row, [&] { fn(row); });
    }
    template <typename T> qint64 count(const Query& query = {}) { return countRows(T::mapping(), query); }
    // Live results: each read runs the query anew; freeze() keeps a copy; watch() follows commits.
    template <typename T> Results<T> results(Query query = {});

    // Runs any SELECT; onRow is called for each row with the statement (columns from 0).
    void forEachRow(const QString& sql, const QList<SqlArg>& args, const std::function<void(sqlite3_stmt*)>& onRow);

    // ---- writes (inside write() only) ---------------------------------------------------------
    // Add with update: insert, or update the stored object with the same key in place (its store
    // order stays); sets and lists are rewritten.
    template <typename T> void add(const T& row) { upsertRow(T::mapping(), &row); }
    // Adds count rows made by rowAt(i), each as add() does, with the statements prepared once for
    // the batch. A batch that is large beside the stored rows drops the class's secondary indexes
    // and builds them (and the value tables of its sets) anew before COMMIT, far faster than
    // updating them row by row.
    template <typename T, typename RowAt>
    void addMany(qsizetype count, RowAt rowAt) {
        BulkAdd bulk(*this, T::mapping(), count);
        for (qsizetype i = 0; i < count; ++i) {
            const T row = rowAt(i);
            bulk.add(&row);
        }
        bulk.finish();
    }
    // The same for rows handed on in batches: nextBatch(add) calls add(row) for each row of the
    // next batch and answers false once there is none. expected (the rows of all batches, as far
    // as known) chooses as addMany's count does.
    template <typename T, typename NextBatch>
    void addBatches(qsizetype expected, NextBatch nextBatch) {
        BulkAdd bulk(*this, T::mapping(), expected);
        while (nextBatch([&bulk](const T& row) { bulk.add(&row); })) {
        }
        bulk.finish();
    }
    template <typename T, typename K> bool remove(const K& key) { return deleteByKey(T::mapping(), SqlArg(toArg(key))); }
    // Deletes every object the query matches (with its sets and lists); answers how many.
    template <typename T> qint64 removeAll(const Query& query = {}) { return deleteRows(T::mapping(), query); }
    // Runs a statement that changes rows; answers the number of changed rows.
    qint64 exec(const QString& sql, const QList<SqlArg>& args = {});

    // Synchronous write transaction: BEGIN IMMEDIATE, fn(*this), COMMIT; a throw rolls back and
    // is re-raised.
    template <typename Fn>
    auto write(Fn&& fn) -> std::invoke_result_t<Fn, Realm&> {
        beginWrite();
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<Fn, Realm&>>) {
                std::invoke(fn, *this);
                commitWrite();
            } else {
                auto result = std::invoke(fn, *this);
                commitWrite();
                return result;
            }
        } catch (...) {
            rollbackWrite();
            throw;
        }
    }

    // The same write on this store's writer thread (StoreWorkers) with a connection of its own:
    // the calling thread never waits for the write lock. fn and what it captures must be plain values; it
    // gets the writer's Realm. The future ends with fn's result or its error.
    template <typename Fn>
    auto writeAsync(Fn fn) -> QFuture<std::invoke_result_t<Fn, Realm&>> {
        using R = std::invoke_result_t<Fn, Realm&>;
        auto promise = std::make_shared<QPromise<R>>();
        QFuture<R> future = promise->future();
        promise->start();
        postWrite([promise, fn = std::move(fn)](Realm* writer, std::exception_ptr openError) mutable {
            try {
                if (openError) std::rethrow_exception(openError);
                if constexpr (std::is_void_v<R>) writer->write(fn);
                else promise->addResult(writer->write(fn));
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
        return future;
    }

    bool isInWriteTransaction() const { return m_inWrite; }

    // Calls onChange on context's thread (this Realm's thread), from the event loop: once soon and
    // after every committed write in the process that touched one of the classes. Stops when the
    // subscription ends, when context is destroyed or when this Realm closes.
    Subscription watchClasses(const QStringList& classNames, QObject* context, std::function<void()> onChange);

    // The open connection, for what the helpers above do not cover.
    SQLite::Database& database();

    // Marks a class as changed by the current write (for changes made through database()).
    void markChanged(const QString& className);

    // A commit that leaves the write-ahead log at its usual checkpoint size or more calls handOff
    // (which must not block) instead of copying the log back into the file itself; when handOff
    // answers false, it copies as before.
    void handOffCheckpoints(std::function<bool()> handOff);

private:
    explicit Realm(StoreConfig config);
    void connectFile(bool retryAfterDelete, LayoutCheck check);
    void migrate(const StoreMigration& migration, const QString& fingerprint);
    void setUpConnection(); // pragmas, functions and hooks of an opened file
    void requireOpen() const;
    void requireWrite() const;

    struct CachedStatement;
    class Lease;
    Lease statement(const QString& sql);
    struct RowWriter;
    RowWriter rowWriter(const ClassMapping& m);
    // Writes one object; the set values of a row it inserts go to pairs when given.
    void writeRow(const ClassMapping& m, const void* row, RowWriter& writer, std::vector<store::SetPairs>* pairs = nullptr);

    class BulkAdd {
    public:
        BulkAdd(Realm& realm, const ClassMapping& given, qsizetype count);
        ~BulkAdd();
        void add(const void* row);
        // Writes the gathered set values in value order and brings back the triggers.
        void finish();

    private:
        Realm& m_realm;
        const ClassMapping& m_mapping;
        std::unique_ptr<RowWriter> m_writer;
        std::vector<store::SetPairs> m_pairs; // per set, while the insert triggers are dropped
        QStringList m_triggers;               // the insert triggers to create again
        QStringList m_fallback;               // what the commit runs instead when finish() is not reached
    };
    // Drops the secondary indexes of a class and of its lists until the commit, which builds them anew.
    void deferIndexes(const ClassMapping& m);
    // Drops the triggers that add the set values of inserted rows to their value tables. Answers
    // their SQL; until it is run again, the commit fills the value tables anew (fallback).
    QStringList deferSetInserts(const ClassMapping& m, QStringList* fallback);

    // The mapping this store keeps a class in: the one its configuration lists under the class's
    // name (a store may keep a class in a layout of its own), else the given one.
    const ClassMapping& layoutOf(const ClassMapping& m) const {
        if (m_layouts.isEmpty()) return m;
        const auto it = m_layouts.constFind(m.schema.name);
        return it == m_layouts.constEnd() ? m : **it;
    }

    static SqlArg toArg(const QString& key) { return key; }
    static SqlArg toArg(qint64 key) { return key; }

    bool findRow(const ClassMapping& m, const SqlArg& key, void* out);
    // newRow makes the next row; rowAt(i) gives the i-th made so far (rows may move while made).
    void selectRows(const ClassMapping& m, const Query& query, const std::function<void*()>& newRow,
                    const std::function<void*(qsizetype)>& rowAt);
    void eachRow(const ClassMapping& m, const Query& query, void* row, const std::function<void()>& onRow);
    void readFields(const ClassMapping& m, sqlite3_stmt* s, void* out);
    void readRow(const ClassMapping& m, sqlite3_stmt* s, void* out);
    qint64 countRows(const ClassMapping& m, const Query& query);
    void upsertRow(const ClassMapping& m, const void* row);
    bool deleteByKey(const ClassMapping& m, const SqlArg& key);
    qint64 deleteRows(const ClassMapping& m, const Query& query);

    void beginWrite();
    void commitWrite();
    void rollbackWrite();
    void postWrite(std::function<void(Realm*, std::exception_ptr)> job);
    static void onUpdate(void* self, int op, const char* database, const char* table, sqlite3_int64 rowid);
    static int onWalCommit(void* self, sqlite3* db, const char* database, int frames);

    StoreConfig m_config;
    QString m_canonicalPath;
    QThread* m_thread = nullptr;
    std::unique_ptr<SQLite::Database> m_db;
    QHash<QString, CachedStatement*> m_statements;
    QHash<QString, const ClassMapping*> m_layouts; // classes kept in a layout of their own
    bool m_inWrite = false;
    QSet<QString> m_touched;
    QStringList m_deferredIndexes; // statements run before COMMIT: set refills, CREATE INDEX and TRIGGER
    const char* m_lastTable = nullptr;
    std::function<bool()> m_checkpointHandOff;
    std::shared_ptr<bool> m_alive;
};

// The answer of a query: live (read anew on each access) or frozen (a copy that later writes do not
// change; it stays readable after the Realm closes).
template <typename T>
class Results {
public:
    Results(Realm* realm, Query query) : m_realm(realm), m_query(std::move(query)) {}

    QList<T> list() const {
        if (m_frozen) return *m_frozen;
        return m_realm->objects<T>(m_query);
    }
    bool isFrozen() const { return m_frozen.has_value(); }
    Results freeze() const {
        Results copy = *this;
        copy.m_frozen = list();
        return copy;
    }
    // onChange gets the current results once and after every commit that changes the class.
    Subscription watch(QObject* context, std::function<void(const QList<T>&)> onChange) const;

private:
    Realm* m_realm;
    Query m_query;
    std::optional<QList<T>> m_frozen;
};

template <typename T>
Results<T> Realm::results(Query query) {
    requireOpen();
    return Results<T>(this, std::move(query));
}

// Throws StoreError "Frozen results cannot be watched" for frozen results.
void refuseFrozenWatch();

template <typename T>
Subscription Results<T>::watch(QObject* context, std::function<void(const QList<T>&)> onChange) const {
    if (m_frozen) refuseFrozenWatch();
    Realm* realm = m_realm;
    Query query = m_query;
    return realm->watchClasses({T::mapping().schema.name}, context,
                               [realm, query, onChange = std::move(onChange)]() { onChange(realm->objects<T>(query)); });
}

// A stream of values read from the store: read() runs on the watching thread once at subscription
// and after every commit that touched one of the classes.
template <typename T>
class StoreObservable : public Observable<T> {
public:
    StoreObservable(Realm& realm, QStringList classNames, std::function<T(Realm&)> read)
        : m_realm(realm), m_classNames(std::move(classNames)), m_read(std::move(read)) {}
    Subscription subscribe(QObject* context, typename Observable<T>::Listener listener) override {
        Realm* realm = &m_realm;
        return m_realm.watchClasses(m_classNames, context,
                                    [realm, read = m_read, listener = std::move(listener)] { listener(read(*realm)); });
    }

private:
    Realm& m_realm;
    QStringList m_classNames;
    std::function<T(Realm&)> m_read;
};

// Adds each object in order with update; only inside a write transaction.
template <typename Range>
void storeAllWithUpdate(Realm& realm, const Range& objects) {
    for (const auto& object : objects) realm.add(object);
}

} // namespace vireo
