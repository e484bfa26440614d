// Renders the libmpv player into a real window (needs a display with OpenGL).
#include "tests/player/playerfixture.h"
#include "player/mpv/mpvvideoitem.h"

#include <QQuickWindow>

using namespace vireo;
using namespace vireo::test;
using namespace std::chrono_literals;

namespace {
bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 48 && std::abs(a.green() - b.green()) < 48 && std::abs(a.blue() - b.blue()) < 48;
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

    // The upper two thirds of SMPTE bars: grey, yellow, cyan, green, magenta, red, blue (75 %).
    const QColor bars[] = {{191, 191, 191}, {191, 191, 0}, {0, 191, 191}, {0, 191, 0},
                           {191, 0, 191}, {191, 0, 0}, {0, 0, 191}};
    QImage shot;
    const bool matches = waitUntil([&] {
        shot = window.grabWindow();
        if (shot.isNull()) return false;
        for (int i = 0; i < 7; ++i) {
            const QColor c = shot.pixelColor(int((i + 0.5) * shot.width() / 7), int(shot.height() * 0.3));
            if (!near(c, bars[i])) return false;
        }
        return true;
    }, 5s);
    if (!matches) shot.save(QDir::temp().filePath("vireo-mpv-video.png"));
    EXPECT_TRUE(matches) << "the window does not show the bars (saved vireo-mpv-video.png)";

    // The picture is not upside down: the bottom band is not the top one.
    EXPECT_FALSE(near(shot.pixelColor(shot.width() / 14, int(shot.height() * 0.9)), bars[0]));
}
