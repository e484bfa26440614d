#pragma once

#include "legacy/store/legacycollection.h"

#include <memory>

namespace vireo::test {

// Writes a legacy store through the same engine and codecs that the migration reads it with.
class LegacyStoreBuilder {
public:
    // In legacyStoreDirectory() unless another folder is given.
    LegacyStoreBuilder();
    explicit LegacyStoreBuilder(const QString& directory);

    template <typename R>
    LegacyStoreBuilder& put(const QList<R>& records) {
        m_db->write([&] { LegacyCollection<R>(*m_db).putAll(records); });
        return *this;
    }
    // Stores the group's members and links them to it (the link form of schema version 1).
    LegacyStoreBuilder& linkGroup(IsarChannelGroupV2 group, const QList<IsarChannelInGroup>& members);
    // Stores bytes as the record of key (for records no codec would write).
    template <typename R>
    LegacyStoreBuilder& putBytes(qint64 key, const QByteArray& bytes) {
        m_db->write([&] {
            m_db->put(m_db->collection(legacySchemaOf<R>()), key, reinterpret_cast<const uchar*>(bytes.constData()),
                      size_t(bytes.size()));
        });
        return *this;
    }
    LegacyDatabase& database() { return *m_db; }
    void close() { m_db->close(); }

private:
    std::unique_ptr<LegacyDatabase> m_db;
};

QByteArray fromHex(const char* hex); // white space ignored

} // namespace vireo::test
