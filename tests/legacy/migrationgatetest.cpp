#include "legacy/gate/migrationgatestate.h"

#include "tests/testsupport.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vireo {
namespace {

TEST(MigrationGateStateTest, EndsOnceAndReadsTheFlagOnlyBeforeStarting) {
    for (bool needsMigration : {false, true}) {
        SCOPED_TRACE(needsMigration);
        test::LogCapture log;
        MigrationGateState gate;
        gate.setNeedsMigration(needsMigration);
        QSignalSpy spy(&gate, &MigrationGateState::doneChanged);
        gate.start();
        gate.start();
        gate.setNeedsMigration(!needsMigration);
        EXPECT_EQ(gate.needsMigration(), needsMigration) << "the flag is read once";
        EXPECT_FALSE(gate.done()) << "the end is delivered in a later turn";
        ASSERT_TRUE(test::waitUntil([&] { return gate.done(); }));
        EXPECT_EQ(spy.count(), 1);
        EXPECT_EQ(log.contains("migration is not available yet"), needsMigration);
    }
}

} // namespace
} // namespace vireo
