/*
 * Resolves the offsets of embedded types and handles the links from a channel group to its
 * members. The link functions need a group whose link is bound to a database, which boundDatabase
 * checks before they touch the store. The link's loaded list is a copy in memory that
 * loadGroupLinks refreshes from the store.
 */
#include "legacy/store/legacycollection.h"

namespace vireo {

LegacyEmbeddedOffsets legacyEmbeddedOffsets(const LegacyDatabase& database) {
    LegacyEmbeddedOffsets out;
    const auto schemas = legacyEmbeddedSchemas();
    for (int i = 0; i < int(out.byType.size()); ++i) {
        // An embedded type that no opened collection uses has no offsets; nothing reads it then.
        try {
            // Keeps the address of the database's own table, so the result must not outlive the
            // database.
            out.byType[i] = &database.embeddedOffsets(schemas[i]->name);
        } catch (const LegacyStoreError&) {
            out.byType[i] = nullptr;
        }
    }
    return out;
}

namespace {
LegacyDatabase& boundDatabase(const IsarChannelGroupV2& group) {
    if (!group.channels.database)
        throw LegacyStoreError(QStringLiteral("The group's link is not attached to a store"));
    return *group.channels.database;
}
} // namespace

QList<IsarChannelInGroup> groupChannelsQuery(const IsarChannelGroupV2& group) {
    LegacyDatabase& db = boundDatabase(group);
    const QList<qint64> keys = db.linkTargets(*group.channels.schema, group.channels.owner);
    QList<IsarChannelInGroup> out;
    if (keys.isEmpty()) return out;
    const LegacyCollection<IsarChannelInGroup> members(db);
    const int index = db.collection(legacySchemaOf<IsarChannelInGroup>());
    // One pass over the member collection; a link to a deleted member is skipped.
    QHash<qint64, IsarChannelInGroup> byKey;
    const QSet<qint64> wanted(keys.cbegin(), keys.cend());
    db.forEach(index, [&](qint64 key, const uchar* data, size_t size) {
        if (wanted.contains(key)) byKey.insert(key, members.decode(key, data, size));
    });
    // Walks the keys, not the hash, so the members come out in link order: keys 7, 3, 9 with 9
    // deleted give members 7 and 3.
    for (qint64 key : keys)
        if (const auto it = byKey.constFind(key); it != byKey.cend()) out.append(*it);
    return out;
}

void loadGroupLinks(IsarChannelGroupV2& group) {
    group.channels.loaded = groupChannelsQuery(group);
    group.channels.isLoaded = true;
}

void resetGroupLinks(IsarChannelGroupV2& group) {
    LegacyDatabase& db = boundDatabase(group);
    db.resetLinks(*group.channels.schema, group.channels.owner);
    group.channels.loaded.clear();
    // An empty list is the known content after a reset, so no load is needed.
    group.channels.isLoaded = true;
}

void addGroupLinks(IsarChannelGroupV2& group, const QList<IsarChannelInGroup>& members) {
    LegacyDatabase& db = boundDatabase(group);
    // Writes to the store alone; the loaded list stays as it was until loadGroupLinks runs.
    for (const IsarChannelInGroup& member : members) db.addLink(*group.channels.schema, group.channels.owner, member.id);
}

} // namespace vireo
