// The player view's zoom and fit requests, its subtitle layer and keep-awake, without a window.
#include "core/prefs/preferencesstore.h"
#include "player/prefs/playerpreferences.h"
#include "player/view/playerviewmodel.h"
#include "tests/player/fakeplayercontroller.h"
#include "tests/testsupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vireo;
using namespace vireo::test;
using namespace std::chrono_literals;

namespace {
// Keeps the calls in order, so a test can see both how often the display was inhibited and
// released and in which sequence.
class CountingBackend final : public KeepAwakeBackend {
public:
    void inhibit() override { calls.append("inhibit"); }
    void release() override { calls.append("release"); }
    QStringList calls;
};

// View models are made inside the tests as locals, so they are destroyed before the player and
// preferences they were given.
class PlayerViewTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    PreferencesStore store{dir.filePath("prefs.ini")};
    PlayerPreferences prefs{store};
    FakePlayerController player;
};
} // namespace

// The factor enlarges a picture that already fits the window until it covers it. A 1440 x 1080
// picture in a 1920 x 1080 window leaves bars at the sides and needs 1920 / 1440 = 1.33. A 1920 x
// 800 picture has the ratio 2.4 and leaves bars above and below; covering 1080 lines takes a width
// of 2592, and 2592 / 1920 = 1.35. A 0 x 0 picture must give 1.0 instead of a division by zero.
TEST(PlayerViewZoom, CoversALandscapeWindowOnlyOutsideTheFitMode) {
    struct Case { PlayerFitMode fit; QSizeF window, video; double zoom; };
    const Case cases[] = {
        {PlayerFitMode::zoom, {1080, 1920}, {1920, 1080}, 1.0},        // portrait: never zoomed
        {PlayerFitMode::fit, {1920, 1080}, {1440, 1080}, 1.0},
        {PlayerFitMode::zoom, {1920, 1080}, {1440, 1080}, 1920.0 / 1440.0},
        {PlayerFitMode::zoom, {1920, 1080}, {1920, 800}, 1080.0 * 2.4 / 1920.0}, // wider than the window
        {PlayerFitMode::zoom, {1920, 1080}, {0, 0}, 1.0},              // no picture yet
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(playerZoomFactor(c.fit, c.window, c.video), c.zoom) << c.window.width() << "x" << c.window.height();
}

TEST_F(PlayerViewTest, LandscapeWindowChangesAskThePlayerToFit) {
    DisplayKeepAwake keepAwake(std::make_unique<CountingBackend>());
    PlayerViewModel view(&player, prefs, keepAwake);
    view.setWindowSize({1280, 720}, 1.0);
    view.setWindowSize({1600, 900}, 1.0);
    view.setWindowSize({600, 900}, 1.0);
    // Two entries for three sizes: the portrait 600 x 900 window sends no request.
    EXPECT_EQ(player.fits, (QList<PlayerFitMode>{PlayerFitMode::fit, PlayerFitMode::fit}));
    EXPECT_DOUBLE_EQ(view.zoom(), 1.0);

    // The resize below leaves the factor at 1.0 because there is no picture size yet, so the
    // single signal counted comes from the first push.
    QSignalSpy zoomed(&view, &PlayerViewModel::zoomChanged);
    view.setWindowSize({960, 540}, 2.0); // 1920 x 1080 physical pixels
    auto state = PlayerControllerState::initial();
    state.videoSize = {1440, 1080};
    state.fit = PlayerFitMode::zoom;
    player.push(state);
    EXPECT_DOUBLE_EQ(view.zoom(), 1920.0 / 1440.0);
    player.push(state);
    EXPECT_EQ(zoomed.count(), 1) << "an equal factor is skipped";
}

// The fake is neither of the real controller kinds, so the view has no back-end to show and offers
// no subtitle layer. A null controller ends in the same error text.
TEST_F(PlayerViewTest, AControllerOfAnotherKindIsAnInvalidPlayer) {
    DisplayKeepAwake keepAwake(std::make_unique<CountingBackend>());
    PlayerViewModel view(&player, prefs, keepAwake);
    EXPECT_EQ(view.backend(), PlayerViewModel::Backend::invalid);
    EXPECT_EQ(view.errorText(), "Invalid player");
    EXPECT_EQ(view.subtitles(), nullptr);
    EXPECT_EQ(view.mpvPlayer(), nullptr);
    PlayerViewModel none(nullptr, prefs, keepAwake);
    EXPECT_EQ(none.errorText(), "Invalid player");
}

TEST_F(PlayerViewTest, SubtitleLayerRedrawsOnlyWhenTheTextChanges) {
    // This has to come before the layer is built, since the background is taken at construction;
    // the later change to 0xFF0000FF must not show.
    prefs.setSubtitlesBackgroundColor(0x80000000u);
    PlayerSubtitleLayerModel layer(&player, prefs);
    prefs.setSubtitlesBackgroundColor(0xFF0000FFu);
    prefs.setSubtitlesColor(0xFFFFFF00u);
    prefs.setSubtitlesScale(1.5);
    EXPECT_EQ(layer.text(), "");
    EXPECT_EQ(layer.backgroundColor(), QColor::fromRgba(0x80000000u)) << "the background is read once";

    QSignalSpy redraws(&layer, &PlayerSubtitleLayerModel::textChanged);
    auto state = PlayerControllerState::initial();
    state.subtitleText = QStringLiteral("Hello\nWorld");
    player.push(state);
    player.push(state);
    // A new position alone makes a different state but leaves the text equal, so it must not cause
    // a redraw.
    state.position = 1s;
    player.push(state);
    EXPECT_EQ(redraws.count(), 1) << "the same text draws nothing";
    EXPECT_EQ(layer.text(), "Hello\nWorld");
    EXPECT_EQ(layer.color(), QColor::fromRgba(0xFFFFFF00u)) << "colour and scale are read at the redraw";
    EXPECT_DOUBLE_EQ(layer.scale(), 1.5);
    state.subtitleText.clear();
    player.push(state);
    EXPECT_EQ(layer.text(), "") << "an empty text clears the layer";
    EXPECT_EQ(redraws.count(), 2);
}

TEST_F(PlayerViewTest, SubtitlePaddingIsFivePercentOfTheWindowHeight) {
    DisplayKeepAwake keepAwake(std::make_unique<CountingBackend>());
    PlayerViewModel view(&player, prefs, keepAwake);
    view.setWindowSize({1600, 1000}, 1.0);
    // 1000 * 0.05 = 50.
    EXPECT_DOUBLE_EQ(view.subtitlePadding(), 50.0);
}

TEST(PlayerViewKeepAwake, TheDisplayStaysAwakeWhileAnyRequestIsActive) {
    auto backend = std::make_unique<CountingBackend>();
    // Taken before the move, because the unique_ptr is empty afterwards. The pointer stays valid
    // as long as keepAwake owns the backend.
    auto* calls = &backend->calls;
    DisplayKeepAwake keepAwake(std::move(backend));
    {
        KeepAwakeRequest small(keepAwake), large(keepAwake);
        small.setActive(true);
        large.setActive(true);
        small.setActive(true);
        // Activating small a second time does not count twice, otherwise this would be 3.
        EXPECT_EQ(keepAwake.activeRequests(), 2);
        small.setActive(false);
        // The backend is called when the count leaves zero, not for the second request, and
        // dropping from two to one releases nothing.
        EXPECT_EQ(*calls, QStringList{"inhibit"});
    }
    EXPECT_EQ(*calls, QStringList({"inhibit", "release"})) << "released with the last request";
    EXPECT_EQ(keepAwake.activeRequests(), 0);
}
