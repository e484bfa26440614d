// Time from setMediaSource to the first picture of a local HLS channel, and of a switch from one
// channel to another, against the raw cost of the same open in a bare engine.
// With a display (run under xvfb-run) the pictures are rendered into a window; without one the
// engine decodes them without drawing. With a display it also times the player pages: from
// pushing the movie page to its first picture, and a channel switch under the live page.
// --quick: 5 runs instead of 20.
#include "app/qmlsetup.h"
#include "core/prefs/preferencesstore.h"
#include "player/pages/liveplayerpageviewmodel.h"
#include "player/pages/vodplayerpageviewmodel.h"
#include "player/mpv/mpvplayercontroller.h"
#include "player/mpv/mpvvideoitem.h"
#include "player/prefs/playerpreferences.h"
#include "tests/fakes/media/mediafileserver.h"
#include "tests/fakes/media/testmedia.h"
#include "tests/player/fakevodservices.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <mpv/client.h>

using namespace vireo;
using namespace vireo::test;

namespace {
// Runs the event loop on this thread until done holds or the time is up. processEvents returns at
// once when nothing is pending, so this polls instead of sleeping and adds little delay to the
// measured times. A condition that already holds returns true without handling events.
bool spinUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// For 20 runs the two middle values are averaged: 1, 2, 3, 10 gives 2.5. An empty list gives 0,
// which cannot be taken for a real time.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : (v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2);
}

// A bare, warm engine: load the address paused and wait for the decoded first picture.
class RawEngine {
public:
    // idle keeps the engine running with no file loaded, so one handle serves each open; pause
    // still lets it decode the first picture. Both outputs are null, so no window or sound device
    // adds to the time. The property observed here is what openMs waits for.
    RawEngine() : m_handle(mpv_create()) {
        for (auto [name, value] : {std::pair{"vo", "null"}, {"ao", "null"}, {"idle", "yes"}, {"pause", "yes"}})
            mpv_set_option_string(m_handle, name, value);
        mpv_initialize(m_handle);
        mpv_observe_property(m_handle, 0, "video-out-params", MPV_FORMAT_NODE);
    }
    ~RawEngine() { mpv_terminate_destroy(m_handle); }

    double openMs(const QByteArray& url) {
        const char* stop[] = {"stop", nullptr};
        // Ends the previous stream and empties the event queue, so that a property change left
        // from the last open is not taken for the new picture.
        mpv_command(m_handle, stop);
        while (mpv_wait_event(m_handle, 0)->event_id != MPV_EVENT_NONE) {
        }
        QElapsedTimer clock;
        clock.start();
        const char* cmd[] = {"loadfile", url.constData(), nullptr};
        mpv_command(m_handle, cmd);
        while (clock.elapsed() < 10000) {
            // Waits a second at most, so that the ten-second limit is checked even when no events
            // come. A wait that runs out yields MPV_EVENT_NONE, which the next line skips.
            mpv_event* e = mpv_wait_event(m_handle, 1);
            if (e->event_id != MPV_EVENT_PROPERTY_CHANGE) continue;
            auto* p = static_cast<mpv_event_property*>(e->data);
            // While there is no picture the property is unavailable and arrives with another
            // format, without a node to read. The first test therefore has to precede the cast.
            if (p->format == MPV_FORMAT_NODE && static_cast<mpv_node*>(p->data)->format == MPV_FORMAT_NODE_MAP)
                return double(clock.nsecsElapsed()) / 1e6;
        }
        return -1;
    }

private:
    mpv_handle* m_handle;
};

// The application's side of the pages: the one player, its preferences, errors to stderr.
class BenchShell final : public PlayerPageShell {
public:
    BenchShell(PlayerController* player, PlayerPreferences& preferences) : m_player(player), m_preferences(preferences) {}
    PlayerController* player() override { return m_player; }
    PlayerPreferences& preferences() override { return m_preferences; }
    void showFailure(const AppError& error) override { std::fprintf(stderr, "page error: %s\n", qPrintable(error.message())); }

private:
    PlayerController* m_player;
    PlayerPreferences& m_preferences;
};

// A window with a navigator that the pages are pushed onto, as the application's root view.
std::unique_ptr<QQuickWindow> navigatorWindow(QQmlEngine& engine) {
    // The engine must outlive the window returned, so main declares it first and it is destroyed
    // last.
    setUpQmlEngine(engine);
    QQmlComponent root(&engine);
    // main calls pushPage and popPage by name, so renaming them here breaks it only at run time.
    // StackView.Immediate leaves out the transition, which could otherwise count towards the
    // page's first picture.
    root.setData(R"(
        import QtQuick
        import QtQuick.Controls
        ApplicationWindow {
            width: 640; height: 360; visible: true
            function pushPage(page, viewModel) { navigator.push(page, {viewModel: viewModel}, StackView.Immediate) }
            function popPage() { navigator.pop(StackView.Immediate) }
            StackView { id: navigator; anchors.fill: parent; initialItem: Item {} }
        })", QUrl());
    auto window = std::unique_ptr<QQuickWindow>(qobject_cast<QQuickWindow*>(root.create()));
    if (!window) std::fprintf(stderr, "%s\n", qPrintable(root.errorString()));
    return window;
}
} // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && QByteArray(argv[1]) == "--quick";
    const int runs = quick ? 5 : 20;
    const bool display = !qEnvironmentVariableIsEmpty("DISPLAY");
    // Qt picks its platform plugin while QGuiApplication is built, so the variable must be set
    // before. The graphics API likewise has to be chosen before the first Quick window.
    if (!display) qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    // QGuiApplication takes the locale from the environment, and libmpv needs a dot as the decimal
    // sign, so this must stand after the application and before the player and the bare engine are
    // created.
    std::setlocale(LC_NUMERIC, "C");

    const QString first = TestMedia::hls();
    const QString second = TestMedia::folder() + "/hls2/index.m3u8";
    QDir().mkpath(QFileInfo(second).absolutePath());
    // Gives the second channel the same content under another address, so both opens cost alike.
    // QFile::copy does not overwrite, so files from an earlier run stay.
    for (const QString& f : QDir(QFileInfo(first).absolutePath()).entryList(QDir::Files))
        QFile::copy(QFileInfo(first).absolutePath() + "/" + f, QFileInfo(second).absolutePath() + "/" + f);
    MediaFileServer server(TestMedia::folder());
    const QUrl channelA = server.url("hls/index.m3u8");
    const QUrl channelB = server.url("hls2/index.m3u8");

    QTemporaryDir dir;
    PreferencesStore store(dir.filePath("prefs.ini"));
    PlayerPreferences prefs(store);
    MpvEngineOptions options;
    options.renderOutput = display;
    options.extraProperties = {{"ao", "null"}};
    MpvPlayerController player("Vireo/bench", prefs, options);
    if (!spinUntil([&] { return player.isReady(); })) return std::fprintf(stderr, "engine not ready\n"), 1;

    auto window = std::make_unique<QQuickWindow>();
    if (display) {
        window->resize(640, 360);
        auto* item = new MpvVideoItem(window->contentItem());
        item->setSize(QSizeF(640, 360));
        item->setPlayer(&player);
        window->show();
        if (!spinUntil([&] { return player.engine().videoOutput()->isAttached(); }))
            return std::fprintf(stderr, "no render context\n"), 1;
    }

    int pictures = 0;
    QObject::connect(&player, &MpvPlayerController::firstPictureRendered, [&] { ++pictures; });
    // Compares the count with its value before the open instead of resetting it, so the page runs
    // below can share the counter. No picture within ten seconds gives -1, which goes into the
    // list as it is.
    auto timeOpen = [&](const QUrl& url) {
        const int before = pictures;
        QElapsedTimer clock;
        clock.start();
        player.setMediaSource(std::chrono::microseconds(0), url);
        if (!spinUntil([&] { return pictures > before; })) return -1.0;
        return double(clock.nsecsElapsed()) / 1e6;
    };

    std::vector<double> firstPicture, switches, raw;
    RawEngine bare;
    for (int i = 0; i < runs; ++i) {
        // Puts the player back to rest so that each first open starts from the same state. The
        // wait is limited to two seconds and its result is not used: the run goes on in either
        // case.
        player.stop();
        spinUntil([&] { return player.state().position.count() == 0; }, 2000);
        firstPicture.push_back(timeOpen(channelA));
        switches.push_back(timeOpen(i % 2 ? channelA : channelB));
        raw.push_back(bare.openMs(channelA.toString().toUtf8()));
    }
    // The pages, in a window of their own with the application's navigator.
    std::vector<double> pageFirstPicture, liveSwitches;
    if (display) {
        // One render context per engine: the bare window's goes first.
        player.stop();
        window.reset();
        spinUntil([&] { return !player.engine().videoOutput()->isAttached(); }, 3000);
        QQmlEngine engine;
        auto pages = navigatorWindow(engine);
        if (!pages || !spinUntil([&] { return pages->isExposed(); })) return std::fprintf(stderr, "no page window\n"), 1;
        BenchShell shell(&player, prefs);
        PlayerPageViewModel::Deps deps;
        deps.shell = &shell;
        auto movies = std::make_shared<test::RecordingMovieService>();
        Movie movie;
        movie.identifier = ContentId{QStringLiteral("XC_bench"), IntExternalId{1}};
        movie.name.raw = QStringLiteral("Bench");
        auto push = [&](const char* page, QObject* model) {
            // QML functions with untyped parameters take QVariant, so both arguments are wrapped
            // to match; other types would not find the method.
            QMetaObject::invokeMethod(pages.get(), "pushPage",
                                      Q_ARG(QVariant, QStringLiteral("qrc:/qt/qml/Vireo/Player/Pages/") + QLatin1String(page)),
                                      Q_ARG(QVariant, QVariant::fromValue(model)));
        };
        auto pop = [&] { QMetaObject::invokeMethod(pages.get(), "popPage"); };
        for (int i = 0; i < runs; ++i) {
            const int before = pictures;
            QElapsedTimer clock;
            // Started before the view model is created, so its construction, loading the page and
            // opening the stream all count. The address comes from a future that is already
            // finished, so no lookup time is added.
            clock.start();
            VodPlayerPageViewModel::VodDeps vod{movies, nullptr, [&](const StreamItem&) {
                                                       return QtFuture::makeReadyFuture(Success(i % 2 ? channelA : channelB));
                                                   }};
            push("VodPlayerPage.qml", new VodPlayerPageViewModel(deps, vod, movie, std::nullopt));
            if (!spinUntil([&] { return pictures > before; })) return std::fprintf(stderr, "no picture on the page\n"), 1;
            pageFirstPicture.push_back(double(clock.nsecsElapsed()) / 1e6);
            pop();
            spinUntil([&] { return player.state().duration.count() == 0; }, 2000);
        }
        // A channel switch while the live page shows the channel large.
        player.setMediaSource(std::chrono::microseconds(0), channelA);
        push("LivePlayerPage.qml", new LivePlayerPageViewModel(deps, Channel{}));
        spinUntil([&] { return pictures > 0; });
        // Channel A was set before the page was pushed, so the first switch goes to B and each
        // later one changes the channel again.
        for (int i = 0; i < runs; ++i) liveSwitches.push_back(timeOpen(i % 2 ? channelA : channelB));
        pop();
    }

    const double fp = median(firstPicture), sw = median(switches), rw = median(raw);
    std::printf("mode: %s\n", display ? "rendered into a window" : "decoded without a window");
    std::printf("runs: %d\n", runs);
    std::printf("first_picture_ms: %.1f\n", fp);
    std::printf("switch_ms: %.1f\n", sw);
    std::printf("raw_open_ms: %.1f\n", rw);
    if (display) {
        std::printf("page_first_picture_ms: %.1f\n", median(pageFirstPicture));
        std::printf("page_target_ms: 400\n");
        std::printf("live_page_switch_ms: %.1f\n", median(liveSwitches));
    }
    std::printf("target_ms: 300\n");
    std::printf("ratio_basis: first_picture_ms / raw_open_ms (a bare warm engine opening the same stream without a window)\n");
    std::printf("ratio: %.2f\n", rw > 0 ? fp / rw : 0.0);
    // Only these two medians decide the exit code; the targets are printed, not compared.
    // Timed-out opens count as -1, so with five runs three of them make the median -1 and the exit
    // code 1, while two still pass.
    return fp > 0 && sw > 0 ? 0 : 1;
}
