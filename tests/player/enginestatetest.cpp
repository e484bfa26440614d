/*
 * Feeds property changes by name into MpvEngineState::apply and checks the fields that come out of
 * them, with no mpv instance running. Each case starts from a fresh state, and what a change does
 * may depend on flags set earlier, so the order of the calls inside a test matters. Plain fields
 * such as playRequested are set directly where a rule needs them.
 */
#include "player/mpv/mpvenginestate.h"

#include <QVariantMap>
#include <gtest/gtest.h>

using namespace vireo;

// The line break is added only when the second text is not empty: "Hello" with "" stays "Hello",
// while "" with "World" gives "\nWorld". Breaks already inside a text are kept, so "A\nB" with "C"
// gives three lines.
TEST(MpvEngineState, SubtitleTextJoinsTheTwoLines) {
    struct Case {
        QString first, second, text;
    } cases[] = {{"Hello", "", "Hello"}, {"", "", ""}, {"", "World", "\nWorld"}, {"A\nB", "C", "A\nB\nC"}};
    for (const auto& c : cases) {
        MpvEngineState s;
        // apply has to return true for an empty text as well, as the second case checks.
        EXPECT_TRUE(s.apply("sub-text", c.first)) << "a new line leads to a state";
        EXPECT_TRUE(s.apply("secondary-sub-text", c.second));
        EXPECT_EQ(s.subtitleText(), c.text);
    }
}

TEST(MpvEngineState, PictureSizeFollowsRotation) {
    MpvEngineState s;
    EXPECT_FALSE(s.videoSize);
    // A quarter turn swaps the sides, so 320 by 240 becomes 240 by 320 at 90 and 270 degrees and
    // stays as it is at 0 and 180.
    for (auto [rotate, w, h] : {std::tuple{0, 320, 240}, {90, 240, 320}, {180, 320, 240}, {270, 240, 320}}) {
        s.apply("video-out-params", QVariantMap{{"dw", 320}, {"dh", 240}, {"rotate", rotate}});
        EXPECT_EQ(*s.videoSize, QSizeF(w, h)) << rotate;
    }
    // An invalid value means there is no picture, and it must clear the size left by the last
    // rotation.
    s.apply("video-out-params", QVariant());
    EXPECT_FALSE(s.videoSize);
}

TEST(MpvEngineState, PauseCountsOnlyAfterPlayWasRequested) {
    MpvEngineState s;
    s.apply("pause", false);
    EXPECT_FALSE(s.playing);
    s.playRequested = true;
    // The same value as before is applied again and now counts, because playRequested is read at
    // the moment the change arrives.
    s.apply("pause", false);
    EXPECT_TRUE(s.playing);
    s.apply("pause", true);
    EXPECT_FALSE(s.playing);
}

TEST(MpvEngineState, BufferingRules) {
    MpvEngineState s;
    s.apply("paused-for-cache", true);
    EXPECT_TRUE(s.buffering);
    s.apply("core-idle", true);
    EXPECT_TRUE(s.buffering);
    s.apply("core-idle", false);
    EXPECT_FALSE(s.buffering);
    // Set by hand, so that the clearing by paused-for-cache is checked apart from the clearing by
    // core-idle above.
    s.buffering = true;
    s.apply("paused-for-cache", false);
    EXPECT_FALSE(s.buffering);
}

TEST(MpvEngineState, TrackListSplitsByTypeAfterTheAutomaticEntries) {
    MpvEngineState s;
    EXPECT_TRUE(s.apply("track-list", QVariantList{
                                          QVariantMap{{"id", 1}, {"type", "video"}},
                                          QVariantMap{{"id", 1}, {"type", "audio"}, {"lang", "eng"}, {"title", "Main"}},
                                          QVariantMap{{"id", 2}, {"type", "audio"}, {"lang", "ger"}},
                                          QVariantMap{{"id", 1}, {"type", "sub"}, {"title", "English Forced"}},
                                      }));
    // Two automatic entries, "auto" and "no", come before the real tracks, so two audio tracks
    // give 4 entries, and one subtitle or video track gives 3. Real tracks start at index 2. Ids
    // are unique only within a type: here 1 is a video, an audio and a subtitle track.
    ASSERT_EQ(s.audioTracks.size(), 4);
    EXPECT_EQ(s.audioTracks[0].id, "auto");
    EXPECT_EQ(s.audioTracks[1].id, "no");
    EXPECT_EQ(s.audioTracks[2], (MpvTrackEntry{"1", QStringLiteral("Main"), QStringLiteral("eng")}));
    EXPECT_EQ(s.audioTracks[3], (MpvTrackEntry{"2", std::nullopt, QStringLiteral("ger")}));
    ASSERT_EQ(s.subtitleTracks.size(), 3);
    EXPECT_EQ(s.subtitleTracks[2].title, QStringLiteral("English Forced"));
    EXPECT_EQ(s.videoTracks.size(), 3);
}

TEST(MpvEngineState, EndOfStreamAndStopReset) {
    MpvEngineState s;
    s.playing = s.buffering = true;
    s.apply("track-list", QVariantList{QVariantMap{{"id", 1}, {"type", "audio"}}});
    s.selectedAudio = "1";
    s.apply("volume", 40.0);
    s.apply("time-pos", 3.5);
    // The end of the stream drops the track list and the choice made from it, so the selection "1"
    // goes back to "auto".
    s.apply("eof-reached", true);
    EXPECT_TRUE(s.completed);
    EXPECT_FALSE(s.playing);
    EXPECT_FALSE(s.buffering);
    EXPECT_EQ(s.audioTracks, MpvEngineState::automaticTracks());
    EXPECT_EQ(s.selectedAudio, "auto");
    s.reset();
    EXPECT_FALSE(s.completed);
    EXPECT_EQ(s.position, 0);
    // The volume outlives both the end of the stream and the reset, while the position goes from
    // 3.5 back to 0.
    EXPECT_EQ(s.volume, 40.0);
}
