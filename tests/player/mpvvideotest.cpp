// Renders the libmpv player into a real window (needs a display with OpenGL).
#include "tests/player/playerfixture.h"
#include "player/mpv/mpvvideoitem.h"
#include "player/mpv/mpvvideooutput.h"

#include <QQuickWindow>

using namespace vireo;
using namespace vireo::test;
using namespace std::chrono_literals;

namespace {
bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 48 && std::abs(a.green() - b.green()) < 48 && std::abs(a.blue() - b.blue()) < 48;
}

// The upper two thirds of SMPTE bars: grey, yellow, cyan, green, magenta, red, blue (75 %).
const QColor kBars[] = {{191, 191, 191}, {191, 191, 0}, {0, 191, 191}, {0, 191, 0}, {191, 0, 191}, {191, 0, 0}, {0, 0, 191}};

// Whether the area of the shot shows the bars across its width, at 30 % of its height.
bool showsBars(const QImage& shot, QRect area) {
    if (shot.isNull()) return false;
    for (int i = 0; i < 7; ++i) {
        const QColor c = shot.pixelColor(area.x() + int((i + 0.5) * area.width() / 7), area.y() + int(area.height() * 0.3));
        if (!near(c, kBars[i])) return false;
    }
    return true;
}
} // namespace

class MpvVideo : public MpvPlayerFixture {
protected:
    void SetUp() override {
        MpvEngineOptions options;
        options.extraProperties = {{"ao", "null"}};
        SetUpWith(options);
    }
};

TEST_F(MpvVideo, WindowShowsTheTestPattern) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QQuickWindow window;
    window.resize(320, 240);
    auto* item = new MpvVideoItem(window.contentItem());
    item->setSize(QSizeF(320, 240));
    item->setPlayer(player.get());
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.isExposed(); }));
    ASSERT_TRUE(waitUntil([&] { return player->engine().videoOutput()->isAttached(); })) << "no render context";

    QSignalSpy pictures(player.get(), &MpvPlayerController::firstPictureRendered);
    ASSERT_TRUE(await(player->setMediaSource(0us, served(TestMedia::hls()))));
    ASSERT_TRUE(waitUntil([&] { return pictures.count() > 0; }));
    ASSERT_TRUE(until([](const auto& s) { return s.position > 500ms; }));

    QImage shot;
    const bool matches = waitUntil([&] {
        shot = window.grabWindow();
        return showsBars(shot, shot.rect());
    }, 5s);
    if (!matches) shot.save(QDir::temp().filePath("vireo-mpv-video.png"));
    EXPECT_TRUE(matches) << "the window does not show the bars (saved vireo-mpv-video.png)";

    // The picture is not upside down: the bottom band is not the top one.
    EXPECT_FALSE(near(shot.pixelColor(shot.width() / 14, int(shot.height() * 0.9)), kBars[0]));
}

// The items of one window share the picture: a second item shows it at once, and when the first
// goes the engine keeps its video output (nothing is detached), the picture goes on moving and the
// stream is not opened again.
TEST_F(MpvVideo, ItemsOfOneWindowShareThePictureAndItOutlivesTheFirst) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QQuickWindow window;
    window.resize(640, 240);
    auto* first = new MpvVideoItem(window.contentItem());
    first->setSize(QSizeF(320, 240));
    first->setPlayer(player.get());
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.isExposed(); }));
    ASSERT_TRUE(waitUntil([&] { return player->engine().videoOutput()->isAttached(); })) << "no render context";
    ASSERT_TRUE(await(player->setMediaSource(0us, served(TestMedia::longTs()))));
    ASSERT_TRUE(until([](const auto& s) { return s.isPlaying && s.position > 300ms; }));
    const QRect left(0, 0, 320, 240), right(320, 0, 320, 240);
    QImage shot;
    ASSERT_TRUE(waitUntil([&] { return showsBars(shot = window.grabWindow(), left); }, 5s));

    QSignalSpy attached(player->engine().videoOutput().get(), &MpvVideoOutput::attachedChanged);
    auto* second = new MpvVideoItem(window.contentItem());
    second->setX(320);
    second->setSize(QSizeF(320, 240));
    second->setPlayer(player.get());
    window.update();
    ASSERT_TRUE(waitUntil([&] { return showsBars(shot = window.grabWindow(), right); }, 10s))
        << "the second item does not show the picture beside the first";
    EXPECT_TRUE(showsBars(shot, left));

    delete first;
    window.update();
    QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
    ASSERT_TRUE(swapped.wait(10000));
    const bool moved = waitUntil([&] { return showsBars(shot = window.grabWindow(), right); }, 10s);
    if (!moved) shot.save(QDir::temp().filePath("vireo-mpv-handover.png"));
    EXPECT_TRUE(moved) << "the second item does not show the bars (saved vireo-mpv-handover.png)";
    EXPECT_TRUE(attached.isEmpty()) << "the engine lost its video output when the first item went";
    EXPECT_TRUE(player->engine().videoOutput()->isAttached());
    const auto at = player->state().position;
    EXPECT_TRUE(until([at](const auto& s) { return s.isPlaying && s.position > at + 500ms; })) << "playback stopped";
    delete second;
}
