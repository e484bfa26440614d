// The live-TV screen in a real window, over a playlist and guide imported from the fake provider
// through the application's registries, with libmpv playing the provider's streams.
#include "app/home/homeframe.h"
#include "app/qmlsetup.h"
#include "app/registry/registerservices.h"
#include "core/channels/channelservice.h"
#include "core/paths.h"
#include "core/playlists/playlistservice.h"
#include "player/guide/registration.h"
#include "player/livetv/livetvprovider.h"
#include "player/mpv/locales.h"
#include "player/mpv/mpvplayercontroller.h"
#include "player/prefs/playerpreferences.h"
#include "sources/addresses/streamurlbuilder.h"
#include "sources/nowplaying/watchepgworker.h"
#include "sources/providers/queryencoding.h"
#include "sources/tasks/taskmanagerclient.h"
#include "tests/fakes/xtream/fakemediafiles.h"
#include "tests/fakes/xtream/fakextreamserver.h"
#include "tests/testsupport.h"
#include "tests/viewsupport.h"
#include "ui/dialogs/dialoghost.h"
#include "ui/l10n/apptexts.h"

#include <QDir>
#include <QSignalSpy>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace vireo;
using namespace vireo::test;
using namespace std::chrono_literals;

namespace {

QString shotPath(const QString& name) {
    return QDir(QStringLiteral(VIREO_SCREENSHOT_DIR)).filePath(name + QStringLiteral(".png"));
}

// Waits up to 30 s for the future and unwraps its value. The checks are EXPECT because ASSERT
// returns without a value and so only compiles in void functions; a failed result is therefore
// recorded and the code still goes on to value().
template <typename T>
T valueOf(FutureResult<T> future) {
    EXPECT_TRUE(waitFor(future, 30s));
    EXPECT_TRUE(future.result().isSuccess()) << future.result().toString().toStdString();
    return future.result().value();
}

// Each test gets its own server, services, player and window. SetUp builds them from the bottom
// up, each step using the ones before it, and TearDown takes them down again in an order that
// keeps borrowed pointers valid.
class LiveTvView : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to run before the first QQuickWindow exists, as the scene graph's graphics API
        // cannot be changed after that.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL); // the player's picture is drawn with OpenGL
        texts = std::make_unique<AppTexts>(QStringList{QStringLiteral("en")}); // the views' texts, as the root makes them
        // Redirected before the services are registered, so that what they keep in the application
        // directory lands in the temporary one.
        overrideApplicationDirectory(dir.filePath("app/Vireo"));
        QString error;
        // A failed ASSERT in SetUp skips the test body, but TearDown still runs. It can therefore
        // meet members that were never created, which reset() on an empty pointer allows.
        ASSERT_TRUE(writeFakeMediaFiles(dir.filePath("media"), 4, &error)) << error.toStdString();
        server.setMediaDir(dir.filePath("media"));
        server.setCatalogue({12, 0, 0, 2});
        ASSERT_NE(server.start(), 0);
        // The locator is shared by the whole process, so whatever an earlier test registered is
        // dropped before this test registers its own.
        serviceLocator().reset();
        // The store factory holds the path by value, so it does not depend on the fixture whenever
        // it gets called.
        auto done = registerServices(true, ServicesDeps{[path = dir.filePath("prefs.ini")] {
                                                             return std::make_shared<PreferencesStore>(path);
                                                         },
                                                         BuildSettings{}});
        ASSERT_TRUE(waitFor(done, 30s));
        // Needs the running server and the registered services, and fills the playlist that the
        // controller's dependencies hand out below.
        importPlaylistAndGuide();

        // The locale table is also process-wide and is loaded by the first test only. If the asset
        // cannot be read, an empty table takes its place.
        if (appLocales().isEmpty()) setAppLocales(loadLocalesAsset().getOrElse([] { return LocalesTable{}; }));
        prefsStore = std::make_unique<PreferencesStore>(dir.filePath("player.ini"));
        prefs = std::make_unique<PlayerPreferences>(*prefsStore);
        MpvEngineOptions options;
        // mpv's null audio output keeps playback timing without needing a sound device.
        options.extraProperties = {{"ao", "null"}};
        player = std::make_shared<MpvPlayerController>(QStringLiteral("Vireo/test"), *prefs, options);
        ASSERT_TRUE(waitUntil([&] { return player->isReady(); }, 20s));

        // The application's live-TV wiring, with the test's player, playlist and pages.
        LiveTvProvider::Deps deps = homeLiveTvDeps(player, serviceLocator());
        // The application's factory is copied into "made" before the assignment replaces it. The
        // new factory can then call the old one and change only the entries the test needs;
        // calling deps.controller from inside would not reach the original.
        deps.controller = [this, made = deps.controller] {
            LiveTvController::Deps controller = made();
            // Reads the member at the time of the call and returns a copy, so the controller sees
            // the playlist as the import left it.
            controller.currentPlaylist = [this] { return std::optional<PlaylistInfo>(playlist); };
            return controller;
        };
        deps.screen = [this, made = deps.screen] {
            LiveTvScreenViewModel::Deps screen = made();
            screen.preferences = prefs.get();
            screen.takePickedChannel = [] { return std::optional<ChannelListItem>(); };
            // Builds the address with the Xtream builder from the locator, so a tapped channel
            // leads back to the fake server.
            screen.resolveStream = [](const Channel& c) {
                return serviceLocator().get<StreamUrlBuilder>(kXtreamInstance)->build(StreamItem(c));
            };
            screen.openLivePlayer = [this](const Channel& c) { fullScreen.append(c.name); };
            // Failures are collected instead of shown. The ready future lets the caller continue
            // at once, where a real dialog would keep it waiting for the user.
            screen.showFailure = [this](const AppError& e) {
                failures.append(e.message());
                return QtFuture::makeReadyFuture();
            };
            return screen;
        };
        provider = std::make_unique<LiveTvProvider>(std::move(deps));

        // The same host is reachable through the locator and, as a bare pointer, through the QML
        // singleton. It is in place before the engine loads any QML and is released only after the
        // engine is gone.
        dialogs = std::make_shared<DialogHost>(nullptr);
        serviceLocator().registerInstance(dialogs);
        DialogHost::installSingleton(dialogs.get());
        registerGuideCards(*dialogs, serviceLocator());
        engine = std::make_unique<QQmlEngine>();
        setUpQmlEngine(*engine);
        QQmlComponent component(engine.get());
        // The dialog layer is declared after the section, so it is stacked above it and receives
        // clicks first. Both view properties are required, which makes creation fail if either is
        // not passed in.
        component.setData(R"(
            import QtQuick
            import QtQuick.Controls
            import Vireo.Player
            import Vireo.Player.LiveTv
            import Vireo.Ui.Dialogs
            ApplicationWindow {
                id: window
                width: 1280; height: 720; visible: true
                required property LiveTvScreenViewModel viewModel
                required property var mpv
                LiveTvSection {
                    id: section
                    anchors.fill: parent
                    viewModel: window.viewModel
                }
                DialogLayer {
                    anchors.fill: parent
                    blurSource: section
                }
            })",
                          QUrl(QStringLiteral("qrc:/livetvviewtest.qml")));
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        // Required properties have to be set during creation, not afterwards. The cast gives null
        // if creation failed, and the check below then prints the component's errors.
        window.reset(qobject_cast<QQuickWindow*>(component.createWithInitialProperties(
            {{"viewModel", QVariant::fromValue(provider->screen())}, {"mpv", QVariant::fromValue(player.get())}})));
        ASSERT_TRUE(window) << component.errorString().toStdString();
        // Clicks, frame signals and screenshots all need a window that is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Runs the import in the order its data depends on: save the playlist, refresh its channels,
    // refresh the guide of its first source, then compute what is on now. Each stage is waited for
    // before the next begins.
    void importPlaylistAndGuide() {
        playlist.id = QStringLiteral("XC_view");
        playlist.name = QStringLiteral("Fake provider");
        playlist.providerData.url = providerUrl(server.baseUrl(), {},
                                                {{QStringLiteral("username"), server.user()},
                                                 {QStringLiteral("password"), server.password()}})
                                        .toString(QUrl::FullyEncoded);
        playlist.providerData.timeZone = QStringLiteral("Europe/Berlin"); // the account check stores the server's
        auto playlists = serviceLocator().get<PlaylistService>();
        // The stored playlist replaces the draft, because its guide sources are read further down
        // and the view works with it later.
        playlist = valueOf(playlists->save(playlist.id, CreatePlaylist{playlist}));
        auto tasks = serviceLocator().get<TaskManager>();
        QList<TaskState> last;
        auto progress = tasks->progress()->subscribe(&context, [&](const QList<TaskState>& l) { last = l; });
        // A task missing from the latest list counts as not ended, so polling right after
        // enqueue() cannot pass too early. Ended means no longer running, whatever the outcome.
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
        // The spy is connected before the refresh is requested; wait() then runs the event loop
        // until the signal arrives or 20 s have passed.
        QSignalSpy ticked(watch.get(), &WatchEpgWorker::nowPlayingChanged);
        watch->refreshNow();
        ASSERT_TRUE(ticked.wait(20000));
        // The callback writes to the local list "last", so the subscription must end before this
        // function returns.
        progress.cancel();
    }

    // The order matters. QML objects go before their engine, and the views before the view models
    // and the player they point to. The application directory is restored only after the services
    // using it are dropped. The preferences stay alive as members, since the player was built on a
    // reference to them.
    void TearDown() override {
        window.reset();
        engine.reset();
        dialogs.reset();
        provider.reset();
        player.reset();
        serviceLocator().reset();
        overrideApplicationDirectory(std::nullopt);
        texts.reset();
    }

    // Also inside the popups (the guide's card), which lie beside the window's content.
    QQuickItem* item(const QString& name) {
        if (QQuickItem* found = findItem(window.get(), name)) return found;
        // Searches the window's QObject children at any depth and skips hidden matches, so a
        // closed popup's items are not returned. The result is null when nothing visible has that
        // name.
        for (QQuickItem* i : window->findChildren<QQuickItem*>(name))
            if (i->isVisible()) return i;
        return nullptr;
    }
    bool shows(const QString& name) {
        return waitUntil([&] { return item(name) != nullptr; }, 20s);
    }
    // The drawer (a popup, not an item) once its animation has brought it to position (1 open, 0 closed).
    bool drawerAt(double position) {
        // Entries move while the drawer slides, so a click sent too early could miss. The tests
        // wait for 1 before choosing an entry and for 0 before touching what the drawer covered. A
        // missing drawer gives false at once.
        auto* drawer = window->findChild<QObject*>(QStringLiteral("liveTvDrawer"));
        return drawer && waitUntil([&] { return qAbs(drawer->property("position").toDouble() - position) < 1e-6; }, 20s);
    }
    // The category of the fake provider listed under the second drawer entry, selected through the drawer.
    void selectFirstCategory(LiveTvScreenViewModel* screen, LiveTvController* controller) {
        ASSERT_TRUE(waitUntil([&] { return screen->filterNames().size() == 3 && controller->items().size() > 0; }, 30s));
        click(window.get(), item("liveTvMenu"));
        ASSERT_TRUE(shows("liveTvFilter2"));
        ASSERT_TRUE(drawerAt(1.0));
        const QString category = screen->filterNames()[1];
        click(window.get(), item("liveTvFilter1"));
        ASSERT_TRUE(waitUntil([&] { return screen->title() == category && controller->items().size() > 0; }, 30s));
        ASSERT_TRUE(drawerAt(0.0));
    }
    // The window once it has drawn what changed last.
    void awaitFrame() {
        // The spy is connected first so the swap cannot be missed. update() then asks for a frame
        // even if nothing changed, as an idle window would otherwise draw none and the wait would
        // run out.
        QSignalSpy swapped(window.get(), &QQuickWindow::frameSwapped);
        window->update();
        EXPECT_TRUE(swapped.wait(20000));
    }

    std::unique_ptr<AppTexts> texts;
    // Declared before the server and the stores, so it is destroyed after them and its files are
    // removed last.
    QTemporaryDir dir;
    FakeXtreamServer server;
    // Receiver object for the progress subscription made during the import.
    QObject context;
    PlaylistInfo playlist;
    std::unique_ptr<PreferencesStore> prefsStore;
    std::unique_ptr<PlayerPreferences> prefs;
    std::shared_ptr<MpvPlayerController> player;
    std::unique_ptr<LiveTvProvider> provider;
    std::shared_ptr<DialogHost> dialogs;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    QStringList fullScreen;
    QStringList failures;
};

} // namespace

// One continuous session in which later steps rely on earlier ones: the chosen category supplies
// the tile to tap, the tap fills the history and the guide, and the menu is opened on the
// neighbouring tile.
TEST_F(LiveTvView, FiltersAndATapThatPlays) {
    QmlWarningCapture warnings;
    LiveTvScreenViewModel* screen = provider->screen();
    LiveTvController* controller = provider->controller();

    // The filters of the playlist, in the service's order; the first is selected and listed.
    ASSERT_TRUE(waitUntil([&] { return screen->filterNames().size() == 3 && controller->items().size() > 0; }, 30s));
    EXPECT_EQ(screen->filterNames()[0], "Recently added");
    click(window.get(), item("liveTvMenu"));
    ASSERT_TRUE(shows("liveTvFilter2"));
    ASSERT_TRUE(drawerAt(1.0));
    EXPECT_TRUE(saveScreenshot(window.get(), shotPath("LiveTvDrawer")));
    // Read before the click, because positions do not last: once a channel has been watched,
    // "Recently Watched" takes index 0 and the other entries move down.
    const QString category = screen->filterNames()[1];
    click(window.get(), item("liveTvFilter1"));
    ASSERT_TRUE(waitUntil([&] { return screen->title() == category && controller->items().size() > 0; }, 30s));
    ASSERT_TRUE(drawerAt(0.0));

    // A tap plays the channel through libmpv and records it as watched: "Recently Watched" comes first.
    ASSERT_TRUE(shows("channelTile0"));
    // A copy, since the tap makes the list reload and the controller's items may be replaced.
    const Channel tapped = controller->items()[0].channel;
    click(window.get(), item("channelTile0"));
    // A finished stream counts as well, in case it ends between two polls. The message is built
    // only on failure and lists the current channel, the failures shown and every path the server
    // was asked for.
    ASSERT_TRUE(waitUntil([&] { return player->state().isPlaying || player->state().isPlaybackDone; }, 60s))
        << [&] {
               QStringList paths{screen->currentChannelName(), failures.join("|")};
               for (const auto& r : server.requests()) paths << r.path;
               return paths.join(" ").toStdString();
           }();
    EXPECT_EQ(screen->currentChannelName(), tapped.name);
    // value(0) gives an empty string on an empty list, where [0] would be out of range while the
    // filters are being replaced.
    ASSERT_TRUE(waitUntil([&] { return screen->filterNames().value(0) == "Recently Watched"; }, 30s));
    const auto history = valueOf(serviceLocator().get<ChannelService>()->channels(SpecialChannelList{Kind::recentlyWatched}));
    // The storage is new for each test, so the tap must be the only entry.
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].id, tapped.id);
    // The watched write reloads the list; the tapped tile is marked once the reloaded rows are in.
    QAbstractItemModel* rows = screen->channels();
    // Name and mark are checked together, so old rows cannot pass. The second row must be
    // unmarked; if there is no second row, its index is invalid and its data reads as false, which
    // also passes.
    EXPECT_TRUE(waitUntil([&] {
        return rows->rowCount() > 0 && rows->index(0, 0).data(ChannelListModel::Name).toString() == tapped.name &&
               rows->index(0, 0).data(ChannelListModel::IsCurrent).toBool() &&
               !rows->index(1, 0).data(ChannelListModel::IsCurrent).toBool();
    }, 30s));
    // Having stopped loading is not enough: the days must be filled too, because the airing row is
    // read right after.
    ASSERT_TRUE(waitUntil([&] { return !screen->programmes()->loading() && !screen->programmes()->days().isEmpty(); }, 30s));
    ASSERT_TRUE(shows("programmeList"));
    // The list opens at the programme on air, not at the start of its day.
    QQuickItem* programmeList = item("programmeList");
    const int airing = screen->programmes()->airingRow();
    // Shortly after midnight the programme on air is the first of its day.
    ASSERT_GE(airing, 0) << "the fake guide starts hours before now";
    EXPECT_TRUE(screen->programmes()->programmes()->index(airing).data(ProgrammeListModel::Running).toBool());
    // indexAt() expects content coordinates, so the scroll offset is added: with contentY at 400,
    // a y of 10 asks for the row at 410. It gives -1 where no row lies.
    auto rowAt = [&](double y) {
        int row = -1;
        QMetaObject::invokeMethod(programmeList, "indexAt", Q_RETURN_ARG(int, row), Q_ARG(qreal, 10),
                                  Q_ARG(qreal, programmeList->property("contentY").toDouble() + y));
        return row;
    };
    // The airing row must lie between the first and last visible rows. With rows 3 to 9 in view, 5
    // passes; with 0 to 6 in view, 20 fails. The test for 0 or more rules out a list with no row
    // at that spot.
    EXPECT_TRUE(waitUntil([&] { return rowAt(10) >= 0 && rowAt(10) <= airing && airing <= rowAt(programmeList->height() - 10); }, 20s))
        << "rows " << rowAt(10) << " to " << rowAt(programmeList->height() - 10) << ", on air " << airing;
    // The player area shows the channel's picture.
    QQuickItem* area = item("liveTvPlayerArea");
    ASSERT_NE(area, nullptr);
    // A playing state alone does not prove that the picture reaches the window, so more than half
    // of the area must be lit.
    EXPECT_TRUE(waitUntil([&] { return test::litShare(window.get(), area) > 0.5; }, 20s)) << "the player area stays dark";
    awaitFrame();
    EXPECT_TRUE(saveScreenshot(window.get(), shotPath("LiveTvPlaying")));

    // A right click opens the tile's menu; "Add to group" opens the group picker, and a special
    // list picked there adds nothing and closes it.
    QQuickItem* tile = item("channelTile1");
    ASSERT_NE(tile, nullptr);
    // The click needs window coordinates, so the tile's centre is mapped to the scene: a 200 by
    // 100 tile at (300, 150) is clicked at (400, 200).
    QTest::mouseClick(window.get(), Qt::RightButton, {}, tile->mapToScene(QPointF(tile->width() / 2, tile->height() / 2)).toPoint());
    ASSERT_TRUE(shows("channelMenu_addToGroup"));
    auto* menu = window->findChild<QObject*>(QStringLiteral("channelMenu"));
    // A popup reports "opened" only after its enter transition, so waiting for it keeps the next
    // click from hitting a moving entry.
    ASSERT_TRUE(menu && waitUntil([&] { return menu->property("opened").toBool(); }, 20s));
    awaitFrame();
    EXPECT_TRUE(saveScreenshot(window.get(), shotPath("LiveTvChannelMenu")));
    click(window.get(), item("channelMenu_addToGroup"));
    ASSERT_TRUE(shows("filterEntry0"));
    ASSERT_TRUE(waitUntil([&] { return dialogs->openCount() == 1; }, 20s));
    // value(0) gives null if no card is found, which the next line checks before using it.
    auto* picker = findAll(window.get(), QStringLiteral("cardDialog")).value(0);
    ASSERT_TRUE(picker && waitUntil([&] { return picker->property("opened").toBool(); }, 20s));
    click(window.get(), item("filterEntry0"));
    EXPECT_TRUE(waitUntil([&] { return dialogs->openCount() == 0; }, 20s));

    // Collected at the end so that warnings from every step above count. Only those naming a
    // channel image path are dropped.
    QStringList other = warnings.warnings();
    other.removeIf([](const QString& w) { return w.contains("/images/channel-"); }); // the fake serves no logos
    EXPECT_TRUE(other.isEmpty()) << other.join("\n").toStdString();
}
