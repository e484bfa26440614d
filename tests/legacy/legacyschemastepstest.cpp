/*
 * Builds legacy stores in a temporary application directory and checks the steps that bring their
 * schema up to version 3. Two tests go through openLegacyStore(), which decides whether steps run;
 * the others hand the builder's database straight to the manager, to one step or to the version
 * lookup. Results are read back through LegacyCollection and from the captured log. The fixture's
 * directory override is what makes the builder and openLegacyStore() meet at the same file.
 */
#include "core/apperror.h"
#include "core/paths.h"
#include "legacy/store/legacycollection.h"
#include "legacy/store/legacylocation.h"
#include "legacy/store/legacystore.h"
#include "tests/legacy/legacystorebuilder.h"
#include "tests/testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vireo {
namespace {

// The temporary folder and the log capture are members, so they exist before SetUp() runs and go
// after TearDown().
class LegacySchemaMigrationTest : public ::testing::Test {
protected:
    void SetUp() override { overrideApplicationDirectory(dir.filePath(QStringLiteral("app"))); }
    // Takes the override away while the folder still exists; left in place, it would point later
    // tests at a deleted folder.
    void TearDown() override { overrideApplicationDirectory(std::nullopt); }
    QTemporaryDir dir;
    test::LogCapture log;
};

// Milliseconds since the epoch in UTC. The tests need these dates just for their order, so small
// numbers do.
QDateTime at(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC); }

// The store records version 1, yet no step runs: that the file exists decides, not the version
// recorded in it.
TEST_F(LegacySchemaMigrationTest, AnExistingFileIsTakenToBeAtTheLatestVersion) {
    {
        // The inner scope destroys the builder, and its database with it, before openLegacyStore()
        // opens the same file.
        test::LegacyStoreBuilder builder;
        builder.put(QList<IsarMigration>{{1, at(5)}});
        // This episode is the witness: the step to version 3 empties the episode collection, so a
        // count of 1 at the end shows that it did not run.
        builder.put(QList<IsarEpisode>{IsarEpisode{.id = 4, .url = QStringLiteral("u")}});
    }
    LegacyStore store = openLegacyStore();
    EXPECT_TRUE(log.contains(QStringLiteral("Skip migration: actual version is latest")));
    EXPECT_FALSE(log.contains(QStringLiteral("Migrating schema")));
    EXPECT_EQ(LegacyCollection<IsarEpisode>(*store.database).count(), 1);
}

// No builder runs here, so there is no file at first. The new store starts at version 1 and takes
// both steps in order.
TEST_F(LegacySchemaMigrationTest, AVanishedFileIsCreatedAndTakenThroughBothSteps) {
    LegacyStore store = openLegacyStore();
    EXPECT_TRUE(QFile::exists(legacyStoreFile()));
    const QStringList expected{QStringLiteral("Migration required: version 1 to 3"), QStringLiteral("Migrating schema to version 2"),
                               QStringLiteral("Migration v2 successfully done"), QStringLiteral("Migrating schema to version 3"),
                               QStringLiteral("Migration v3 successfully done")};
    QStringList seen;
    // Keeps the order and any repeats of the expected lines while passing over other log output,
    // so a step that runs twice or too early fails the comparison.
    for (const LogLine& line : log.lines())
        if (expected.contains(line.text)) seen.append(line.text);
    EXPECT_EQ(seen, expected);
    // One record for each step taken; the starting version 1 leaves none.
    const auto versions = LegacyCollection<IsarMigration>(*store.database).findAll();
    ASSERT_EQ(versions.size(), 2);
    EXPECT_EQ(versions[0].version, 2);
    EXPECT_EQ(versions[1].version, 3);
}

// The lookup goes by the latest date, not by the highest version, and tells an empty collection
// (nullopt) from a recorded version 0.
TEST_F(LegacySchemaMigrationTest, VersionLookupAndAMissingStep) {
    test::LegacyStoreBuilder builder;
    LegacyDatabase& db = builder.database();
    EXPECT_EQ(latestRecordedLegacyVersion(db), std::nullopt);
    // Versions 0 and 7 share the latest date, 100, and the tie goes to 0 although 7 is higher.
    // Version 2 loses by its date, 50.
    builder.put(QList<IsarMigration>{{0, at(100)}, {7, at(100)}, {2, at(50)}});
    EXPECT_EQ(latestRecordedLegacyVersion(db), 0) << "among equal dates the first in key order";

    try {
        // No step starts from version 0, so this must throw; without the failure below, a quiet
        // return would pass the test.
        IsarMigrationManager().migrate(0, db);
        ADD_FAILURE() << "migrated";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Migration required, schema changed to version 3, actual state is 0"));
    }
    EXPECT_TRUE(log.contains(QStringLiteral("Migration required: version 0 to 3")));
}

// Runs the second step alone on records that cover its cases, then checks the nested values it
// builds from links and flat fields.
TEST_F(LegacySchemaMigrationTest, VersionTwoEmbedsGroupMembersAndUserData) {
    test::LegacyStoreBuilder builder;
    IsarProfile owned;
    owned.id = 1;
    owned.uuid = QStringLiteral("p1");
    IsarProfile noUuid;
    noUuid.id = 2;
    builder.put(QList<IsarProfile>{owned, noUuid});
    IsarChannelGroupV2 group;
    group.id = 1;
    group.uuid = QStringLiteral("g");
    // Channel 10'000'005 ends up with the uuid of profile 1, and 20'000'001 with a null string
    // because profile 2 has no uuid. Channel 5 is missing from the result.
    builder.linkGroup(group, {IsarChannelInGroup{1, 10'000'005, 11, false}, IsarChannelInGroup{2, 5, 12, true},
                              IsarChannelInGroup{3, 20'000'001, 13, std::nullopt}});

    // The three states of the flag: true gives visibility false, false gives visibility true, and
    // an unset flag gives no visibility data at all.
    IsarCategoryUserData hidden{.is_hidden = true, .category_id = 1}, shown{.is_hidden = false, .category_id = 2},
        unknown{.category_id = 3};
    builder.put(QList<IsarCategoryUserData>{hidden, shown, unknown});
    // One flag without a date is enough to create playback data; the missing date then becomes 0.
    IsarChannelUserData watchHidden{.hide_watch = true, .channel_id = 1, .category_id = 4};
    IsarChannelUserData watched{.favorite_date = 9, .last_watch_date = 20, .is_hidden = true, .channel_id = 2};
    // With neither dates nor flags set, the playback data stays empty instead of being filled with
    // zeros.
    IsarChannelUserData untouched{.channel_id = 3};
    builder.put(QList<IsarChannelUserData>{watchHidden, watched, untouched});
    IsarMovieUserData movie{.favorite_date = 1, .playback_date = 30, .playback_percent = 0.5, .is_favorite = true, .movie_id = 1};
    builder.put(QList<IsarMovieUserData>{movie});
    builder.put(QList<IsarEpisodeUserData>{IsarEpisodeUserData{.episode_id = 1, .playback_date = 40, .playback_position = 700, .series_id = 8}});
    builder.put(QList<IsarSeriesUserData>{IsarSeriesUserData{.series_id = 1, .is_hidden = true}});

    LegacyDatabase& db = builder.database();
    LegacySchemaMigrationV2().migrate(db);

    const auto groups = LegacyCollection<IsarChannelGroupV2>(db).findAll();
    ASSERT_EQ(groups.size(), 1);
    // The dropped member leaves no empty entry behind, although the list's element type would
    // allow one.
    EXPECT_EQ(groups[0].embeddedChannels,
              (QList<std::optional<IsarEmbeddedChannelInGroup>>{IsarEmbeddedChannelInGroup{QStringLiteral("p1"), 10'000'005, 11, true},
                                                                IsarEmbeddedChannelInGroup{QString(), 20'000'001, 13, false}}));
    EXPECT_EQ(LegacyCollection<IsarChannelInGroup>(db).count(), 0);
    // A copy, because loadGroupLinks() fills in the group it is given and the list is const.
    IsarChannelGroupV2 reloaded = groups[0];
    loadGroupLinks(reloaded);
    EXPECT_TRUE(reloaded.channels.loaded.isEmpty());

    const auto categories = LegacyCollection<IsarCategoryUserData>(db).findAll();
    EXPECT_EQ(categories[0].visibilityData, (IsarVisibility{0, false}));
    EXPECT_EQ(categories[1].visibilityData, (IsarVisibility{0, true}));
    EXPECT_EQ(categories[2].visibilityData, std::nullopt);
    EXPECT_EQ(categories[0].is_hidden, std::nullopt) << "the flat fields are not carried over";

    const auto channels = LegacyCollection<IsarChannelUserData>(db).findAll();
    EXPECT_EQ(channels[0].playbackData, (IsarPlayback{std::nullopt, 0, true, 0.0, 0, std::nullopt}));
    EXPECT_EQ(channels[0].category_id, 4);
    EXPECT_EQ(channels[1].playbackData, (IsarPlayback{std::nullopt, 20, false, 0.0, 0, std::nullopt}));
    EXPECT_EQ(channels[1].favoriteData, (IsarFavorite{9, false}));
    EXPECT_EQ(channels[1].visibilityData, std::nullopt) << "hidden flags do not become visibility";
    EXPECT_EQ(channels[2].playbackData, std::nullopt);

    const auto movies = LegacyCollection<IsarMovieUserData>(db).findAll();
    EXPECT_EQ(movies[0].playbackData, (IsarPlayback{std::nullopt, 30, true, 0.5, 0, std::nullopt}));
    EXPECT_EQ(movies[0].favoriteData, (IsarFavorite{1, true}));
    EXPECT_EQ(LegacyCollection<IsarEpisodeUserData>(db).findAll()[0].playbackData,
              (IsarPlayback{std::nullopt, 40, false, 0.0, 700, std::nullopt}));
    const auto series = LegacyCollection<IsarSeriesUserData>(db).findAll();
    EXPECT_EQ(series[0].favoriteData, std::nullopt);
    EXPECT_EQ(series[0].visibilityData, std::nullopt);
}

// The step empties the episode collection and keeps episode user data from id 1 upwards.
TEST_F(LegacySchemaMigrationTest, VersionThreeDropsEpisodesAndEpisodeDataBelowOne) {
    test::LegacyStoreBuilder builder;
    builder.put(QList<IsarEpisode>{IsarEpisode{.id = 1}, IsarEpisode{.id = 2}});
    // Ids on both sides of the limit: -3 and 0 go, 1 is the lowest that stays, and 5 stays too.
    builder.put(QList<IsarEpisodeUserData>{IsarEpisodeUserData{.episode_id = -3}, IsarEpisodeUserData{.episode_id = 0},
                                           IsarEpisodeUserData{.episode_id = 1}, IsarEpisodeUserData{.episode_id = 5}});
    LegacySchemaMigrationV3().migrate(builder.database());
    EXPECT_EQ(LegacyCollection<IsarEpisode>(builder.database()).count(), 0);
    const auto kept = LegacyCollection<IsarEpisodeUserData>(builder.database()).findAll();
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[0].episode_id, 1);
    // The step was called without the manager, so this line comes from the step itself.
    EXPECT_TRUE(log.contains(QStringLiteral("Migrating schema to version 3")));
}

} // namespace
} // namespace vireo
