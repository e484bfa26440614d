/*
 * Checks the parts of the player that need no running back-end: the state value with its defaults,
 * copying and text forms, the text of the seek command, and the throttle that thins out state
 * reports. The throttle runs on a test clock moved by hand, so its windows open and close at exact
 * times without real waiting.
 */
#include "player/controller/playercontroller.h"
#include "player/mpv/mpvplayercontroller.h"
#include "player/mpv/statethrottle.h"
#include "tests/testsupport.h"

#include <gtest/gtest.h>

using namespace vireo;
using namespace std::chrono_literals;

TEST(PlayerControllerState, InitialIsIdle) {
    const auto s = PlayerControllerState::initial();
    EXPECT_FALSE(s.isBuffering);
    EXPECT_FALSE(s.isPlaying);
    EXPECT_FALSE(s.isPlaybackDone);
    EXPECT_EQ(s.duration, 0us);
    EXPECT_EQ(s.buffered, 0us);
    EXPECT_EQ(s.position, 0us);
    EXPECT_TRUE(s.subtitleTracks.isEmpty());
    EXPECT_TRUE(s.audioTracks.isEmpty());
    EXPECT_EQ(s.playbackSpeed, 1.0);
    EXPECT_EQ(s.volume, 1.0);
    EXPECT_EQ(s.videoSize, QSizeF(0, 0));
    EXPECT_EQ(s.fit, PlayerFitMode::fit);
    EXPECT_EQ(s.subtitleText, QString());
}

TEST(PlayerControllerState, CopyWithChangesOnlyTheFit) {
    PlayerControllerState s;
    s.isPlaying = true;
    s.position = 5s;
    s.audioTracks = {PlayerTrack{"1", "English", false, true, QStringLiteral("eng")}};
    s.subtitleText = "Hi";
    EXPECT_EQ(s.copyWith(), s);
    const auto zoomed = s.copyWith(PlayerFitMode::zoom);
    EXPECT_EQ(zoomed.fit, PlayerFitMode::zoom);
    // Going to zoom and back must equal the start, which shows that the playing flag, position,
    // tracks and text came through both copies.
    EXPECT_EQ(zoomed.copyWith(PlayerFitMode::fit), s);
}

TEST(PlayerControllerState, TextForms) {
    EXPECT_EQ(toString(PlayerType::mpv), "PlayerType.mpv");
    EXPECT_EQ(toString(PlayerType::exo), "PlayerType.exo");
    EXPECT_EQ(toString(PlayerFitMode::fit), "PlayerFitMode.fit");
    EXPECT_EQ((PlayerTrack{"2", "German", false, true, QStringLiteral("ger")}).toString(),
              "PlayerTrack{id: 2, name: German, forced: false, isActive: true, languageCode: ger}");
    EXPECT_EQ(playerDurationText(90s), "0:01:30.000000");
    // 3723000123 microseconds are 1 h, 2 min, 3 s and 123 microseconds; the fraction is padded to
    // six digits.
    EXPECT_EQ(playerDurationText(3723000123us), "1:02:03.000123");
}

TEST(MpvPlayerController, SeekCommandHasFourDecimals) {
    EXPECT_EQ(MpvPlayerController::seekCommand(90s), "seek 90.0000 absolute");
    EXPECT_EQ(MpvPlayerController::seekCommand(10min), "seek 600.0000 absolute");
    // Four decimals resolve 100 microseconds, so 1500 microseconds still show as 0.0015.
    EXPECT_EQ(MpvPlayerController::seekCommand(1500us), "seek 0.0015 absolute");
    EXPECT_EQ(MpvPlayerController::seekCommand(-6s), "seek -6.0000 absolute");
}

TEST(StateThrottle, AtMostOneStatePerWindowAndTheLastIsNeverLost) {
    int emitted = 0;
    int value = 0, lastSent = -1;
    TestClock clock;
    StateThrottle throttle(250, [&] {
        ++emitted;
        lastSent = value;
    }, nullptr, clock);
    // A report every 10 ms for a second: the first at once, then one as each window closes.
    throttle.report();
    EXPECT_EQ(emitted, 1);
    for (int i = 0; i < 100; ++i) {
        clock.advance(10ms);
        ++value;
        throttle.report();
        // 240 ms is the last step before the first window closes at 250 ms.
        if (clock.nowMs() == 240) EXPECT_EQ(emitted, 1) << "nothing inside the first window";
    }
    // One state at the start, then one at 250, 500, 750 and 1000 ms, makes five.
    EXPECT_EQ(emitted, 1000 / 250 + 1);
    // The clock moves before the value is raised, so the window closing at 1000 ms sends 99; the
    // report of 100 then waits in the next window.
    EXPECT_NE(lastSent, value);
    // The window that is open when the reports stop still sends the final value, and then nothing.
    clock.advance(250ms);
    EXPECT_EQ(lastSent, value);
    EXPECT_EQ(emitted, 1000 / 250 + 2);
    clock.advance(1s);
    EXPECT_EQ(emitted, 1000 / 250 + 2);
}
