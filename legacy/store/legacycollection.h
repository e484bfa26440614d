#pragma once

#include "legacy/engine/legacydatabase.h"
#include "legacy/store/legacycodec.h"
#include "legacy/store/legacyschemas.h"

#include <vector>

namespace vireo {

// The offsets of the four embedded types in an open store.
LegacyEmbeddedOffsets legacyEmbeddedOffsets(const LegacyDatabase& database);

// Typed access to one collection of an open legacy store; reads and writes every record through
// its LegacyRecordCodec. Asking for a collection that the store was not opened with throws.
template <typename R>
class LegacyCollection {
public:
    explicit LegacyCollection(LegacyDatabase& database)
        : m_db(database), m_index(database.collection(legacySchemaOf<R>())),
          m_offsets(database.offsets(m_index)), m_embedded(legacyEmbeddedOffsets(database)) {}

    // Every record, in signed key order.
    QList<R> findAll() const { return findWhereKeyBelow(std::nullopt); }
    // The records whose key is below bound.
    QList<R> findWhereKeyBelow(std::optional<qint64> bound) const {
        QList<R> out;
        out.reserve(m_db.count(m_index));
        m_db.forEach(m_index, [&](qint64 key, const uchar* data, size_t size) {
            if (bound && key >= *bound) return;
            out.append(decode(key, data, size));
        });
        return out;
    }
    qint64 count() const { return m_db.count(m_index); }
    // fn(record) for every record in signed key order, one at a time.
    template <typename Fn>
    void forEachRecord(Fn&& fn) const {
        m_db.forEach(m_index, [&](qint64 key, const uchar* data, size_t size) { fn(decode(key, data, size)); });
    }

    // Inside a write transaction of the store.
    void put(const R& record) { putOne(record); }
    template <typename Range>
    void putAll(const Range& records) {
        for (const auto& record : records) putOne(record);
    }
    qint64 deleteAll() { return m_db.deleteAll(m_index); }
    qint64 deleteWhereKeyBelow(qint64 bound) { return m_db.deleteKeysBelow(m_index, bound); }

    // The bytes that put() stores for the record (for tests of the stored form).
    QByteArray encode(const R& record) const {
        const qsizetype estimate = LegacyRecordCodec<R>::estimateRecordSize(record, m_offsets, m_embedded);
        std::vector<uchar>& buffer = scratch();
        buffer.resize(size_t(std::min<qsizetype>(estimate, qsizetype(kLegacyMax24))));
        LegacyRecordWriter writer(buffer.data(), buffer.size(), m_offsets.back());
        LegacyRecordCodec<R>::writeRecord(record, writer, m_offsets, m_embedded);
        return QByteArray(reinterpret_cast<const char*>(buffer.data()), writer.dynamicEnd());
    }
    R decode(qint64 key, const uchar* data, size_t size) const {
        R record = LegacyRecordCodec<R>::readRecord(key, LegacyRecordReader(data, size), m_offsets, m_embedded);
        LegacyRecordCodec<R>::attachRecord(&m_db, key, record);
        return record;
    }

    const LegacyOffsets& offsets() const { return m_offsets; }
    const LegacyEmbeddedOffsets& embeddedOffsets() const { return m_embedded; }

private:
    void putOne(const R& record) {
        const QByteArray bytes = encode(record);
        m_db.put(m_index, LegacyRecordCodec<R>::getRecordId(record), reinterpret_cast<const uchar*>(bytes.constData()),
                 size_t(bytes.size()));
    }
    static std::vector<uchar>& scratch() {
        thread_local std::vector<uchar> buffer;
        return buffer;
    }

    LegacyDatabase& m_db;
    int m_index;
    const LegacyOffsets& m_offsets;
    LegacyEmbeddedOffsets m_embedded;
};

template <typename R>
void LegacyRecordCodec<R>::attachRecord(LegacyDatabase* database, qint64 key, R& record) {
    static_assert(kIsCollection);
    record.*R::key = key;
    if constexpr (std::is_same_v<R, IsarChannelGroupV2>) {
        record.channels.database = database;
        record.channels.schema = &legacyGroupChannelsLink();
        record.channels.owner = key;
    }
}

// The link "channels" of a group (IsarChannelGroupV2::channelsQuery): its IsarChannelInGroup
// records in key order; loadGroupLinks keeps them as the loaded link set.
QList<IsarChannelInGroup> groupChannelsQuery(const IsarChannelGroupV2& group);
void loadGroupLinks(IsarChannelGroupV2& group);
// Inside a write transaction: removes every stored link of the group and marks it loaded, empty.
void resetGroupLinks(IsarChannelGroupV2& group);
// Inside a write transaction: links the group to the members (the members are stored apart).
void addGroupLinks(IsarChannelGroupV2& group, const QList<IsarChannelInGroup>& members);

} // namespace vireo
