// The controls overlay and what it shows of the media, without a window.
#include "player/overlay/playbacktime.h"
#include "player/overlay/playercontrolsoverlayviewmodel.h"
#include "tests/player/fakeplayercontroller.h"
#include "tests/testsupport.h"
#include "ui/l10n/apptexts.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace vireo;
using namespace vireo::test;
using namespace std::chrono_literals;

namespace {
// Stands in for the real window and keeps a list of requests, so that a test can tell a repeated
// or needless request from none, which the final state alone would not show.
class FakeWindow final : public PlayerWindow {
public:
    bool isFullScreen() const override { return fullScreen; }
    void setFullScreen(bool on) override {
        fullScreen = on;
        requests.append(on);
    }
    void refreshLayout() override { ++refreshes; }
    bool fullScreen = false;
    QList<bool> requests;
    int refreshes = 0;
};

// A channel with nothing but a name, and so without a current program.
Channel channel(QString name) {
    Channel c;
    c.name = std::move(name);
    return c;
}

PlayerTrack track(QString id, QString name, bool active = false) { return PlayerTrack{id, name, false, active, std::nullopt}; }

// The overlay is declared last and so destroyed first, while the player, media and clock it was
// given still exist. Time moves only when a test advances the clock.
class ControlsOverlay : public ::testing::Test {
protected:
    void SetUp() override {
        overlay = std::make_unique<PlayerControlsOverlayViewModel>(&player, &media, clock);
        overlay->setPlayerWindow(window);
    }

    AppTexts texts{QStringList{QStringLiteral("en")}};
    TestClock clock;
    FakePlayerController player;
    LiveChannelMedia media{channel(QStringLiteral("One"))};
    // Shared, so the test can still read the requests after the overlay has gone.
    std::shared_ptr<FakeWindow> window = std::make_shared<FakeWindow>();
    std::unique_ptr<PlayerControlsOverlayViewModel> overlay;
};
} // namespace

// Fractions of a second are cut off (1999 ms is 00:01) and negative times count as zero. Hours
// appear from one hour on and may take three digits: 3723 s is 1 h, 2 min and 3 s, or 01:02:03.
TEST(ControlsOverlayTimes, FormatsPlaybackTimes) {
    const std::pair<Micros, const char*> cases[] = {
        {0s, "00:00"},          {45s, "00:45"},           {75s, "01:15"},   {3723s, "01:02:03"},
        {90min, "01:30:00"},    {100h + 5s, "100:00:05"}, {1999ms, "00:01"}, {-3s, "00:00"},
    };
    for (const auto& [time, text] : cases) EXPECT_EQ(formatPlaybackTime(time), QString::fromLatin1(text)) << time.count();
}

// The share is kept between 0 and 1, and a zero duration must not divide: it gives 0 at position 0
// and 1 beyond it. 45 s of 90 min is 45 / 5400, while 500 µs is cut to 0 ms and gives exactly 0.
TEST(ControlsOverlayTimes, SliderFollowsThePosition) {
    struct Case { Micros position, duration; double value; };
    const Case cases[] = {
        {45s, 90min, 45.0 / 5400.0}, {0s, 0s, 0.0},  {5s, 0s, 1.0},     // a live stream passes its end at once
        {2h, 2h, 1.0},               {3h, 2h, 1.0},  {-1s, 2h, 0.0},
        {500us, 2h, 0.0},                            // whole milliseconds only
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(playbackProgress(c.position, c.duration), c.value) << c.position.count() << " of " << c.duration.count();
}

// Each move restarts the two seconds. The second comes at 1.5 s, so the hide falls at 3.5 s; had
// the first timer kept running, the controls would go at 2 s.
TEST_F(ControlsOverlay, HidesTwoSecondsAfterTheLastMouseMove) {
    EXPECT_TRUE(overlay->showControls());
    overlay->start();
    EXPECT_FALSE(overlay->showControls()) << "hidden from the first frame on";

    overlay->mouseMoved();
    EXPECT_TRUE(overlay->showControls());
    clock.advance(1500ms);
    overlay->mouseMoved();
    clock.advance(1999ms);
    EXPECT_TRUE(overlay->showControls()) << "still shown at 3.499 s";
    clock.advance(1ms);
    EXPECT_FALSE(overlay->showControls()) << "hidden at 3.5 s";
}

// Ten seconds is well past the delay used for mouse moves, so controls that still show mean that
// no hide was due.
TEST_F(ControlsOverlay, TapTogglesWithoutSchedulingAHide) {
    overlay->start();
    overlay->tapped();
    EXPECT_TRUE(overlay->showControls());
    clock.advance(10s);
    EXPECT_TRUE(overlay->showControls()) << "a tap schedules no hide";
    overlay->tapped();
    EXPECT_FALSE(overlay->showControls());
    // Also rules out a timer that is waiting but has not fired yet.
    EXPECT_EQ(clock.pendingTimers(), 0);
}

// keyPressed() tells whether the overlay used the key: true for the player keys and Escape, false
// for A, which must not reach the player.
TEST_F(ControlsOverlay, KeysDriveThePlayerAndEscapeOnlyEntersFullScreen) {
    overlay->start();
    EXPECT_TRUE(overlay->keyPressed(Qt::Key_Space));
    EXPECT_TRUE(overlay->keyPressed(Qt::Key_Left));
    EXPECT_TRUE(overlay->keyPressed(Qt::Key_Right));
    EXPECT_TRUE(overlay->keyPressed(Qt::Key_Right)); // a held key repeats
    EXPECT_FALSE(overlay->keyPressed(Qt::Key_A));
    EXPECT_EQ(player.calls, QStringList({"playOrPause", "fastRewind", "fastForward", "fastForward"}));

    QSignalSpy fullScreen(overlay.get(), &PlayerControlsOverlayViewModel::isFullScreenChanged);
    EXPECT_TRUE(overlay->keyPressed(Qt::Key_Escape));
    EXPECT_TRUE(window->fullScreen);
    EXPECT_TRUE(overlay->isFullScreen());
    // Still reported as used, but no request reaches the window: the list below keeps its single
    // entry and the change signal its count of one.
    EXPECT_TRUE(overlay->keyPressed(Qt::Key_Escape));
    EXPECT_TRUE(window->fullScreen) << "a second Escape leaves the window in full screen";
    EXPECT_EQ(window->requests, QList<bool>{true});
    EXPECT_EQ(fullScreen.count(), 1);

    // A double tap switches in both directions, so it is the way back out here. The two layout
    // refreshes are one for entering and one for leaving; the second Escape adds none.
    overlay->doubleTapped();
    EXPECT_FALSE(window->fullScreen);
    EXPECT_FALSE(overlay->isFullScreen());
    EXPECT_EQ(window->refreshes, 2) << "every switch lays the window out again";
}

// The window may be in full screen before the overlay starts. Without reading that, the first
// toggle would ask for full screen again instead of leaving it.
TEST_F(ControlsOverlay, StartReadsTheWindowsFullScreenState) {
    window->fullScreen = true;
    overlay->start();
    EXPECT_TRUE(overlay->isFullScreen());
    overlay->toggleFullScreen();
    EXPECT_FALSE(window->fullScreen);
}

// Moves change only the drag value; the seek waits for the release. A quarter of two hours is 30
// min.
TEST_F(ControlsOverlay, DraggingTheSliderSeeksToItsShareOfTheDuration) {
    player.push(playingState(10min, 2h));
    QSignalSpy seeking(&media, &PlayerMedia::isSeekingChanged), dragged(&media, &PlayerMedia::dragValueChanged);
    overlay->sliderPressed();
    EXPECT_TRUE(media.isSeeking()) << "the middle and title rows fade out";
    overlay->sliderMoved(0.1);
    overlay->sliderMoved(0.25);
    EXPECT_DOUBLE_EQ(overlay->sliderValue(), 0.25) << "the slider shows the drag, not the position";
    // Playback goes on during the drag. Position 11 min would put the slider near 0.09, but the
    // drag value wins.
    player.push(playingState(11min, 2h));
    EXPECT_DOUBLE_EQ(overlay->sliderValue(), 0.25);
    overlay->sliderReleased(0.25);
    EXPECT_FALSE(media.isSeeking()) << "and fade back in";
    EXPECT_EQ(player.seeks, QList<Micros>{30min});
    // The spies count changes, not calls: the release at 0.25 repeats the last value and adds no
    // third drag change.
    EXPECT_EQ(seeking.count(), 2); // start, end
    EXPECT_EQ(dragged.count(), 2); // two values

    // The first release ended the drag, so this one finds none; otherwise it would seek to 1 h.
    overlay->sliderReleased(0.5);
    EXPECT_EQ(player.seeks.size(), 1) << "a release without a drag seeks nowhere";
}

// A live stream reports a duration of zero. Its slider is full as soon as the position passes
// zero, and any share of that duration is zero, so 0.4 seeks to 0 s.
TEST_F(ControlsOverlay, LiveSliderSitsAtItsEndAndSeeksToZero) {
    player.push(playingState(5s, 0s));
    EXPECT_DOUBLE_EQ(overlay->sliderValue(), 1.0);
    EXPECT_EQ(overlay->positionText(), "00:05");
    EXPECT_EQ(overlay->durationText(), "00:00");
    overlay->sliderPressed();
    overlay->sliderMoved(0.4);
    overlay->sliderReleased(0.4);
    EXPECT_EQ(player.seeks, QList<Micros>{0s});
}

TEST_F(ControlsOverlay, MuteSetsSilenceThenFullVolume) {
    auto state = playingState(1s, 1min);
    state.volume = 0.4;
    player.push(state);
    EXPECT_FALSE(overlay->isMuted());
    overlay->toggleMute();
    state.volume = 0.0;
    player.push(state);
    EXPECT_TRUE(overlay->isMuted());
    overlay->toggleMute();
    EXPECT_EQ(player.volumes, (QList<double>{0.0, 1.0})) << "the earlier 0.4 is not restored";
}

// A label is the track's name with a capital first letter, except that the track with id "no"
// reads "Disabled". Later states change the rows in place, without a model reset.
TEST_F(ControlsOverlay, TrackMenusLabelTheTracksAndFollowTheStateInPlace) {
    auto state = playingState(1s, 1min);
    state.subtitleTracks = {track("auto", "track auto", true), track("no", "track no"), track("2", "track 2")};
    state.audioTracks = {track("auto", "Track auto", true), track("1", "english")};
    player.push(state);
    auto* subtitles = overlay->subtitleTracks();
    ASSERT_EQ(subtitles->rowCount(), 3);
    EXPECT_EQ(subtitles->label(0), "Track auto");
    EXPECT_EQ(subtitles->label(1), "Disabled");
    EXPECT_EQ(subtitles->label(2), "Track 2");
    EXPECT_EQ(overlay->audioTracks()->label(1), "English");
    // An empty name has no first letter to raise and must come through as an empty label.
    EXPECT_EQ(trackMenuLabel(track("3", ""), "Disabled"), "");
    auto active = [&](int row) { return subtitles->data(subtitles->index(row), PlayerTrackListModel::IsActiveRole).toBool(); };
    EXPECT_TRUE(active(0));
    EXPECT_FALSE(active(2));

    // Attached after the first push, so the filling of the list is not counted.
    QSignalSpy reset(subtitles, &QAbstractItemModel::modelReset);
    QSignalSpy changed(subtitles, &QAbstractItemModel::dataChanged);
    QSignalSpy removed(subtitles, &QAbstractItemModel::rowsRemoved);
    state.subtitleTracks = {track("auto", "track auto"), track("no", "track no"), track("2", "track 2", true)};
    player.push(state);
    EXPECT_EQ(reset.count(), 0);
    // The active mark moves from row 0 to row 2. Both changes go out as one range, which also
    // covers the unchanged row 1.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 0);
    EXPECT_EQ(changed[0][1].value<QModelIndex>().row(), 2);
    EXPECT_TRUE(active(2));
    state.subtitleTracks = {track("auto", "track auto"), track("no", "track no")};
    player.push(state);
    EXPECT_EQ(removed.count(), 1);

    overlay->chooseSubtitleTrack(1);
    overlay->chooseAudioTrack(1);
    // There are just two audio tracks, so row 7 is ignored; an extra call would push one of the
    // expected two out of the tail compared below.
    overlay->chooseAudioTrack(7);
    EXPECT_EQ(player.calls.mid(player.calls.size() - 2), QStringList({"setSubtitleTrack", "setAudioTrack"}));
    // The player gets the track as it reported it, with the name "english" and not the label
    // "English".
    EXPECT_EQ(player.chosenTracks, (QList<PlayerTrack>{track("no", "track no"), track("1", "english")}));
}

// The pending hide is due after 2 s, so 5 s would show it if dispose() had left it active.
TEST_F(ControlsOverlay, DisposeLeavesFullScreenAndDropsThePendingHide) {
    overlay->start();
    overlay->mouseMoved();
    overlay->dispose();
    clock.advance(5s);
    EXPECT_TRUE(overlay->showControls()) << "a hide after dispose changes nothing";
    EXPECT_EQ(window->requests, QList<bool>{false}) << "full screen is left whether it was on or not";
    // Destroying an overlay that is already disposed must not send the window a second request.
    overlay.reset();
    EXPECT_EQ(window->requests, QList<bool>{false}) << "disposed once";
}

// Covers what each kind of media shows: the current program for a live channel, the season and
// episode for a series, and no second line for a film or a channel without a program.
TEST(ControlsOverlayMedia, TitlesAndSecondLines) {
    AppTexts texts{QStringList{QStringLiteral("en")}};
    Channel one = channel(QStringLiteral("One"));
    EXPECT_EQ(LiveChannelMedia(one).secondLine(), std::nullopt);
    one.currentProgram = EpgProgram{QStringLiteral("one.de"), QStringLiteral("News")};
    LiveChannelMedia live(one);
    EXPECT_EQ(live.title(), "One");
    EXPECT_EQ(live.secondLineText(), "News");
    EXPECT_FALSE(live.hasEpisode());

    EXPECT_EQ(CatchUpMedia(one, EpgProgram{QStringLiteral("one.de"), QStringLiteral("News")}).title(), "One -  News");

    Movie movie;
    movie.name = ContentName{QStringLiteral("The.Film.2020.1080p"), QStringLiteral("The Film")};
    VodMedia film(movie, std::nullopt);
    EXPECT_EQ(film.title(), "The Film");
    EXPECT_EQ(film.secondLine(), std::nullopt);
    // A title that is set but empty is treated like a missing one.
    movie.name.title = QString();
    EXPECT_EQ(VodMedia(movie, std::nullopt).title(), "The.Film.2020.1080p") << "an empty title falls back to the raw name";

    Series series;
    series.name = ContentName{QStringLiteral("Show"), std::nullopt};
    Episode third;
    third.season = 2;
    third.num = 3;
    VodMedia episode(series, third);
    EXPECT_TRUE(episode.hasEpisode());
    EXPECT_EQ(episode.secondLineText(), "Season 2 Episode 3");
    // Replacing the episode must announce the change, and the second line is then read from the
    // new episode.
    QSignalSpy changed(&episode, &PlayerMedia::contentChanged);
    third.num = 4;
    episode.setEpisode(third);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(episode.secondLineText(), "Season 2 Episode 4");
}

// The button needs both a medium with an episode and a next episode reported as available.
// playNextEpisode() checks as well, so calling it too early does not run the action.
TEST_F(ControlsOverlay, NextEpisodeButtonNeedsAnEpisodeAndANextOne) {
    Series series;
    Episode third;
    third.num = 3;
    VodMedia episode(series, third);
    // A second overlay beside the fixture's, on the same player but with episode media. It is
    // declared after the episode it points to and so goes first.
    PlayerControlsOverlayViewModel vod(&player, &episode, clock);
    int played = 0;
    vod.setNextEpisodeAction([&] { ++played; });
    EXPECT_FALSE(vod.showNextEpisode());
    vod.playNextEpisode();
    EXPECT_EQ(played, 0);
    vod.setNextEpisodeAvailable(true);
    EXPECT_TRUE(vod.showNextEpisode());
    vod.playNextEpisode();
    EXPECT_EQ(played, 1);

    overlay->setNextEpisodeAvailable(true);
    EXPECT_FALSE(overlay->showNextEpisode()) << "a live channel has no episodes";
}
