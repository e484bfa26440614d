/*
 * Checks how typed playback settings read, validate and write through a key-value store kept in an
 * ini file. Each test gets its own temporary folder with an empty store and a preferences object
 * on top. Some tests go through the setters and look at the raw keys, others plant raw values and
 * read them back through the getters, so both directions of the mapping are covered.
 */
#include "core/apperror.h"
#include "core/prefs/preferencesstore.h"
#include "player/prefs/playerpreferences.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vireo;
using namespace std::chrono_literals;

class PlayerPreferencesTest : public ::testing::Test {
protected:
    // The order matters: the store needs the folder's path and the preferences need the store, and
    // destruction runs the other way round.
    QTemporaryDir dir;
    std::unique_ptr<PreferencesStore> store = std::make_unique<PreferencesStore>(dir.filePath("prefs.ini"));
    PlayerPreferences prefs{*store};
};

TEST_F(PlayerPreferencesTest, FreshInstallGivesDefaults) {
    EXPECT_EQ(prefs.subtitlesColor(), 0xFFFFFFFFu);
    EXPECT_EQ(prefs.subtitlesBackgroundColor(), 0u);
    EXPECT_FALSE(prefs.subtitlesScale());
    EXPECT_EQ(prefs.subtitlesScaleOrDefault(), 1.0);
    EXPECT_FALSE(prefs.deinterlace());
    EXPECT_EQ(prefs.fastForwardDuration(), 10s);
    EXPECT_EQ(prefs.fastRewindDuration(), 10s);
    EXPECT_EQ(prefs.toString(), "Player preferences [subtitlesScale = 1.0] [deinterlace = false] "
                                "[subtitlesBackgroundColor = 0x00000000] [subtitlesColor = 0xffffffff] "
                                "[fastForwardDuration = 10000ms] [fastRewindDuration = 10000ms]");
}

TEST_F(PlayerPreferencesTest, ScaleIsKeptOnlyInItsRange) {
    struct Case {
        double value;
        bool stored;
    } cases[] = {{2.0, true}, {2.05, false}, {0.1, true}, {0.09, false}, {-1, false}, {1.5, true}};
    for (const auto& c : cases) {
        // Without this, the 2.0 kept by the first case would still be there when 2.05 is refused,
        // and has_value() would be true.
        store->remove("subtitlesScale");
        QSignalSpy changed(&prefs, &PlayerPreferences::subtitlesScaleChanged);
        prefs.setSubtitlesScale(c.value);
        EXPECT_EQ(prefs.subtitlesScale().has_value(), c.stored) << c.value;
        EXPECT_EQ(changed.count(), c.stored ? 1 : 0) << c.value;
        if (c.stored) EXPECT_DOUBLE_EQ(*prefs.subtitlesScale(), c.value);
    }
}

TEST_F(PlayerPreferencesTest, TwentyStepsOfATenthReach200Percent) {
    double scale = 0.1;
    for (int i = 0; i < 19; ++i) scale += 0.1; // 2.0000000000000004
    // The sum lies just above the upper limit of 2.0, yet it has to be accepted and read back as
    // exactly 2.0.
    prefs.setSubtitlesScale(scale);
    ASSERT_TRUE(prefs.subtitlesScale());
    EXPECT_EQ(*prefs.subtitlesScale(), 2.0);
}

TEST_F(PlayerPreferencesTest, WritesGoToTheStoreKeys) {
    prefs.setFastForwardDuration(30s);
    prefs.setFastRewindDuration(5s);
    prefs.setSubtitlesColor(0xFF00FF00u);
    prefs.setDeinterlace(true);
    EXPECT_EQ(store->getInt("fastForwardDuration"), 30000);
    EXPECT_EQ(store->getInt("fastRewindDuration"), 5000);
    // The colour is stored as the positive number 4278255360, not as a negative 32-bit integer.
    EXPECT_EQ(store->getInt("subtitlesColor"), 0xFF00FF00LL);
    EXPECT_EQ(store->getBool("deinterlace"), true);
    EXPECT_EQ(prefs.fastForwardDuration(), 30s);

    // The values survive a reopen of the store.
    store.reset();
    // The fixture's prefs was built on the store just destroyed, so reads from here on go through
    // the new pair.
    PreferencesStore reopened(dir.filePath("prefs.ini"));
    PlayerPreferences again(reopened);
    EXPECT_EQ(again.fastForwardDuration(), 30s);
    EXPECT_EQ(again.subtitlesColor(), 0xFF00FF00u);
}

TEST_F(PlayerPreferencesTest, StoredColourIsReadAsItsLow32Bits) {
    // As a 64-bit integer -1 has every bit set, so its low half is 0xFFFFFFFF.
    store->setInt("subtitlesColor", -1);
    EXPECT_EQ(prefs.subtitlesColor(), 0xFFFFFFFFu);
}

TEST_F(PlayerPreferencesTest, ValueOfAnotherTypeFailsTheRead) {
    store->setString("fastForwardDuration", "ten");
    EXPECT_THROW(prefs.fastForwardDuration(), AppError);
}

TEST_F(PlayerPreferencesTest, TheProcessInstanceIsMadeOnce) {
    auto& first = PlayerPreferences::create(*store);
    EXPECT_EQ(PlayerPreferences::instance(), &first);
    EXPECT_THROW(PlayerPreferences::create(*store), AppError);
}
