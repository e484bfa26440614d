#pragma once

#include "legacy/engine/legacyschema.h"

#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <type_traits>

struct MDB_env;
struct MDB_txn;

namespace vireo {

// The legacy store's engine: one LMDB file ("<name>.isar" in the folder) holding one table per
// collection, keyed by the signed 64-bit record key and read in signed key order, and one table
// of to-many links. It stores record bytes as the record codecs made them and knows nothing of
// their content. It belongs to the thread that opened it.
class LegacyDatabase {
public:
    struct Options {
        quint64 maxSizeMiB = 1024;
        bool relaxedDurability = true; // a system crash may undo the last commit, never corrupt
    };

    // Opens (creating folder and file when missing) with the collection schemas in this order.
    static std::unique_ptr<LegacyDatabase> open(const QList<const LegacyCollectionSchema*>& schemas,
                                                const QString& directory, const QString& name, Options options);
    static std::unique_ptr<LegacyDatabase> open(const QList<const LegacyCollectionSchema*>& schemas,
                                                const QString& directory, const QString& name) {
        return open(schemas, directory, name, Options{});
    }
    ~LegacyDatabase();
    LegacyDatabase(const LegacyDatabase&) = delete;
    LegacyDatabase& operator=(const LegacyDatabase&) = delete;

    const QString& path() const { return m_path; }
    const QString& name() const { return m_name; }
    void close(); // idempotent; aborts a write that is still open
    bool isOpen() const { return m_env != nullptr; }

    // The place of a collection among the schemas given at opening; throws for any other.
    int collection(const LegacyCollectionSchema& schema) const;
    const LegacyCollectionSchema& schema(int collection) const { return *m_collections[collection].schema; }
    const LegacyOffsets& offsets(int collection) const { return m_collections[collection].offsets; }
    // The offsets of an embedded type named by one of the schemas; throws for any other.
    const LegacyOffsets& embeddedOffsets(const QString& embeddedName) const;

    // ---- reads: inside the current write transaction when one runs ----------------------------
    // fn(key, bytes, size) for every record in signed key order; the bytes live only during fn.
    template <typename Fn>
    void forEach(int collection, Fn&& fn) const {
        using F = std::remove_reference_t<Fn>;
        forEachRaw(collection, [](void* ctx, qint64 key, const uchar* data, size_t size) {
            (*static_cast<F*>(ctx))(key, data, size);
        }, &fn);
    }
    qint64 count(int collection) const;
    // Keys of the records that the link of source points at, in key order.
    QList<qint64> linkTargets(const LegacyLinkSchema& link, qint64 source) const;

    // ---- writes: inside write() only ------------------------------------------------------------
    void put(int collection, qint64 key, const uchar* data, size_t size); // replaces the same key
    qint64 deleteAll(int collection);
    qint64 deleteKeysBelow(int collection, qint64 bound); // keys < bound
    void addLink(const LegacyLinkSchema& link, qint64 source, qint64 target);
    void resetLinks(const LegacyLinkSchema& link, qint64 source);

    // One write transaction: fn() then commit; a throw aborts it and is re-raised.
    template <typename Fn>
    auto write(Fn&& fn) -> std::invoke_result_t<Fn> {
        beginWrite();
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<Fn>>) {
                fn();
                commitWrite();
            } else {
                auto result = fn();
                commitWrite();
                return result;
            }
        } catch (...) {
            abortWrite();
            throw;
        }
    }
    bool isInWrite() const { return m_write != nullptr; }

private:
    LegacyDatabase() = default;
    using RawFn = void (*)(void*, qint64, const uchar*, size_t);
    void forEachRaw(int collection, RawFn fn, void* ctx) const;
    void requireOpen() const;
    void requireWrite() const;
    void beginWrite();
    void commitWrite();
    void abortWrite();

    struct Collection {
        const LegacyCollectionSchema* schema;
        unsigned dbi;
        LegacyOffsets offsets;
    };
    class ReadTxn;

    QString m_path;
    QString m_name;
    MDB_env* m_env = nullptr;
    MDB_txn* m_write = nullptr;
    unsigned m_links = 0;
    std::vector<Collection> m_collections;
    QHash<const LegacyCollectionSchema*, int> m_byschema;
    QHash<QString, LegacyOffsets> m_embedded;
};

} // namespace vireo
