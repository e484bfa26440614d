/*
 * Drives MigrationGateState through its three outcomes: nothing to migrate, a completed migration
 * and a failed one. The flag has to be set before start(), and the end arrives through the event
 * loop, so the tests wait for done() instead of reading it at once.
 */
#include "legacy/gate/migrationgatestate.h"

#include "core/paths.h"
#include "legacy/store/legacylocation.h"
#include "tests/legacy/legacystorebuilder.h"
#include "tests/testsupport.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vireo {
namespace {

using namespace std::chrono_literals;

// The second start() must not end the gate again, hence the single doneChanged, and no progress is
// reported when nothing is migrated.
TEST(MigrationGateStateTest, WithoutALegacyStoreEndsAtOnceAndReadsTheFlagOnce) {
    MigrationGateState gate;
    QSignalSpy progress(&gate, &MigrationGateState::progressChanged);
    QSignalSpy done(&gate, &MigrationGateState::doneChanged);
    gate.start();
    gate.start();
    // Comes after start(), which has already read the flag, so it has no effect.
    gate.setNeedsMigration(true);
    EXPECT_FALSE(gate.needsMigration()) << "the flag is read once";
    EXPECT_FALSE(gate.done()) << "the end is delivered in a later turn";
    ASSERT_TRUE(test::waitUntil([&] { return gate.done(); }));
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(progress.count(), 0);
}

TEST(MigrationGateStateTest, RunsTheMigrationOnceAndEndsAfterItsLastValue) {
    QTemporaryDir dir;
    overrideApplicationDirectory(dir.filePath(QStringLiteral("app")));
    { test::LegacyStoreBuilder builder; }
    MigrationGateState gate;
    gate.setNeedsMigration(true);
    QList<double> values;
    QObject::connect(&gate, &MigrationGateState::progressChanged, [&] { values.append(gate.progress()); });
    gate.start();
    gate.start();
    ASSERT_TRUE(test::waitUntil([&] { return gate.done(); }, 60s));
    // Ten values in all despite two calls of start(); a second run would add more.
    EXPECT_EQ(values.size(), 10);
    EXPECT_DOUBLE_EQ(gate.progress(), 1.0);
    // "done" ends the progress before the worker closes and deletes the legacy store.
    EXPECT_TRUE(test::waitUntil([] { return !QFileInfo::exists(legacyStoreFile()); }, 60s));
    overrideApplicationDirectory(std::nullopt);
}

// A failure ends the gate too, so the application can go on. The bar returns to zero and the
// legacy file stays on disk, unlike after a success.
TEST(MigrationGateStateTest, AFailedMigrationEndsWithTheBarAtZero) {
    QTemporaryDir dir;
    overrideApplicationDirectory(dir.filePath(QStringLiteral("app")));
    { test::LegacyStoreBuilder().put(QList<IsarProfile>{IsarProfile{.id = 1}}); } // no uuid
    test::LogCapture log;
    MigrationGateState gate;
    gate.setNeedsMigration(true);
    gate.start();
    ASSERT_TRUE(test::waitUntil([&] { return gate.done(); }, 60s));
    EXPECT_DOUBLE_EQ(gate.progress(), 0.0);
    EXPECT_TRUE(QFileInfo::exists(legacyStoreFile()));
    EXPECT_TRUE(log.contains(QStringLiteral("Migration of the legacy store failed")));
    overrideApplicationDirectory(std::nullopt);
}

} // namespace
} // namespace vireo
