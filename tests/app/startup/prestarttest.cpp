/*
 * Checks what prepareStart() does to the disk before the application starts, and the answer it
 * gives. Each test redirects the application directory into its own temporary folder, so no real
 * user data is touched. A leftover installer is to be deleted, a failed deletion is to be logged
 * without stopping the start, and the result is true only in the case where the old store's file
 * exists.
 */
#include "app/startup/prestart.h"

#include "core/paths.h"
#include "tests/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vireo {
namespace {

// Creates the file with two bytes in it, and the folders above it when they are missing. It
// returns false when the file cannot be opened or written, so callers assert on it before relying
// on the file.
bool touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("MZ") == 2;
}

class PrepareStartTest : public ::testing::Test {
protected:
    void SetUp() override { overrideApplicationDirectory(root.filePath("data/Vireo")); }
    // The override is process-wide state, so it is lifted again before the next test runs.
    void TearDown() override { overrideApplicationDirectory(std::nullopt); }
    QTemporaryDir root;
};

TEST_F(PrepareStartTest, DeletesTheLeftoverInstallerAndAsksForTheLegacyStore) {
    const QString installer = appDataFilePath("Update.exe");
    // The path is derived from the override: "data/Vireo" becomes the folder "data/Vireo
    // apps/Vireo", with the file name added.
    ASSERT_EQ(installer, root.filePath("data/Vireo apps/Vireo/Update.exe"));
    ASSERT_TRUE(touch(installer));
    EXPECT_FALSE(prepareStart());
    EXPECT_FALSE(QFileInfo::exists(installer));

    EXPECT_FALSE(prepareStart()) << "without the file, start goes straight on";

    // The old store lies beside the overridden directory, under the same "data" folder, and not
    // inside it.
    ASSERT_TRUE(touch(root.filePath("data/com.tolvek/mobile_desktop/isar_2.isar")));
    EXPECT_TRUE(prepareStart());
}

TEST_F(PrepareStartTest, AnInstallerThatCannotBeDeletedIsLoggedAndStartGoesOn) {
    // A folder in its place cannot be removed as a file, as a locked file cannot.
    const QString installer = appDataFilePath("Update.exe");
    // Creating a file below this path turns Update.exe itself into a folder that is not empty.
    ASSERT_TRUE(touch(installer + "/inside"));
    test::LogCapture log;
    EXPECT_NO_THROW(EXPECT_FALSE(prepareStart()));
    EXPECT_TRUE(QFileInfo::exists(installer));
    EXPECT_TRUE(log.contains("Could not delete the old installer " + installer));
}

} // namespace
} // namespace vireo
