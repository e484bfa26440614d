// The live-TV screen in a real window, over a playlist and guide imported from the fake provider
// through the application's registries, with libmpv playing the provider's streams.
#include "app/qmlsetup.h"
#include "app/l10n/apptexts.h"
#include "core/paths.h"
#include "app/registry/registerservices.h"
#include "core/channels/channelservice.h"
#include "core/playlists/playlistservice.h"
#include "player/guide/epgguideviewmodel.h"
#include "player/guide/guidecellsmodel.h"
#include "player/guide/programmedetailsviewmodel.h"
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

#include <QDateTime>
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
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL); // the player's picture is drawn with OpenGL
        texts = std::make_unique<AppTexts>(QStringList{QStringLiteral("en")}); // the views' texts, as the root makes them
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
        player = std::make_shared<MpvPlayerController>(QStringLiteral("Vireo/test"), *prefs, options);
        ASSERT_TRUE(waitUntil([&] { return player->isReady(); }, 20s));

        LiveTvSetup setup;
        setup.player = player;
        setup.preferences = prefs.get();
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
        texts.reset();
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
    // The drawer (a popup, not an item) once its animation has brought it to position (1 open, 0 closed).
    bool drawerAt(double position) {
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
        QSignalSpy swapped(window.get(), &QQuickWindow::frameSwapped);
        window->update();
        EXPECT_TRUE(swapped.wait(20000));
    }

    std::unique_ptr<AppTexts> texts;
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
    const QString category = screen->filterNames()[1];
    click(window.get(), item("liveTvFilter1"));
    ASSERT_TRUE(waitUntil([&] { return screen->title() == category && controller->items().size() > 0; }, 30s));
    ASSERT_TRUE(drawerAt(0.0));

    // A tap plays the channel through libmpv and records it as watched: "Recently Watched" comes first.
    ASSERT_TRUE(shows("channelTile0"));
    const Channel tapped = controller->items()[0].channel;
    QStringList failures;
    QObject::connect(screen, &LiveTvScreenViewModel::playFailed, &context, [&](const QString& m) { failures << m; });
    click(window.get(), item("channelTile0"));
    ASSERT_TRUE(waitUntil([&] { return player->state().isPlaying || player->state().isPlaybackDone; }, 60s))
        << [&] {
               QStringList paths{screen->currentChannelName(), failures.join("|")};
               for (const auto& r : server.requests()) paths << r.path;
               return paths.join(" ").toStdString();
           }();
    EXPECT_EQ(screen->currentChannelName(), tapped.name);
    ASSERT_TRUE(waitUntil([&] { return screen->filterNames().value(0) == "Recently Watched"; }, 30s));
    const auto history = valueOf(serviceLocator().get<ChannelService>()->channels(SpecialChannelList{Kind::recentlyWatched}));
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].id, tapped.id);
    // The watched write reloads the list; the tapped tile is marked once the reloaded rows are in.
    QAbstractItemModel* rows = screen->channels();
    EXPECT_TRUE(waitUntil([&] {
        return rows->rowCount() > 0 && rows->index(0, 0).data(ChannelListModel::Name).toString() == tapped.name &&
               rows->index(0, 0).data(ChannelListModel::IsCurrent).toBool() &&
               !rows->index(1, 0).data(ChannelListModel::IsCurrent).toBool();
    }, 30s));
    ASSERT_TRUE(waitUntil([&] { return !screen->programmes()->loading() && !screen->programmes()->days().isEmpty(); }, 30s));
    ASSERT_TRUE(shows("programmeList"));
    // The list opens at the programme on air, not at the start of its day.
    QQuickItem* programmeList = item("programmeList");
    const int airing = screen->programmes()->airingRow();
    // Shortly after midnight the programme on air is the first of its day.
    ASSERT_GE(airing, 0) << "the fake guide starts hours before now";
    EXPECT_TRUE(screen->programmes()->programmes()->index(airing).data(ProgrammeListModel::Running).toBool());
    auto rowAt = [&](double y) {
        int row = -1;
        QMetaObject::invokeMethod(programmeList, "indexAt", Q_RETURN_ARG(int, row), Q_ARG(qreal, 10),
                                  Q_ARG(qreal, programmeList->property("contentY").toDouble() + y));
        return row;
    };
    EXPECT_TRUE(waitUntil([&] { return rowAt(10) >= 0 && rowAt(10) <= airing && airing <= rowAt(programmeList->height() - 10); }, 20s))
        << "rows " << rowAt(10) << " to " << rowAt(programmeList->height() - 10) << ", on air " << airing;
    // The player area shows the channel's picture.
    QQuickItem* area = item("liveTvPlayerArea");
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(waitUntil([&] { return test::litShare(window.get(), area) > 0.5; }, 20s)) << "the player area stays dark";
    awaitFrame();
    EXPECT_TRUE(saveScreenshot(window.get(), shotPath("LiveTvPlaying")));

    // A right click opens the tile's menu; "Add to group" opens the group picker, and a special
    // list picked there adds nothing and closes it.
    QQuickItem* tile = item("channelTile1");
    ASSERT_NE(tile, nullptr);
    QTest::mouseClick(window.get(), Qt::RightButton, {}, tile->mapToScene(QPointF(tile->width() / 2, tile->height() / 2)).toPoint());
    ASSERT_TRUE(shows("channelMenu_addToGroup"));
    auto* menu = window->findChild<QObject*>(QStringLiteral("channelMenu"));
    ASSERT_TRUE(menu && waitUntil([&] { return menu->property("opened").toBool(); }, 20s));
    click(window.get(), item("channelMenu_addToGroup"));
    ASSERT_TRUE(shows("filterEntry0"));
    auto* picker = window->findChild<QObject*>(QStringLiteral("liveTvGroupPicker"));
    ASSERT_TRUE(picker && waitUntil([&] { return picker->property("opened").toBool(); }, 20s));
    click(window.get(), item("filterEntry0"));
    EXPECT_TRUE(waitUntil([&] { return !picker->property("visible").toBool(); }, 20s));

    QStringList other = warnings.warnings();
    other.removeIf([](const QString& w) { return w.contains("/images/channel-"); }); // the fake serves no logos
    EXPECT_TRUE(other.isEmpty()) << other.join("\n").toStdString();
}

// The guide of the selected category opens scrolled to now with the ruler and the rows on one
// offset; a past programme of a channel with an archive opens its sheet, and "Watch" plays it
// through timeshift.php from its start in the provider's time zone.
TEST_F(LiveTvView, GuideGridAndAProgrammeOnCatchUp) {
    QmlWarningCapture warnings;
    LiveTvScreenViewModel* screen = provider->screen();
    LiveTvController* controller = provider->controller();
    selectFirstCategory(screen, controller);
    if (HasFatalFailure()) return;
    qsizetype archived = -1;
    for (qsizetype i = 0; i < controller->items().size() && archived < 0; ++i)
        if (controller->items()[i].channel.replayDuration.count() > 0) archived = i;
    ASSERT_GE(archived, 0) << "the fake provider gives every fifth channel an archive";
    ASSERT_LT(archived, 6) << "the row must lie in the guide's first screen";
    const Channel channel = controller->items()[archived].channel;

    click(window.get(), item("liveTvGuide"));
    ASSERT_TRUE(shows("epgGuideView"));
    auto* guide = qvariant_cast<EpgGuideViewModel*>(item("epgGuideView")->property("viewModel"));
    ASSERT_NE(guide, nullptr);
    QStringList guideFailures;
    QObject::connect(guide, &EpgGuideViewModel::failed, &context, [&](const QString& m) { guideFailures << m; });
    ASSERT_TRUE(waitUntil([&] { return !guide->loading() && !guide->empty(); }, 30s)) << guideFailures.join("|").toStdString() << " loading " << guide->loading() << " empty " << guide->empty();
    QQuickItem* grid = item("guideGrid");
    QQuickItem* ruler = item("guideRuler");
    QQuickItem* channels = item("guideChannels");
    ASSERT_TRUE(grid && ruler && channels);
    // Scrolled to now: the ruler and the rows share the offset of the current time.
    ASSERT_TRUE(waitUntil([&] { return guide->scrollX() > 0 && qAbs(guide->scrollX() - guide->nowOffset()) < 1; }, 20s));
    EXPECT_TRUE(waitUntil([&] {
        return qAbs(grid->property("contentX").toDouble() - guide->nowOffset()) < 1 &&
               qAbs(ruler->property("contentX").toDouble() - guide->nowOffset()) < 1;
    }, 20s));
    EXPECT_FALSE(item("guideDay")->property("text").toString().isEmpty());
    auto* dialog = window->findChild<QObject*>(QStringLiteral("liveTvGuideDialog"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitUntil([&] { return dialog->property("opened").toBool(); }, 20s)); // its opening animation ended
    awaitFrame();
    EXPECT_TRUE(saveScreenshot(window.get(), shotPath("GuideGridNow")));

    // Two hours back: the ruler follows the rows, and the channel column the rows' vertical position.
    const double back = guide->nowOffset() - 2 * 60 * 4.0;
    grid->setProperty("contentX", back);
    EXPECT_TRUE(waitUntil([&] { return qAbs(ruler->property("contentX").toDouble() - back) < 1 && qAbs(guide->scrollX() - back) < 1; }, 20s));
    EXPECT_DOUBLE_EQ(channels->property("contentY").toDouble(), grid->property("contentY").toDouble());

    // The cell of the archived channel's programme that ended 1 to 2 hours ago.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QAbstractItemModel* cells = guide->cells();
    const double rowY = archived * 66.0;
    int past = -1;
    EpgProgram programme;
    ASSERT_TRUE(waitUntil([&] {
        for (int i = 0; i < cells->rowCount() && past < 0; ++i) {
            const QModelIndex at = cells->index(i, 0);
            if (qAbs(at.data(GuideCellsModel::CellY).toDouble() - rowY) > 0.5) continue;
            const double x = at.data(GuideCellsModel::CellX).toDouble();
            // an hour-long show whose cell starts between 2 h 10 and 1 h 10 before now
            if (x > back - 40 && x < back + 200 && at.data(GuideCellsModel::Title).toString().startsWith("Show")) past = i;
        }
        return past >= 0;
    }, 20s));
    std::unique_ptr<ProgrammeDetailsViewModel> probe(guide->details(past));
    ASSERT_NE(probe, nullptr);
    ASSERT_TRUE(probe->isCatchupAvailable()) << probe->title().toStdString();
    const QString title = probe->title();
    QQuickItem* cell = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        auto* content = qvariant_cast<QQuickItem*>(grid->property("contentItem"));
        for (QQuickItem* c : content ? content->childItems() : QList<QQuickItem*>())
            if (c->objectName() == "guideCell" && c->isVisible() && c->property("index").toInt() == past) cell = c;
        return cell != nullptr;
    }, 20s));
    awaitFrame();
    click(window.get(), cell);
    ASSERT_TRUE(shows("programmeDetailsSheet"));
    QQuickItem* stack = item("liveTvGuideStack");
    ASSERT_NE(stack, nullptr);
    ASSERT_TRUE(waitUntil([&] { return stack->property("depth").toInt() == 2 && !stack->property("busy").toBool(); }, 20s));
    QQuickItem* watch = item("programmeWatch");
    ASSERT_NE(watch, nullptr);
    ASSERT_TRUE(waitUntil([&] { return watch->isEnabled(); }, 20s));
    awaitFrame();
    EXPECT_TRUE(saveScreenshot(window.get(), shotPath("ProgrammeSheetCatchUp")));

    server.clearRequests();
    click(window.get(), watch);
    ASSERT_TRUE(waitUntil([&] { return !catchUps.isEmpty(); }, 20s));
    EXPECT_EQ(catchUps.first().title, title);
    EXPECT_LT(catchUps.first().end, now);
    const QString start = QDateTime::fromMSecsSinceEpoch(catchUps.first().start, QTimeZone("Europe/Berlin"))
                              .toString(QStringLiteral("yyyy-MM-dd:HH-mm"));
    auto timeshift = [&]() -> std::optional<RecordedRequest> {
        for (const RecordedRequest& r : server.requests())
            if (r.path.endsWith(QLatin1String("/timeshift.php"))) return r;
        return std::nullopt;
    };
    ASSERT_TRUE(waitUntil([&] { return timeshift().has_value(); }, 30s));
    const RecordedRequest request = *timeshift();
    EXPECT_EQ(request.path, "/streaming/timeshift.php");
    QString sentStart, sentStream;
    for (const auto& [key, value] : request.query) {
        if (key == "start") sentStart = value;
        if (key == "stream") sentStream = value;
    }
    EXPECT_EQ(sentStart, start) << "the start in the provider's zone (Europe/Berlin), not the viewer's";
    EXPECT_EQ(sentStream, channel.id.externalId.asText());
    EXPECT_TRUE(waitUntil([&] { return player->state().isPlaying || player->state().isPlaybackDone; }, 60s));

    QStringList other = warnings.warnings();
    other.removeIf([](const QString& w) { return w.contains("/images/channel-"); });
    EXPECT_TRUE(other.isEmpty()) << other.join("\n").toStdString();
}
