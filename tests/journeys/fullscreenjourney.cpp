// A playing channel opened full screen and closed again: the page shows the channel that plays on,
// and the small player still shows it afterwards; nothing is started or stopped on the way.
#include "player/controller/playercontroller.h"
#include "tests/journeys/journey.h"

#include <QTest>
#include <gtest/gtest.h>

namespace vireo::test {
namespace {

using namespace std::chrono_literals;

using FullScreen = Journey;

TEST_F(FullScreen, TheExpandButtonShowsThePlayingChannelLargeAndBackTheSmallPlayerStillPlaysIt) {
    ASSERT_TRUE(open());
    ASSERT_NO_FATAL_FAILURE(addXtreamPlaylist());
    ASSERT_NO_FATAL_FAILURE(openLiveTv());
    QQuickItem* tile = channelTile(1);
    ASSERT_TRUE(tile);
    const QString name = tile->property("name").toString();
    ASSERT_NO_FATAL_FAILURE(click(tile));
    ASSERT_TRUE(plays(name));
    QQuickItem* area = find("liveTvPlayerArea");
    ASSERT_TRUE(waitUntil([&] { return litShare(area) > 0.3; }, 20s)) << "the small player stays dark";
    ASSERT_NO_FATAL_FAILURE(shoot("small-player"));
    auto streams = [&] {
        int n = 0;
        for (const RecordedRequest& r : fakes->xtream.requests()) n += r.path.startsWith(QLatin1String("/live/"));
        return n;
    };
    const int opened = streams();

    // The page shows the same channel playing on.
    ASSERT_NO_FATAL_FAILURE(click("liveTvFullScreen"));
    QQuickItem* page = waitFor("livePlayerPage");
    ASSERT_TRUE(page) << "the expand button opened no page";
    ASSERT_NO_FATAL_FAILURE(settle());
    QQuickItem* picture = find("pictureBox", page);
    ASSERT_TRUE(picture);
    ASSERT_TRUE(waitUntil([&] { return litShare(picture) > 0.3; }, 20s)) << "the full-screen page is black";
    EXPECT_TRUE(player()->state().isPlaying);
    QTest::mouseMove(window, centre(page));
    QQuickItem* playPause = waitFor("playPauseButton");
    ASSERT_TRUE(playPause) << "the page's controls do not show";
    EXPECT_EQ(playPause->property("iconName").toString(), QStringLiteral("pause")) << "the page shows the channel as not playing";
    ASSERT_NO_FATAL_FAILURE(shoot("full-screen"));

    // Back: the small player shows the channel still playing.
    ASSERT_NO_FATAL_FAILURE(click("closeButton"));
    ASSERT_TRUE(waitGone("livePlayerPage")) << "the close button left the page open";
    ASSERT_NO_FATAL_FAILURE(settle());
    area = find("liveTvPlayerArea");
    ASSERT_TRUE(area);
    ASSERT_TRUE(waitUntil([&] { return litShare(area) > 0.3; }, 20s)) << "the small player stays black";
    EXPECT_TRUE(player()->state().isPlaying);
    EXPECT_EQ(streams(), opened) << "the page started or restarted the stream";
    EXPECT_TRUE(channelTile(1)->property("isCurrent").toBool());
    ASSERT_NO_FATAL_FAILURE(shoot("small-player-after"));
}

} // namespace
} // namespace vireo::test
