/*
 * Checks that the latest chosen playlist id reaches the preferences file and that saving no
 * playlist removes the key, with each save waited for before a second store reads the file.
 */
#include "screens/home/homepreferences.h"

#include "tests/testsupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vireo {
namespace {

TEST(HomePreferencesTest, KeepsTheLatestPlaylistAndRemovesTheKeyForNone) {
    QTemporaryDir dir;
    const QString file = dir.filePath("prefs.ini");
    auto store = std::make_shared<PreferencesStore>(file);
    HomePreferences prefs(store);
    // A file without the key gives no value, not an empty id.
    EXPECT_EQ(prefs.latestSelectedPlaylist(), std::nullopt);

    ASSERT_TRUE(test::waitFor(prefs.saveLatestPlaylist(QStringLiteral("XC_ab12cd34"))));
    EXPECT_EQ(prefs.latestSelectedPlaylist(), QStringLiteral("XC_ab12cd34"));
    EXPECT_TRUE(PreferencesStore(file).contains("latestSelectedPlaylistInHome")) << "written to the file";

    ASSERT_TRUE(test::waitFor(prefs.saveLatestPlaylist(std::nullopt)));
    EXPECT_EQ(prefs.latestSelectedPlaylist(), std::nullopt);
    EXPECT_FALSE(store->contains("latestSelectedPlaylistInHome"));
    EXPECT_FALSE(PreferencesStore(file).contains("latestSelectedPlaylistInHome"));
}

} // namespace
} // namespace vireo
