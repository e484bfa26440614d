// The player settings page's view model against real preferences in a temporary file.
#include "core/prefs/preferencesstore.h"
#include "player/prefs/playerpreferences.h"
#include "screens/settings/playersettingsviewmodel.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vireo {
namespace {

// Members are built in the order they are declared, each over the one before: the store needs a
// path inside dir, the preferences read and write that store, and the model works on the
// preferences. They are destroyed in reverse, so the folder goes last. GoogleTest makes a new
// fixture for each test, so each starts with an empty store.
class PlayerSettingsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    PreferencesStore store{dir.filePath(QStringLiteral("prefs.json"))};
    PlayerPreferences preferences{store};
    PlayerSettingsViewModel model{&preferences};
};

TEST_F(PlayerSettingsTest, NothingStoredShowsTheDefaults) {
    EXPECT_EQ(model.fastForwardSeconds(), 10);
    EXPECT_EQ(model.fastRewindSeconds(), 10);
    EXPECT_FALSE(model.deinterlace());
    EXPECT_EQ(model.subtitlesPercent(), 100);
    // Colours are compared as alpha, red, green, blue: all zeros is fully transparent, all ones is
    // opaque white.
    EXPECT_EQ(model.subtitlesBackgroundColor().rgba(), 0x00000000u);
    EXPECT_EQ(model.subtitlesColor().rgba(), 0xFFFFFFFFu);
    EXPECT_EQ(model.seekChoices(), (QList<int>{5, 10, 15, 30, 60, 90}));
}

TEST_F(PlayerSettingsTest, SubtitleStepsReachTwoHundredAndTenPercentAndStopThere) {
    QList<int> shown;
    // From 100 %, ten steps of 10 reach 200; the eleventh shows that the limit holds.
    for (int i = 0; i < 11; ++i) {
        model.increaseSubtitles();
        shown.append(model.subtitlesPercent());
    }
    EXPECT_EQ(shown, (QList<int>{110, 120, 130, 140, 150, 160, 170, 180, 190, 200, 200}));
    EXPECT_EQ(store.getDouble(QStringLiteral("subtitlesScale")), 2.0); // exactly, not 2.0000000000000004

    shown.clear();
    for (int i = 0; i < 20; ++i) {
        model.decreaseSubtitles();
        shown.append(model.subtitlesPercent());
    }
    // Counting down from 200, index i shows 200 - 10 * (i + 1): index 8 is 110, index 17 is 20 and
    // index 18 is 10. Index 19 would be 0 but stays at 10.
    EXPECT_EQ(shown.mid(17), (QList<int>{20, 10, 10})); // 19 steps down to 10 %, then no further
    EXPECT_EQ(shown[8], 110);
    EXPECT_EQ(store.getDouble(QStringLiteral("subtitlesScale")), 0.1);
}

TEST_F(PlayerSettingsTest, ChangesAreStoredWhereThePlayerReadsThemAndNotified) {
    using V = PlayerSettingsViewModel;
    QSignalSpy forward(&model, &V::fastForwardSecondsChanged), rewind(&model, &V::fastRewindSecondsChanged),
        deinterlace(&model, &V::deinterlaceChanged), background(&model, &V::subtitlesBackgroundColorChanged),
        colour(&model, &V::subtitlesColorChanged), percent(&model, &V::subtitlesPercentChanged);
    model.setFastForwardSeconds(30);
    model.setFastRewindSeconds(5);
    model.setDeinterlace(true);
    // QColor takes red, green, blue and then alpha, while the stored number has alpha in its
    // highest byte, hence 0x40801020 below.
    model.setSubtitlesBackgroundColor(QColor(0x80, 0x10, 0x20, 0x40));
    model.setSubtitlesColor(QColor(0xFF, 0xEE, 0x00));
    // Each change notifies its own value only.
    for (const QSignalSpy* spy : {&forward, &rewind, &deinterlace, &background, &colour}) EXPECT_EQ(spy->count(), 1);
    EXPECT_EQ(percent.count(), 0);
    model.increaseSubtitles();
    EXPECT_EQ(percent.count(), 1);

    // The model speaks in seconds and the store keeps milliseconds, so 30 becomes 30000.
    EXPECT_EQ(store.getInt(QStringLiteral("fastForwardDuration")), 30000);
    EXPECT_EQ(store.getInt(QStringLiteral("fastRewindDuration")), 5000);
    EXPECT_EQ(store.getBool(QStringLiteral("deinterlace")), true);
    EXPECT_EQ(store.getInt(QStringLiteral("subtitlesBackgroundColor")), qint64(0x40801020)); // alpha kept
    // An opaque colour sets the top bit of 32. It is expected as the positive 64-bit number
    // 4294962688, not as a negative int.
    EXPECT_EQ(store.getInt(QStringLiteral("subtitlesColor")), qint64(0xFFFFEE00u));
    EXPECT_EQ(preferences.fastForwardDuration(), std::chrono::seconds(30));
    EXPECT_EQ(model.fastForwardSeconds(), 30);
    EXPECT_EQ(model.fastRewindSeconds(), 5);
    EXPECT_TRUE(model.deinterlace());
    EXPECT_EQ(model.subtitlesBackgroundColor().alpha(), 0x40);
}

} // namespace
} // namespace vireo
