/*
 * Keeps legacy collections in one LMDB file: a table per collection, with signed 64-bit keys and
 * raw bytes as values, and one shared table for links. open() creates the tables and records their
 * handles, and the other methods address a collection by its index in m_collections. Changes need
 * beginWrite() first and take effect with commitWrite(). Reads join the running write transaction
 * if there is one and otherwise open a short read transaction. Keys are encoded so that LMDB's
 * byte order is numeric order, which ordered scans and deleteKeysBelow depend on.
 */
#include "legacy/engine/legacydatabase.h"

#include <QDir>
#include <QFile>
#include <cstring>
#include <lmdb.h>

namespace vireo {

namespace {

[[noreturn]] void fail(const QString& what, int rc) {
    throw LegacyStoreError(what + QStringLiteral(": ") + QString::fromLocal8Bit(mdb_strerror(rc)));
}

// Throws for MDB_NOTFOUND and MDB_KEYEXIST as well, so callers for whom these are normal outcomes
// test for them first.
void check(int rc, const char* what) {
    if (rc != MDB_SUCCESS) fail(QString::fromLatin1(what), rc);
}

// Big-endian with the sign bit flipped: byte order equals signed order.
struct KeyBytes {
    uchar bytes[8];
    explicit KeyBytes(qint64 key) {
        // For example, -1 becomes 7F FF .. FF, 0 becomes 80 00 .. 00 and 1 becomes 80 00 .. 01, so
        // they compare in that order byte by byte.
        quint64 v = static_cast<quint64>(key) ^ (quint64(1) << 63);
        for (int i = 7; i >= 0; --i, v >>= 8) bytes[i] = uchar(v);
    }
    // The value points into this object, which must therefore outlive the LMDB call that uses it.
    MDB_val val() { return MDB_val{sizeof bytes, bytes}; }
};

qint64 keyOf(const MDB_val& v) {
    // Also decodes link targets, which are stored in the same form. The size is checked first
    // because the loop below reads exactly eight bytes.
    if (v.mv_size != 8) throw LegacyStoreError(QStringLiteral("Legacy store holds a key of %1 bytes").arg(v.mv_size));
    quint64 k = 0;
    const auto* p = static_cast<const uchar*>(v.mv_data);
    for (int i = 0; i < 8; ++i) k = (k << 8) | p[i];
    return static_cast<qint64>(k ^ (quint64(1) << 63));
}

// Link table key: link id and source key.
struct LinkKey {
    uchar bytes[16];
    // The link id comes first, so entries sort by link and then by source, both in signed order.
    LinkKey(qint64 link, qint64 source) {
        KeyBytes a(link), b(source);
        std::memcpy(bytes, a.bytes, 8);
        std::memcpy(bytes + 8, b.bytes, 8);
    }
    MDB_val val() { return MDB_val{sizeof bytes, bytes}; }
};

// Closes the cursor when the scope ends, also when a callback or check throws. Declared after a
// ReadTxn, it is closed before that transaction ends.
class Cursor {
public:
    Cursor(MDB_txn* txn, unsigned dbi) { check(mdb_cursor_open(txn, dbi, &m_cursor), "Cannot read the legacy store"); }
    ~Cursor() { mdb_cursor_close(m_cursor); }
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;
    MDB_cursor* get() const { return m_cursor; }

private:
    MDB_cursor* m_cursor = nullptr;
};

} // namespace

// A read transaction of its own, or the write transaction that runs.
class LegacyDatabase::ReadTxn {
public:
    // Joining the write transaction lets a read see changes that are not committed yet; a separate
    // read transaction would see only the last committed state.
    explicit ReadTxn(const LegacyDatabase& db) : m_txn(db.m_write) {
        db.requireOpen();
        if (!m_txn) {
            check(mdb_txn_begin(db.m_env, nullptr, MDB_RDONLY, &m_txn), "Cannot read the legacy store");
            m_own = true;
        }
    }
    ~ReadTxn() {
        // Aborting is the plain end of a read transaction. A joined write transaction is left
        // running for commitWrite() or abortWrite().
        if (m_own) mdb_txn_abort(m_txn);
    }
    ReadTxn(const ReadTxn&) = delete;
    ReadTxn& operator=(const ReadTxn&) = delete;
    MDB_txn* get() const { return m_txn; }

private:
    MDB_txn* m_txn;
    bool m_own = false;
};

std::unique_ptr<LegacyDatabase> LegacyDatabase::open(const QList<const LegacyCollectionSchema*>& schemas,
                                                     const QString& directory, const QString& name, Options options) {
    std::unique_ptr<LegacyDatabase> db(new LegacyDatabase);
    if (!QDir().mkpath(directory))
        throw LegacyStoreError(QStringLiteral("Cannot create the legacy store folder ") + directory);
    db->m_name = name;
    db->m_path = QDir(directory).filePath(name + QStringLiteral(".isar"));
    check(mdb_env_create(&db->m_env), "Cannot open the legacy store");
    try {
        // One table more than the collections, for the links: 5 schemas need 6. LMDB takes this
        // limit only before the environment is opened.
        check(mdb_env_set_maxdbs(db->m_env, MDB_dbi(schemas.size() + 1)), "Cannot open the legacy store");
        // Shifting by 20 turns MiB into bytes, so 512 gives 536870912. This is the upper bound for
        // the file, and writes fail once it is full.
        check(mdb_env_set_mapsize(db->m_env, size_t(options.maxSizeMiB) << 20), "Cannot open the legacy store");
        // MDB_NOSUBDIR makes the path the data file itself and not a folder. MDB_NOTLS ties a
        // reader slot to its transaction instead of its thread, so one thread can hold several
        // read transactions.
        unsigned flags = MDB_NOSUBDIR | MDB_NOTLS;
        // Without the flush at commit, writes are faster, but a system crash can lose recent
        // commits or damage the file.
        if (options.relaxedDurability) flags |= MDB_NOSYNC;
        const QByteArray path = QFile::encodeName(db->m_path);
        const int rc = mdb_env_open(db->m_env, path.constData(), flags, 0644);
        if (rc != MDB_SUCCESS) fail(QStringLiteral("Cannot open the legacy store ") + db->m_path, rc);

        MDB_txn* txn = nullptr;
        // Creating tables needs a write transaction, and the handles opened in it become usable by
        // later transactions once it commits.
        check(mdb_txn_begin(db->m_env, nullptr, 0, &txn), "Cannot open the legacy store");
        try {
            for (const LegacyCollectionSchema* schema : schemas) {
                MDB_dbi dbi = 0;
                // The table name comes from the schema id, not its name: id 7 is table "c7".
                const QByteArray table = "c" + QByteArray::number(schema->id);
                check(mdb_dbi_open(txn, table.constData(), MDB_CREATE, &dbi), "Cannot open a legacy collection");
                // The index is the size before the push below, so these two lines must stay in
                // this order.
                db->m_byschema.insert(schema, int(db->m_collections.size()));
                db->m_collections.push_back({schema, dbi, legacyOffsetsOf(schema->properties)});
                for (const LegacyEmbeddedSchema* embedded : schema->embedded)
                    db->m_embedded.insert(embedded->name, legacyOffsetsOf(embedded->properties));
            }
            // MDB_DUPSORT lets one link key hold many targets in sorted order; MDB_DUPFIXED relies
            // on all of them having the same size, here 8 bytes.
            check(mdb_dbi_open(txn, "links", MDB_CREATE | MDB_DUPSORT | MDB_DUPFIXED, &db->m_links),
                  "Cannot open the legacy links");
            check(mdb_txn_commit(txn), "Cannot open the legacy store");
        } catch (...) {
            mdb_txn_abort(txn);
            throw;
        }
    } catch (...) {
        // LMDB wants the environment closed even when opening it failed. close() also clears the
        // handle, so the destructor that follows finds nothing to do.
        db->close();
        throw;
    }
    return db;
}

LegacyDatabase::~LegacyDatabase() { close(); }

void LegacyDatabase::close() {
    // A running transaction must end before its environment is closed.
    if (m_write) abortWrite();
    if (m_env) mdb_env_close(m_env);
    m_env = nullptr;
}

void LegacyDatabase::requireOpen() const {
    if (!m_env) throw LegacyStoreError(QStringLiteral("The legacy store is closed"));
}

void LegacyDatabase::requireWrite() const {
    requireOpen();
    if (!m_write) throw LegacyStoreError(QStringLiteral("Legacy store changes need a write transaction"));
}

int LegacyDatabase::collection(const LegacyCollectionSchema& schema) const {
    // Schemas are found by address, so a copy with equal contents is not recognised; pass the
    // object that was given to open().
    const auto it = m_byschema.constFind(&schema);
    if (it == m_byschema.cend())
        throw LegacyStoreError(QStringLiteral("Collection ") + schema.name + QStringLiteral(" was not opened"));
    return *it;
}

const LegacyOffsets& LegacyDatabase::embeddedOffsets(const QString& embeddedName) const {
    const auto it = m_embedded.constFind(embeddedName);
    if (it == m_embedded.cend())
        throw LegacyStoreError(QStringLiteral("Embedded type ") + embeddedName + QStringLiteral(" was not opened"));
    return *it;
}

// Visits rows in ascending key order. The data pointer leads into LMDB's mapped memory, so a
// callback that keeps the bytes must copy them.
void LegacyDatabase::forEachRaw(int collection, RawFn fn, void* ctx) const {
    ReadTxn txn(*this);
    Cursor cursor(txn.get(), m_collections[collection].dbi);
    MDB_val key, data;
    for (int rc = mdb_cursor_get(cursor.get(), &key, &data, MDB_FIRST); rc != MDB_NOTFOUND;
         rc = mdb_cursor_get(cursor.get(), &key, &data, MDB_NEXT)) {
        check(rc, "Cannot read the legacy store");
        fn(ctx, keyOf(key), static_cast<const uchar*>(data.mv_data), data.mv_size);
    }
}

qint64 LegacyDatabase::count(int collection) const {
    ReadTxn txn(*this);
    MDB_stat stat;
    check(mdb_stat(txn.get(), m_collections[collection].dbi, &stat), "Cannot read the legacy store");
    return qint64(stat.ms_entries);
}

QList<qint64> LegacyDatabase::linkTargets(const LegacyLinkSchema& link, qint64 source) const {
    ReadTxn txn(*this);
    Cursor cursor(txn.get(), m_links);
    LinkKey lk(link.id, source);
    MDB_val key = lk.val(), data;
    QList<qint64> out;
    // MDB_SET_KEY goes to the first target of the key and MDB_NEXT_DUP stays within that key.
    // Targets come in ascending order, not in the order they were added: 9 then 3 reads back as 3,
    // 9. Without links the list is empty.
    for (int rc = mdb_cursor_get(cursor.get(), &key, &data, MDB_SET_KEY); rc != MDB_NOTFOUND;
         rc = mdb_cursor_get(cursor.get(), &key, &data, MDB_NEXT_DUP)) {
        check(rc, "Cannot read the legacy links");
        out.append(keyOf(data));
    }
    return out;
}

void LegacyDatabase::put(int collection, qint64 key, const uchar* data, size_t size) {
    requireWrite();
    KeyBytes kb(key);
    MDB_val k = kb.val();
    MDB_val v{size, const_cast<uchar*>(data)};
    // With no flags set, an existing row with the same key is replaced.
    check(mdb_put(m_write, m_collections[collection].dbi, &k, &v, 0), "Cannot write the legacy store");
}

qint64 LegacyDatabase::deleteAll(int collection) {
    requireWrite();
    // Counted before the drop, and inside the write transaction, so rows put earlier in it are
    // included.
    const qint64 n = count(collection);
    // The last argument 0 empties the table but keeps it and its handle usable.
    check(mdb_drop(m_write, m_collections[collection].dbi, 0), "Cannot write the legacy store");
    return n;
}

qint64 LegacyDatabase::deleteKeysBelow(int collection, qint64 bound) {
    requireWrite();
    Cursor cursor(m_write, m_collections[collection].dbi);
    MDB_val key, data;
    qint64 n = 0;
    // Going back to the first row after a delete works because the deleted row was the smallest.
    // With keys -2, 3, 8 and a bound of 5, it removes -2 and 3, stops at 8 and returns 2.
    for (int rc = mdb_cursor_get(cursor.get(), &key, &data, MDB_FIRST); rc != MDB_NOTFOUND;
         rc = mdb_cursor_get(cursor.get(), &key, &data, MDB_FIRST)) {
        check(rc, "Cannot write the legacy store");
        if (keyOf(key) >= bound) break;
        check(mdb_cursor_del(cursor.get(), 0), "Cannot write the legacy store");
        ++n;
    }
    return n;
}

void LegacyDatabase::addLink(const LegacyLinkSchema& link, qint64 source, qint64 target) {
    requireWrite();
    LinkKey lk(link.id, source);
    KeyBytes tb(target);
    MDB_val k = lk.val(), v = tb.val();
    const int rc = mdb_put(m_write, m_links, &k, &v, MDB_NODUPDATA);
    // Adding a link that exists already is no error and leaves the one entry as it is.
    if (rc != MDB_KEYEXIST) check(rc, "Cannot write the legacy links");
}

void LegacyDatabase::resetLinks(const LegacyLinkSchema& link, qint64 source) {
    requireWrite();
    LinkKey lk(link.id, source);
    MDB_val k = lk.val();
    // A null data argument deletes all targets of the key together; having none is fine.
    const int rc = mdb_del(m_write, m_links, &k, nullptr);
    if (rc != MDB_NOTFOUND) check(rc, "Cannot write the legacy links");
}

void LegacyDatabase::beginWrite() {
    requireOpen();
    // LMDB permits one write transaction at a time and would wait for the running one, so a second
    // begin is refused here instead of blocking.
    if (m_write) throw LegacyStoreError(QStringLiteral("A legacy write transaction is already running"));
    check(mdb_txn_begin(m_env, nullptr, 0, &m_write), "Cannot write the legacy store");
}

void LegacyDatabase::commitWrite() {
    MDB_txn* txn = m_write;
    // Cleared before the commit because LMDB frees the transaction even when committing fails; a
    // later abortWrite() must not touch it again.
    m_write = nullptr;
    check(mdb_txn_commit(txn), "Cannot commit to the legacy store");
}

void LegacyDatabase::abortWrite() {
    if (m_write) mdb_txn_abort(m_write);
    m_write = nullptr;
}

} // namespace vireo
