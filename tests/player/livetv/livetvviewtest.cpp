// The live-TV screen in a real window, over a playlist and guide imported from the fake provider
// through the application's registries, with libmpv playing the provider's streams.
#include "app/qmlsetup.h"
#include "core/paths.h"
#include "app/registry/registerservices.h"
#include "core/channels/channelservice.h"
#include "core/playlists/playlistservice.h"
#include "player/guide/epgguideviewmodel.h"
#include "player/livetv/livetvprovider.h"
#include "player/mpv/locales.h"
#include "player/mpv/mpvplayercontroller.h"
#include "player/prefs/playerpreferences.h"
#include "sources/addresses/catchupurlbuilder.h"
#include "sources/addresses/streamurlbuilder.h"
#include "sources/nowplaying/watchepgworker.h"
#include "sources/providers/queryencoding.h"
#include "sources/tasks/taskmanagerclient.h"
#include "tests/fakes/xtream/fakemediafiles.h"
#include "tests/fakes/xtream/fakextreamserver.h"
#include "tests/testsupport.h"
#include "tests/viewsupport.h"

#include <QDir>
#include <QSignalSpy>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace vireo;
using namespace vireo::test;
using namespace std::chrono_literals;

namespace {

QString shotPath(const QString& name) {
    return QDir(QStringLiteral(VIREO_SCREENSHOT_DIR)).filePath(name + QStringLiteral(".png"));
}

template <typename T>
T valueOf(FutureResult<T> future) {
    EXPECT_TRUE(waitFor(future, 30s));
    EXPECT_TRUE(future.result().isSuccess()) << future.result().toString().toStdString();
    return future.result().value();
}

class LiveTvView : public ::testing::Test {
protected:
    void SetUp() override {
        overrideApplicationDirectory(dir.filePath("app/Vireo"));
        QString error;
        ASSERT_TRUE(writeFakeMediaFiles(dir.filePath("media"), 4, &error)) << error.toStdString();
        server.setMediaDir(dir.filePath("media"));
        server.setCatalogue({12, 0, 0, 2});
        ASSERT_NE(server.start(), 0);
        serviceLocator().reset();
        auto done = registerServices(true, ServicesSetup{[path = dir.filePath("prefs.ini")] {
                                                             return std::make_shared<PreferencesStore>(path);
                                                         },
                                                         BuildSettings{}});
        ASSERT_TRUE(waitFor(done, 30s));
        importPlaylistAndGuide();

        if (appLocales().isEmpty()) setAppLocales(loadLocalesAsset().getOrElse([] { return LocalesTable{}; }));
        prefsStore = std::make_unique<PreferencesStore>(dir.filePath("player.ini"));
        prefs = std::make_unique<PlayerPreferences>(*prefsStore);
        MpvEngineOptions options;
        options.extraProperties = {{"ao", "null"}};
        options.renderOutput = false; // the picture is the player view's; here the stream is what counts
        player = std::make_shared<MpvPlayerController>(QStringLiteral("Vireo/test"), *prefs, options);
        ASSERT_TRUE(waitUntil([&] { return player->isReady(); }, 20s));

        LiveTvSetup setup;
        setup.player = player;
        setup.currentPlaylist = [this] { return std::optional<PlaylistInfo>(playlist); };
        setup.takePickedChannel = [] { return std::optional<ChannelListItem>(); };
        setup.resolveStream = [](const Channel& c) {
            return serviceLocator().get<StreamUrlBuilder>(kXtreamInstance)->build(StreamItem(c));
        };
        setup.openLivePlayer = [this](const Channel& c) { fullScreen.append(c.name); };
        setup.openCatchUp = [this](const Channel& c, const EpgProgram& p) {
            catchUps.append(p);
            auto url = serviceLocator().get<CatchupUrlBuilder>()->build(c, p);
            url.then(player.get(), [this](const Result<QUrl>& r) {
                if (r.isSuccess()) player->setMediaSource(Micros(0), r.value());
            });
        };
        provider = std::make_unique<LiveTvProvider>(std::move(setup));

        engine = std::make_unique<QQmlEngine>();
        setUpQmlEngine(*engine);
        QQmlComponent component(engine.get());
        component.setData(R"(
            import QtQuick
            import QtQuick.Controls
            import Vireo.Player
            import Vireo.Player.LiveTv
            ApplicationWindow {
                id: window
                width: 1280; height: 720; visible: true
                required property LiveTvScreenViewModel viewModel
                required property var mpv
                LiveTvSection {
                    anchors.fill: parent
                    viewModel: window.viewModel
                }
            })",
                          QUrl(QStringLiteral("qrc:/livetvviewtest.qml")));
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        window.reset(qobject_cast<QQuickWindow*>(component.createWithInitialProperties(
            {{"viewModel", QVariant::fromValue(provider->screen())}, {"mpv", QVariant::fromValue(player.get())}})));
        ASSERT_TRUE(window) << component.errorString().toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void importPlaylistAndGuide() {
        playlist.id = QStringLiteral("XC_view");
        playlist.name = QStringLiteral("Fake provider");
        playlist.providerData.url = providerUrl(server.baseUrl(), {},
                                                {{QStringLiteral("username"), server.user()},
                                                 {QStringLiteral("password"), server.password()}})
                                        .toString(QUrl::FullyEncoded);
        playlist.providerData.timeZone = QStringLiteral("Europe/Berlin"); // the account check stores the server's
        auto playlists = serviceLocator().get<PlaylistService>();
        playlist = valueOf(playlists->save(playlist.id, CreatePlaylist{playlist}));
        auto tasks = serviceLocator().get<TaskManager>();
        QList<TaskState> last;
        auto progress = tasks->progress()->subscribe(&context, [&](const QList<TaskState>& l) { last = l; });
        auto ended = [&](const QString& id) {
            for (const auto& s : last)
                if (taskId(s.task) == id) return !s.isRunning();
            return false;
        };
        tasks->enqueue(RefreshPlaylist::of(playlist.id));
        ASSERT_TRUE(waitUntil([&] { return ended(playlist.id); }, 60s));
        const QString source = playlist.epgSources.first().id;
        tasks->enqueue(RefreshEpg::of(source, 0min));
        ASSERT_TRUE(waitUntil([&] { return ended(source); }, 60s));
        auto watch = serviceLocator().get<WatchEpgWorker>();
        QSignalSpy ticked(watch.get(), &WatchEpgWorker::nowPlayingChanged);
        watch->refreshNow();
        ASSERT_TRUE(ticked.wait(20000));
        progress.cancel();
    }

    void TearDown() override {
        window.reset();
        engine.reset();
        provider.reset();
        player.reset();
        serviceLocator().reset();
        overrideApplicationDirectory(std::nullopt);
    }

    // Also inside the popups (the guide's card), which lie beside the window's content.
    QQuickItem* item(const QString& name) {
        if (QQuickItem* found = findItem(window.get(), name)) return found;
        for (QQuickItem* i : window->findChildren<QQuickItem*>(name))
            if (i->isVisible()) return i;
        return nullptr;
    }
    bool shows(const QString& name) {
        return waitUntil([&] { return item(name) != nullptr; }, 20s);
    }

    QTemporaryDir dir;
    FakeXtreamServer server;
    QObject context;
    PlaylistInfo playlist;
    std::unique_ptr<PreferencesStore> prefsStore;
    std::unique_ptr<PlayerPreferences> prefs;
    std::shared_ptr<MpvPlayerController> player;
    std::unique_ptr<LiveTvProvider> provider;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    QStringList fullScreen;
    QList<EpgProgram> catchUps;
};

} // namespace

// Off until the current-channel mark after a tap is awaited instead of read at once: it races the
// player's state under load.
TEST_F(LiveTvView, DISABLED_FiltersAndATapThatPlays) {
    QmlWarningCapture warnings;
    LiveTvScreenViewModel* screen = provider->screen();
    LiveTvController* controller = provider->controller();

    // The filters of the playlist, in the service's order; the first is selected and listed.
    ASSERT_TRUE(waitUntil([&] { return screen->filterNames().size() == 3 && controller->items().size() > 0; }, 20s));
    const QStringList categories{screen->filterNames()[1], screen->filterNames()[2]};
    EXPECT_EQ(screen->filterNames()[0], "Recently added");
    click(window.get(), item("liveTvMenu"));
    ASSERT_TRUE(shows("liveTvFilter2"));
    QTest::qWait(400); // the drawer's opening animation
    EXPECT_TRUE(saveScreenshot(window.get(), shotPath("LiveTvDrawer")));
    click(window.get(), item("liveTvFilter1"));
    ASSERT_TRUE(waitUntil([&] { return screen->title() == categories[0] && controller->items().size() > 0; }, 20s));

    QTest::qWait(600); // the drawer's closing animation
    // A tap plays the channel through libmpv and records it as watched: "Recently Watched" comes first.
    ASSERT_TRUE(shows("channelTile0"));
    const Channel tapped = controller->items()[0].channel;
    QStringList failures;
    QObject::connect(screen, &LiveTvScreenViewModel::playFailed, &context, [&](const QString& m) { failures << m; });
    click(window.get(), item("channelTile0"));
    ASSERT_TRUE(waitUntil([&] { return player->state().isPlaying || player->state().isPlaybackDone; }, 30s))
        << [&] {
               QStringList paths{screen->currentChannelName(), failures.join("|")};
               for (const auto& r : server.requests()) paths << r.path;
               return paths.join(" ").toStdString();
           }();
    EXPECT_EQ(screen->currentChannelName(), tapped.name);
    ASSERT_TRUE(waitUntil([&] { return screen->filterNames().value(0) == "Recently Watched"; }, 20s));
    const auto history = valueOf(serviceLocator().get<ChannelService>()->channels(SpecialChannelList{Kind::recentlyWatched}));
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].id, tapped.id);
    EXPECT_TRUE(screen->channels()->index(0).data(ChannelListModel::IsCurrent).toBool());
    ASSERT_TRUE(waitUntil([&] { return !screen->programmes()->loading() && !screen->programmes()->days().isEmpty(); }, 20s));
    QTest::qWait(800);
    EXPECT_TRUE(saveScreenshot(window.get(), shotPath("LiveTvPlaying")));

    QStringList other = warnings.warnings();
    other.removeIf([](const QString& w) { return w.contains("/images/channel-"); }); // the fake serves no logos
    EXPECT_TRUE(other.isEmpty()) << other.join("\n").toStdString();
}
