// The player pages in a real window: real libmpv over generated media served by the fake Xtream
// server, the application's registry over a real store, the pages driven by objectName.
#include "app/qmlsetup.h"
#include "app/registry/registerservices.h"
#include "core/paths.h"
#include "core/playlists/playlistservice.h"
#include "core/records/displayname.h"
#include "core/vod/vodservice.h"
#include "player/mpv/locales.h"
#include "player/mpv/mpvplayercontroller.h"
#include "player/overlay/playercontrolsoverlayviewmodel.h"
#include "player/pages/openplayerpages.h"
#include "player/pages/playerpageviewmodel.h"
#include "player/pages/registration.h"
#include "sources/providers/queryencoding.h"
#include "tests/fakes/media/testmedia.h"
#include "tests/fakes/xtream/fakextreamserver.h"
#include "tests/player/fakeplayerpageshell.h"
#include "tests/testsupport.h"
#include "tests/viewsupport.h"
#include "ui/l10n/apptexts.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>

using namespace vireo;
using namespace vireo::test;
using namespace std::chrono_literals;

namespace {
// The channels and movies of these tests carry this id, which ties them to the playlist that SetUp
// saves with the fake server's address.
const QString kPlaylist = QStringLiteral("XC_play");

QString screenshot(const QString& name) { return QStringLiteral(QT_TESTCASE_BUILDDIR "/screenshots/") + name + ".png"; }

// The clips the fake server serves: the 30-second clip for ".ts" addresses, the clip with two audio
// tracks and a subtitle track for every other extension, and the HLS copy.
QString mediaFolder(const QString& root) {
    // Creates root as well as the folder below it, which has to happen first because QFile::copy
    // makes no directories.
    QDir().mkpath(root + "/hls");
    QFile::copy(TestMedia::longTs(), root + "/clip.ts");
    QFile::copy(TestMedia::tracksMkv(), root + "/clip.mp4");
    const QDir hls(QFileInfo(TestMedia::hls()).absolutePath());
    // The whole folder is copied, because the HLS playlist plays only together with its segments.
    for (const QString& f : hls.entryList(QDir::Files)) QFile::copy(hls.filePath(f), root + "/hls/" + f);
    return root;
}

// Runs the application's own services and pages against a player that the test owns. The shell
// joins the two: it is built on this player and registered in the application's registry, where
// the pages get it. The player's preferences and the application's data lie in separate files of
// one temporary directory. A test opens a page by its route, gets the overlay through
// startedOverlay, acts with mouse and keys, and checks the player's state or the stored records.
class PlayerPageWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be chosen before the first window is made, and libmpv draws through OpenGL here.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        if (appLocales().isEmpty()) setAppLocales(loadLocalesAsset().getOrElse([] { return LocalesTable{}; }));
        store = std::make_unique<PreferencesStore>(dir.filePath("prefs.ini"));
        prefs = std::make_unique<PlayerPreferences>(*store);
        // Steps of 5 s keep the seeks inside the 30-second clip: resumed at 10 s, a step forward
        // ends near 15 s.
        prefs->setFastForwardDuration(5s);
        prefs->setFastRewindDuration(5s);
        MpvEngineOptions options;
        options.extraProperties = {{"ao", "null"}};
        player = std::make_unique<MpvPlayerController>(QStringLiteral("Vireo/test"), *prefs, options);
        player->setTrackLocale("en_US");
        ASSERT_TRUE(waitUntil([&] { return player->isReady(); })) << "the engine never became ready";

        // The directory is redirected and the registry emptied before the services are registered,
        // so the new ones are set up with the temporary directory and nothing from an earlier test
        // remains.
        overrideApplicationDirectory(dir.filePath("app/Vireo"));
        serviceLocator().reset();
        registerServiceEntries(serviceLocator(), ServiceEntriesDeps{std::make_shared<PreferencesStore>(dir.filePath("app.ini")), {}}, false);
        // The shell gets the same player and preferences that the test holds, so what a page does
        // shows in player->state().
        shell = std::make_shared<FakePlayerPageShell>(player.get(), prefs.get());
        shell->timers = &clock; // the controls hide when the test lets the time pass
        serviceLocator().registerInstance<PlayerPageShell>(shell);
        // The pages open by their routes on a navigator over the test's StackView.
        registerPlayerPages(navigator, serviceLocator());
        // The window does not exist yet. The handler looks it up when a page is requested, so it
        // is enough that the window is made before a test opens its first page. The arguments go
        // as QVariant because a QML function without declared types takes them that way.
        QObject::connect(&navigator, &RouteNavigator::pageRequested, [this](const QString& page, QObject* viewModel) {
            QMetaObject::invokeMethod(window.get(), "pushPage", Q_ARG(QVariant, page), Q_ARG(QVariant, QVariant::fromValue(viewModel)));
        });

        xtream.setMediaDir(mediaFolder(dir.filePath("media")));
        // Started before the playlist is built, because the address written into the playlist is
        // that of the running server. A port of 0 means that it did not start.
        ASSERT_NE(xtream.start(), 0);
        PlaylistInfo p;
        p.id = kPlaylist;
        p.name = QStringLiteral("Fake TV");
        p.providerData.url = providerUrl(xtream.baseUrl(), {},
                                         {{QStringLiteral("username"), xtream.user()},
                                          {QStringLiteral("password"), xtream.password()}})
                                 .toString(QUrl::FullyEncoded);
        // The playlist goes through the real service, since the pages find the provider's address
        // and login by the playlist id in an item.
        ASSERT_TRUE(valueOf(serviceLocator().get<PlaylistService>()->save(p.id, CreatePlaylist{p})));

        setUpQmlEngine(engine);
        QQmlComponent root(&engine);
        // A minimal window around a StackView. pushPage hands the view model over as an initial
        // property, so the page has it while it is being created. The empty first item lets a page
        // be pushed and popped like any other.
        root.setData(R"(
            import QtQuick
            import QtQuick.Controls
            ApplicationWindow {
                width: 960; height: 540; visible: true
                function pushPage(page, viewModel) { navigator.push(page, {viewModel: viewModel}) }
                StackView { id: navigator; objectName: "testNavigator"; anchors.fill: parent; initialItem: Item {} }
            })", QUrl());
        // The cast gives null both when the QML failed to load and when its root is no window; the
        // next line then prints the QML errors.
        window.reset(qobject_cast<QQuickWindow*>(root.create()));
        ASSERT_TRUE(window) << root.errorString().toStdString();
        ASSERT_TRUE(waitUntil([&] { return window->isExposed(); }));
        // The navigator needs the StackView object, so it is attached once the window has been
        // created.
        navigator.attach(findItem(window.get(), QStringLiteral("testNavigator")));
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get())) << "the keys go to the active window";
    }

    void TearDown() override {
        // The window goes first, while the player, the registry and the engine its pages use still
        // exist. The registry follows, and the directory is restored when no service is left to
        // ask for it.
        window.reset();
        serviceLocator().reset();
        overrideApplicationDirectory(std::nullopt);
    }

    // False on a timeout as well as on a failed call.
    bool await(const PlayerCall& call) { return waitFor(call) && call.result().isSuccess(); }
    bool until(const std::function<bool(const PlayerControllerState&)>& pred, std::chrono::milliseconds timeout = 10s) {
        return waitUntil([&] { return pred(player->state()); }, timeout);
    }

    template <typename T>
    std::optional<T> valueOf(QFuture<Result<T>> future) {
        // Fails the test and gives nullopt when no answer comes or the answer is a failure. The
        // result is not read from an unfinished future, because that would block; the message then
        // says so instead. Callers check the optional before they use it.
        EXPECT_TRUE(waitFor(future, 20s));
        if (!future.isFinished() || future.result().isFailure()) {
            ADD_FAILURE() << (future.isFinished() ? future.result().toString().toStdString() : "no answer");
            return std::nullopt;
        }
        return future.result().value();
    }

    // The page on top of the navigator and its overlay's view model, once the page has started.
    PlayerControlsOverlayViewModel* startedOverlay(const QString& pageName) {
        // Waits in three steps: the page is in the window, its view model counts as shown, and the
        // controls have hidden. A test therefore begins with hidden controls and brings them up by
        // moving the mouse. If the page does not appear, the result is null, which the tests
        // assert on.
        QQuickItem* page = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (page = findItem(window.get(), pageName)) != nullptr; })) << pageName.toStdString();
        if (!page) return nullptr;
        auto* model = page->property("viewModel").value<PlayerPageViewModel*>();
        EXPECT_TRUE(waitUntil([&] { return model->isShown(); }));
        EXPECT_TRUE(waitUntil([&] { return !model->overlay()->showControls(); })) << "hidden after the first frame";
        return model->overlay();
    }

    void moveMouse(QPoint at) { QTest::mouseMove(window.get(), at); }
    // The visible item of that name, once there is one (controls fade in).
    QQuickItem* item(const QString& name) {
        // A missing item is recorded as a failure but does not end the test, so the result may be
        // null; textOf and press check for that.
        QQuickItem* found = nullptr;
        waitUntil([&] { return (found = findItem(window.get(), name)) != nullptr; }, 5s);
        EXPECT_TRUE(found) << "no visible " << name.toStdString();
        return found;
    }
    QString textOf(const QString& name) {
        QQuickItem* found = item(name);
        return found ? found->property("text").toString() : QString();
    }
    void press(const QString& name) {
        if (QQuickItem* found = item(name)) click(window.get(), found);
    }
    // A menu that does not exist counts as closed, so waiting for the opposite works whether the
    // menu is hidden or removed.
    bool menuOpened(const QString& name) {
        const auto menus = findAll(window.get(), name);
        return !menus.isEmpty() && menus[0]->property("opened").toBool();
    }
    // Goes by the page's objectName in the window; after a close the tests poll it until the page
    // is gone.
    bool pageOnTop(const QString& name) { return findItem(window.get(), name) != nullptr; }

    // Stores the movie and, if a position is given, a playback of 30 s, the length of the long
    // clip. The local record does not learn of the stored playback, so it is read back from the
    // history. Without a position the movie is returned as built, with no playback.
    Movie storedMovie(int id, const QString& extension, std::optional<std::chrono::milliseconds> position) {
        Movie m;
        m.identifier = ContentId{kPlaylist, IntExternalId{id}};
        m.name = ContentName{QStringLiteral("Test.Pattern.2024"), QStringLiteral("Test Pattern")};
        m.containerExtensions = {extension};
        auto movies = serviceLocator().get<MovieService>();
        EXPECT_TRUE(valueOf(movies->storeAll({m})));
        if (position) {
            // The date is 1, far earlier than any real close, so a test can tell this entry from
            // one that a page stores later.
            EXPECT_TRUE(valueOf(movies->updateUserData(m.identifier, PlaybackChange{std::nullopt, Playback{1, 30s, *position}})));
            // As a details page would hand it: the stored record with its playback.
            for (const Movie& stored : valueOf(movies->history()).value_or(QList<Movie>{}))
                if (stored.identifier == m.identifier) return stored;
            ADD_FAILURE() << "the movie is not in the history";
        }
        return m;
    }

    // The texts are set to English, so the labels can be compared whatever the system's language
    // is.
    AppTexts texts{QStringList{QStringLiteral("en")}};
    QTemporaryDir dir;
    TestClock clock;
    std::unique_ptr<PreferencesStore> store;
    std::unique_ptr<PlayerPreferences> prefs;
    std::unique_ptr<MpvPlayerController> player;
    FakeXtreamServer xtream;
    std::shared_ptr<FakePlayerPageShell> shell;
    RouteNavigator navigator{QStringLiteral("test navigator")};
    // Declared before the window, which was created by it and so has to be destroyed first.
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    // Exists before SetUp runs. The tests compare its list with an empty one at their end, so a
    // QML warning fails them even when the page seems to work.
    QmlWarningCapture qmlWarnings;
};
} // namespace

TEST_F(PlayerPageWindow, LivePlayerPageHidesItsControlsTakesKeysAndLeavesTheChannelPlaying) {
    Channel one;
    one.id = ContentId{kPlaylist, IntExternalId{1}};
    one.name = QStringLiteral("One");
    one.currentProgram = EpgProgram{QStringLiteral("one.de"), QStringLiteral("Morning News")};
    // The live-TV screen plays the channel (its picture shows once a player view is on screen).
    auto playing = player->setMediaSource(0us, QUrl(xtream.baseUrl().toString() + "/live/" + xtream.user() + "/" +
                                                    xtream.password() + "/1.m3u8"));
    ASSERT_TRUE(openLivePlayer(navigator, one));
    auto* overlay = startedOverlay("livePlayerPage");
    ASSERT_TRUE(overlay);
    // The call was made before the page opened but is awaited here, when the page with its player
    // view is in the window.
    ASSERT_TRUE(await(playing));
    ASSERT_TRUE(until([](const auto& s) { return s.isPlaying && s.position > 300ms; }));
    moveMouse({400, 300});
    ASSERT_TRUE(waitUntil([&] { return overlay->showControls(); })) << "a mouse movement shows the controls";
    EXPECT_EQ(textOf("title"), "One");
    EXPECT_EQ(textOf("secondLine"), "Morning News");
    // A channel has no episodes, so the button must not be there even while the controls are
    // visible.
    EXPECT_EQ(findItem(window.get(), "nextEpisodeButton"), nullptr);
    ASSERT_TRUE(waitUntilSettled(window.get())) << "the controls fade in";
    EXPECT_TRUE(saveScreenshot(window.get(), screenshot("live-player-page")));
    // The controls hide on the test's clock, which moves only here: 1999 ms after the movement
    // they are still shown, and one more millisecond completes the 2000. Time spent waiting above
    // does not count.
    clock.advance(1999ms);
    EXPECT_TRUE(overlay->showControls());
    clock.advance(1ms);
    EXPECT_FALSE(overlay->showControls()) << "hidden two seconds after the last movement";
    const auto hover = findAll(window.get(), "overlayHover");
    ASSERT_EQ(hover.size(), 1);
    EXPECT_EQ(hover[0]->property("cursorShape").toInt(), int(Qt::BlankCursor)) << "the cursor hides with the controls";

    // The key toggles: the first press pauses and the second plays again, and the player's state
    // is awaited between them so that the presses do not overtake each other.
    QTest::keyClick(window.get(), Qt::Key_Space);
    ASSERT_TRUE(until([](const auto& s) { return !s.isPlaying; })) << "space pauses";
    QTest::keyClick(window.get(), Qt::Key_Space);
    ASSERT_TRUE(until([](const auto& s) { return s.isPlaying; }));

    QTest::keyClick(window.get(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return window->visibility() == QWindow::FullScreen; })) << "Escape enters full screen";
    EXPECT_TRUE(overlay->isFullScreen());
    // The controls were hidden by the clock above, so they have to be brought back before their
    // button can be pressed.
    moveMouse({410, 310});
    ASSERT_TRUE(waitUntil([&] { return overlay->showControls(); }));
    press("fullScreenButton");
    ASSERT_TRUE(waitUntil([&] { return window->visibility() != QWindow::FullScreen; })) << "the button leaves it";

    press("closeButton");
    ASSERT_TRUE(waitUntil([&] { return !pageOnTop("livePlayerPage"); }));
    // Checked after the page has gone: a page that stopped the player, as the catch-up page does,
    // would fail here.
    ASSERT_TRUE(until([](const auto& s) { return s.isPlaying && s.position > 0us; })) << "the channel plays on";
    EXPECT_EQ(qmlWarnings.warnings(), QStringList());
}

TEST_F(PlayerPageWindow, CatchUpPlayerPagePlaysTheProgrammeAndStopsOnClose) {
    Channel one;
    one.id = ContentId{kPlaylist, IntExternalId{1}};
    one.name = QStringLiteral("One");
    // The programme ran from three hours ago to two hours ago, so it has ended and can be asked
    // for as a replay.
    const qint64 start = QDateTime::currentMSecsSinceEpoch() - 3 * 3600 * 1000;
    const EpgProgram news{QStringLiteral("one.de"), QStringLiteral("Morning News"), std::nullopt, std::nullopt, start,
                          start + 3600 * 1000};
    ASSERT_TRUE(openCatchUpPlayer(navigator, one, news));
    auto* overlay = startedOverlay("catchUpPlayerPage");
    ASSERT_TRUE(overlay);
    ASSERT_TRUE(until([](const auto& s) { return s.isPlaying && s.position > 500ms; })) << "played from the start";
    // Kept in a variable so that begin and end belong to the same list.
    const auto requests = xtream.requests();
    EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [](const RecordedRequest& r) { return r.path.contains("timeshift"); }))
        << "through the provider's catch-up address";
    moveMouse({300, 200});
    ASSERT_TRUE(waitUntil([&] { return overlay->showControls(); }));
    EXPECT_EQ(textOf("title"), "One -  Morning News");
    ASSERT_TRUE(waitUntilSettled(window.get())) << "the controls fade in";
    EXPECT_TRUE(saveScreenshot(window.get(), screenshot("catch-up-player-page")));

    press("closeButton");
    ASSERT_TRUE(waitUntil([&] { return !pageOnTop("catchUpPlayerPage"); }));
    // A paused player is not playing either, so the duration is checked too: it falls to 0 when
    // the stream is gone.
    ASSERT_TRUE(until([](const auto& s) { return !s.isPlaying && s.duration == 0us; })) << "stopped on close";
    EXPECT_EQ(qmlWarnings.warnings(), QStringList());
}

TEST_F(PlayerPageWindow, VodPlayerPageResumesSeeksByThePreferenceStepsAndStoresThePositionOnClose) {
    // The ts extension makes the server send the 30-second clip, long enough for a resume at 10 s
    // and a step in each direction.
    const Movie movie = storedMovie(7, QStringLiteral("ts"), 10s);
    ASSERT_TRUE(movie.playback);
    ASSERT_TRUE(openVodPlayer(navigator, movie));
    auto* overlay = startedOverlay("vodPlayerPage");
    ASSERT_TRUE(overlay);
    // The position alone could come from before the length is known, so the duration is awaited
    // with it; the seeks below need both.
    ASSERT_TRUE(until([](const auto& s) { return s.isPlaying && s.position >= 10s && s.duration > 25s; }, 15s))
        << "resumed at its saved position";
    EXPECT_TRUE(waitUntil([&] { return findItem(window.get(), "playerView") != nullptr; }));

    const Micros before = player->state().position;
    QTest::keyClick(window.get(), Qt::Key_Right);
    // Half a second of slack, as a seek need not land exactly: from 10.2 s the wait ends at 14.7 s
    // or later.
    ASSERT_TRUE(until([&](const auto& s) { return s.position >= before + 4500ms; })) << "forward by the 5 s step";
    const Micros ahead = player->state().position;
    QTest::keyClick(window.get(), Qt::Key_Left);
    // Playback by itself moves forward, so a drop of 3 s has to come from the seek. The 2 s
    // between that and the full step allow for the clip playing on: from 15 s back to 10 s,
    // anything up to 12 s is accepted.
    ASSERT_TRUE(until([&](const auto& s) { return s.position <= ahead - 3s; })) << "back by the 5 s step";

    EXPECT_TRUE(saveScreenshot(window.get(), screenshot("movie-overlay-hidden")));
    moveMouse({480, 270});
    ASSERT_TRUE(waitUntil([&] { return overlay->showControls(); }));
    ASSERT_TRUE(waitUntilSettled(window.get())) << "the controls fade in";
    EXPECT_EQ(textOf("title"), displayName(movie.name));
    EXPECT_TRUE(saveScreenshot(window.get(), screenshot("movie-overlay-shown")));

    press("closeButton");
    // Read right after the click, since stopping the player resets its state.
    const Micros closedAt = player->state().position;
    ASSERT_TRUE(waitUntil([&] { return !pageOnTop("vodPlayerPage"); }));
    ASSERT_TRUE(until([](const auto& s) { return s.duration == 0us; })) << "stopped after the position was stored";
    std::optional<Playback> stored;
    ASSERT_TRUE(waitUntil([&] {
        // The history is polled until the entry is newer than the one storedMovie wrote with date
        // 1; otherwise the old 10-second position could be taken for the stored one.
        for (const Movie& m : valueOf(serviceLocator().get<MovieService>()->history()).value_or(QList<Movie>{}))
            if (m.identifier == movie.identifier && m.playback && m.playback->date > 1) stored = m.playback;
        return stored.has_value();
    }));
    // The player counts in microseconds and the record in milliseconds, so the position is
    // converted first. A second of difference is allowed for playback between the click and the
    // store.
    EXPECT_NEAR(double(stored->position.count()), double(std::chrono::duration_cast<std::chrono::milliseconds>(closedAt).count()), 1000);
    EXPECT_NEAR(double(stored->duration.count()), 30000, 1000);
    EXPECT_EQ(qmlWarnings.warnings(), QStringList());
}

TEST_F(PlayerPageWindow, VodPlayerPageTrackMenusListAndSwitchTheStreamsTracks) {
    // The mkv extension gets the clip with two audio tracks and one subtitle track; no position is
    // stored, so it plays from the start.
    ASSERT_TRUE(openVodPlayer(navigator, storedMovie(8, QStringLiteral("mkv"), std::nullopt)));
    auto* overlay = startedOverlay("vodPlayerPage");
    ASSERT_TRUE(overlay);
    // Both lists begin with auto and no: 2 + 2 audio tracks make 4, and 2 + 1 subtitle tracks make
    // 3. The indexes used below count from there, so the first real track has index 2.
    ASSERT_TRUE(until([](const auto& s) { return s.audioTracks.size() == 4 && s.subtitleTracks.size() == 3; }))
        << "auto, no and the stream's tracks";
    // Paused, so that the short clip does not end (its end resets the lists) while the menus are used.
    QTest::keyClick(window.get(), Qt::Key_Space);
    ASSERT_TRUE(until([](const auto& s) { return !s.isPlaying; }));
    moveMouse({480, 270});
    ASSERT_TRUE(waitUntil([&] { return overlay->showControls(); }));
    press("audioButton");
    QQuickItem* german = nullptr;
    // The number in the object name is the index in the list, so Track3 is the entry labelled
    // German. The item can be found before the menu has finished opening, so the menu is awaited
    // separately before the click.
    ASSERT_TRUE(waitUntil([&] { return (german = findItem(window.get(), "audioButtonTrack3")) != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return menuOpened("audioButtonMenu"); }));
    EXPECT_EQ(overlay->audioTracks()->label(0), "Track auto");
    EXPECT_EQ(overlay->audioTracks()->label(1), "Disabled");
    EXPECT_EQ(overlay->audioTracks()->label(2), "English");
    EXPECT_EQ(overlay->audioTracks()->label(3), "German");
    // The mark of an entry is shown through its opacity, and 1.0 means that the entry is the
    // active one.
    EXPECT_EQ(item("audioButtonTrack0Check")->opacity(), 1.0) << "auto is active after the open";
    ASSERT_TRUE(waitUntilSettled(window.get())) << "the menu opens";
    EXPECT_TRUE(saveScreenshot(window.get(), screenshot("track-menu-open")));
    click(window.get(), german);
    // The player's own list is checked rather than the menu's mark, which shows that the choice
    // reached the engine.
    ASSERT_TRUE(until([](const auto& s) { return s.audioTracks.size() == 4 && s.audioTracks[3].isActive; }));
    ASSERT_TRUE(waitUntil([&] { return !menuOpened("audioButtonMenu"); }));

    moveMouse({470, 260});
    press("subtitleButton");
    QQuickItem* english = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (english = findItem(window.get(), "subtitleButtonTrack2")) != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return menuOpened("subtitleButtonMenu"); })) << "click once the menu stands";
    EXPECT_EQ(overlay->subtitleTracks()->label(2), "English (forced)");
    click(window.get(), english);
    // Index 2 is the clip's one subtitle track, after auto and no.
    ASSERT_TRUE(until([](const auto& s) { return s.subtitleTracks.size() == 3 && s.subtitleTracks[2].isActive; }));
    EXPECT_EQ(qmlWarnings.warnings(), QStringList());
}

TEST_F(PlayerPageWindow, VodPlayerPageNextEpisodeButtonPlaysTheNextEpisode) {
    auto seriesService = serviceLocator().get<SeriesService>();
    // The series are fetched from the provider and stored first; then the details of one are
    // loaded, which bring the episodes. The page needs them stored, because it finds the next
    // episode and saves playback through the same service.
    const auto all = valueOf(seriesService->fetchFromProvider(*valueOf(serviceLocator().get<PlaylistService>()->findById(kPlaylist))));
    ASSERT_TRUE(all && !all->isEmpty());
    ASSERT_TRUE(valueOf(seriesService->storeAll(*all)));
    const auto series = valueOf(seriesService->details(all->first().identifier, Source::xtream));
    ASSERT_TRUE(series);
    // Ends the test if there are fewer than two, since both are read by index next.
    ASSERT_GE(series->episodes.size(), 2);
    const Episode first = series->episodes[0];
    const Episode second = series->episodes[1];

    ASSERT_TRUE(openVodPlayer(navigator, *series, first));
    auto* overlay = startedOverlay("vodPlayerPage");
    ASSERT_TRUE(overlay);
    // The first episode has to get past its start, so that there is a position to store when the
    // button is pressed.
    ASSERT_TRUE(until([](const auto& s) { return s.isPlaying && s.position > 1s; }, 15s));
    moveMouse({480, 270});
    QQuickItem* next = nullptr;
    // The button depends on the lookup of the next episode and so can appear later than the other
    // controls.
    ASSERT_TRUE(waitUntil([&] { return (next = findItem(window.get(), "nextEpisodeButton")) != nullptr; }));
    const QString firstLine = textOf("secondLine");
    EXPECT_EQ(firstLine, QStringLiteral("Season %1 Episode %2").arg(first.season).arg(first.num));
    // The list is emptied before the click, so a match below comes from a request made after it.
    xtream.clearRequests();
    click(window.get(), next);
    ASSERT_TRUE(waitUntil([&] {
        auto* line = findItem(window.get(), "secondLine");
        return line && line->property("text").toString() == QStringLiteral("Season %1 Episode %2").arg(second.season).arg(second.num);
    }));
    ASSERT_TRUE(waitUntil([&] {
        // The slash and the dot enclose the whole id: for id 12 the text is /12. and a path ending
        // in /112.mp4 does not match.
        for (const auto& r : xtream.requests())
            if (r.path.contains(QStringLiteral("/%1.").arg(second.identifier.externalId.asText()))) return true;
        return false;
    })) << "the second episode's stream is asked for";
    ASSERT_TRUE(until([](const auto& s) { return s.isPlaying && s.position > 500ms; }, 15s));
    // The first episode's position is stored under the series.
    const auto stored = valueOf(seriesService->details(series->identifier, Source::local));
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->episodes[0].playback.has_value());
    EXPECT_EQ(qmlWarnings.warnings(), QStringList());
}
