/*
 * Points the application directory into a temporary folder and checks where the legacy store is
 * looked for and when it counts as present. Only a regular file at that path counts, and its
 * content plays no part.
 */
#include "legacy/store/legacylocation.h"

#include "core/paths.h"
#include "tests/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vireo {
namespace {

class LegacyLocationTest : public ::testing::Test {
protected:
    void SetUp() override { overrideApplicationDirectory(root.filePath("Vireo apps/Vireo")); }
    // Drops the override so that later tests don't inherit a path into a deleted temporary folder.
    void TearDown() override { overrideApplicationDirectory(std::nullopt); }
    QString legacyDir() const { return root.filePath("Vireo apps/com.tolvek/mobile_desktop"); }
    bool exists() {
        // The answer arrives asynchronously, so it is awaited before its result is read.
        auto answer = legacyStoreExists();
        EXPECT_TRUE(test::waitFor(answer));
        return answer.result();
    }
    QTemporaryDir root;
};

TEST_F(LegacyLocationTest, FileLiesBesideTheApplicationDirectory) {
    EXPECT_EQ(legacyStoreDirectory(), legacyDir());
    EXPECT_EQ(legacyStoreFile(), legacyDir() + "/isar_2.isar");
}

TEST_F(LegacyLocationTest, AnswersWhetherTheStoreFileExists) {
    EXPECT_FALSE(exists()) << "no folder at all";
    ASSERT_TRUE(QDir().mkpath(legacyDir()));
    EXPECT_FALSE(exists()) << "folder without the file";
    ASSERT_TRUE(QDir().mkpath(legacyDir() + "/isar_2.isar"));
    EXPECT_FALSE(exists()) << "a folder of that name is no store";
    // The folder has to go first, or the file of the same name could not be created.
    ASSERT_TRUE(QDir(legacyDir()).rmdir("isar_2.isar"));
    QFile file(legacyStoreFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(exists());
}

} // namespace
} // namespace vireo
