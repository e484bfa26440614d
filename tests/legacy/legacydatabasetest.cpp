/*
 * Builds small stores in temporary folders and checks what typed collections read, delete, refuse
 * and link in them. Reads here run directly on the open database, while changes go through its
 * write call, which keeps all of them or none. Expected lists are compared in order, so the sort
 * order of keys is tested along with the contents.
 */
#include "core/apperror.h"
#include "legacy/store/legacycollection.h"
#include "tests/legacy/legacystorebuilder.h"
#include "tests/testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vireo {
namespace {

IsarCategory category(qint64 id, const char* name) { return IsarCategory{id, QString::fromUtf8(name), 0, 0}; }

QList<qint64> keys(const QList<IsarCategory>& records) {
    QList<qint64> out;
    for (const auto& r : records) out.append(r.id);
    return out;
}

TEST(LegacyDatabaseTest, KeepsRecordsInSignedKeyOrderAcrossReopening) {
    QTemporaryDir dir;
    {
        test::LegacyStoreBuilder builder(dir.path());
        // The keys go in unsorted and span both signs. An unsigned comparison would place -5 after
        // 3, which the expected order below rules out.
        builder.put(QList<IsarCategory>{category(3, "c"), category(-5, "b"), category(std::numeric_limits<qint64>::max(), "d"),
                                        category(kLegacyNullLong, "a"), category(0, "z")});
        builder.put(QList<IsarCategory>{category(0, "zero")}); // a put replaces the same key
    }
    EXPECT_TRUE(QFile::exists(dir.filePath("isar_2.isar")));
    auto db = LegacyDatabase::open(legacySchemas(), dir.path(), QStringLiteral("isar_2"));
    LegacyCollection<IsarCategory> categories(*db);
    const auto all = categories.findAll();
    EXPECT_EQ(keys(all), (QList<qint64>{kLegacyNullLong, -5, 0, 3, std::numeric_limits<qint64>::max()}));
    EXPECT_EQ(all[2].name, QStringLiteral("zero"));
    // The bound is exclusive: below 1 still returns key 0, and the delete below 0 removes the two
    // smaller keys but leaves 0 in place.
    EXPECT_EQ(keys(categories.findWhereKeyBelow(1)), (QList<qint64>{kLegacyNullLong, -5, 0}));

    db->write([&] { EXPECT_EQ(categories.deleteWhereKeyBelow(0), 2); });
    EXPECT_EQ(keys(categories.findAll()), (QList<qint64>{0, 3, std::numeric_limits<qint64>::max()}));

    // A throw inside a write transaction rolls every change of it back.
    EXPECT_THROW(db->write([&] {
        categories.deleteAll();
        EXPECT_EQ(categories.count(), 0) << "the transaction reads its own writes";
        throw AppError(QStringLiteral("stop"));
    }), AppError);
    EXPECT_EQ(categories.count(), 3);
    // A put needs an enclosing write; without one it throws rather than opening a transaction
    // itself.
    EXPECT_THROW(categories.put(category(9, "outside a transaction")), LegacyStoreError);
}

TEST(LegacyDatabaseTest, RefusesCollectionsItWasNotOpenedWithAndFilesOfAnotherKind) {
    QTemporaryDir dir;
    // Opened with a single schema, so the channel collection is refused on construction, before
    // any read.
    auto db = LegacyDatabase::open({&legacySchemaOf<IsarMigration>()}, dir.path(), QStringLiteral("isar_2"));
    EXPECT_THROW(LegacyCollection<IsarChannel>{*db}, LegacyStoreError);
    db->close();

    QFile garbage(dir.filePath("other.isar"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(8192, 'x'));
    garbage.close();
    EXPECT_THROW(LegacyDatabase::open(legacySchemas(), dir.path(), QStringLiteral("other")), LegacyStoreError);
}

TEST(LegacyDatabaseTest, GroupLinksLoadAndReset) {
    QTemporaryDir dir;
    test::LegacyStoreBuilder builder(dir.path());
    IsarChannelGroupV2 group;
    group.id = 1;
    group.uuid = QStringLiteral("g");
    // Links are given as 11, 10 but load as 10, 11, in ascending order of the first field. The
    // unset flag of 10 must come back unset, not as false.
    builder.linkGroup(group, {IsarChannelInGroup{11, 100, 5, true}, IsarChannelInGroup{10, 101, 6, std::nullopt}});
    IsarChannelGroupV2 other;
    other.id = 2;
    builder.linkGroup(other, {IsarChannelInGroup{12, 102, 7, false}});

    LegacyDatabase& db = builder.database();
    QList<IsarChannelGroupV2> groups = LegacyCollection<IsarChannelGroupV2>(db).findAll();
    ASSERT_EQ(groups.size(), 2);
    ASSERT_EQ(LegacyRecordCodec<IsarChannelGroupV2>::getRecordLinks(groups[0]).size(), 1);
    EXPECT_TRUE(LegacyRecordCodec<IsarChannel>::getRecordLinks(IsarChannel{}).isEmpty());
    loadGroupLinks(groups[0]);
    EXPECT_TRUE(groups[0].channels.isLoaded);
    EXPECT_EQ(groups[0].channels.loaded,
              (QList<IsarChannelInGroup>{IsarChannelInGroup{10, 101, 6, std::nullopt}, IsarChannelInGroup{11, 100, 5, true}}));

    // The reset clears the list in memory and also the stored links. The second load shows the
    // latter, since it would otherwise fill the list again.
    db.write([&] { resetGroupLinks(groups[0]); });
    EXPECT_TRUE(groups[0].channels.loaded.isEmpty());
    loadGroupLinks(groups[0]);
    EXPECT_TRUE(groups[0].channels.loaded.isEmpty());
    loadGroupLinks(groups[1]);
    EXPECT_EQ(groups[1].channels.loaded.size(), 1) << "another group's links stay";
}

} // namespace
} // namespace vireo
