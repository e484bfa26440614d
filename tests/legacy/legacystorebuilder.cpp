/*
 * Opens a legacy database under the instance name and schemas of the real store and fills it in
 * write transactions.
 */
#include "tests/legacy/legacystorebuilder.h"

#include "legacy/store/legacylocation.h"
#include "legacy/store/legacystore.h"

namespace vireo::test {

LegacyStoreBuilder::LegacyStoreBuilder() : LegacyStoreBuilder(legacyStoreDirectory()) {}

LegacyStoreBuilder::LegacyStoreBuilder(const QString& directory)
    : m_db(LegacyDatabase::open(legacySchemas(), directory, kLegacyInstanceName)) {}

LegacyStoreBuilder& LegacyStoreBuilder::linkGroup(IsarChannelGroupV2 group, const QList<IsarChannelInGroup>& members) {
    // One transaction for records and links. The group is attached to its stored record before its
    // links are added; being a by-value parameter, the caller's group is left as it was.
    m_db->write([&] {
        LegacyCollection<IsarChannelInGroup>(*m_db).putAll(members);
        LegacyCollection<IsarChannelGroupV2>(*m_db).put(group);
        LegacyRecordCodec<IsarChannelGroupV2>::attachRecord(m_db.get(), group.id, group);
        addGroupLinks(group, members);
    });
    return *this;
}

QByteArray fromHex(const char* hex) {
    QByteArray compact(hex);
    compact.replace(' ', "").replace('\n', "");
    return QByteArray::fromHex(compact);
}

} // namespace vireo::test
