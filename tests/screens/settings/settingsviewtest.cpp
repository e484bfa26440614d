// The settings pages in a real window: each driven by its controls, with a screenshot.
#include "app/home/settingpages.h"
#include "app/qmlsetup.h"
#include "app/registry/registerservices.h"
#include "app/root/approot.h"
#include "core/categories/categoryservice.h"
#include "core/channels/channelservice.h"
#include "core/epg/epgservice.h"
#include "core/playlists/playlistservice.h"
#include "core/prefs/preferencesstore.h"
#include "player/prefs/playerpreferences.h"
#include "screens/home/homestateimpl.h"
#include "screens/settings/appinfoviewmodel.h"
#include "screens/settings/historyviewmodel.h"
#include "screens/settings/playersettingsviewmodel.h"
#include "screens/settings/registration.h"
#include "tests/screens/settings/settingsfakes.h"
#include "sources/providers/queryencoding.h"
#include "sources/tasks/taskmanager.h"
#include "sources/useragent/useragent.h"
#include "tests/fakes/xtream/fakextreamserver.h"
#include "tests/screens/settings/settingsfixture.h"
#include "tests/viewsupport.h"

#include <QDesktopServices>
#include <QPromise>
#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

namespace vireo::test {
namespace {

using namespace std::chrono_literals;

// Constant answers handed to AppRoot in setUp(), so that part of the root does not depend on the
// machine. The version and platform texts the tests compare do not come from here by assumption:
// the tests either pass their own results to the view model or ask systemPlatformInfo().
struct Platform : PlatformInfo {
    QString applicationVersion() const override { return QStringLiteral("1.0.0"); }
    QString platformName() const override { return QStringLiteral("Linux"); }
    std::optional<QString> releaseId() const override { return std::nullopt; }
};

const QString kModule = QStringLiteral("qrc:/qt/qml/Vireo/Screens/Settings/qml/");

// Keeps the web addresses the application opens instead of starting a browser.
class RecordingBrowser : public QObject {
    Q_OBJECT
public:
    // Registration is per scheme and process-wide. Qt finds the receiver by the method name given
    // as a string, so the name here and that of the invokable method below must stay the same.
    RecordingBrowser() {
        for (const char* scheme : {"http", "https"}) QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    // The registration belongs to the process and not to this object, so both schemes are given
    // back here and a following test starts with the system's own handling.
    ~RecordingBrowser() override {
        for (const char* scheme : {"http", "https"}) QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    // Has to be visible to the meta-object system, because the URL handler is called by name; a
    // plain method would not be found.
    Q_INVOKABLE void open(const QUrl& url) { opened.append(url); }
    // In the order of opening. The test compares the whole list, so a page opened twice or in the
    // wrong order fails as well.
    QList<QUrl> opened;
};

// The application's root in a window whose home page holds the application's side panel;
// opens the settings pages on it as the home frame does, and drives them.
class SettingsWindow {
public:
    // The order matters: the root is installed first, then the engine is prepared, then the window
    // loads its QML from it. An ASSERT here leaves this function but not the caller, so tearDown()
    // must cope with a window that was not made.
    void setUp(const QString& dataDir) {
        AppRoot::Deps setup;
        setup.platform = std::make_shared<Platform>();
        // A path in the test's own folder, so no real installation is named.
        setup.installerPath = QDir(dataDir).filePath(QStringLiteral("Update.exe"));
        setup.homePage = QUrl::fromLocalFile(QStringLiteral(QT_TESTCASE_SOURCEDIR "/SettingsTestHome.qml"));
        // The tests compare English texts such as "10 seconds", so the language is fixed here and
        // not taken from the machine.
        setup.preferredLanguages = QStringList{QStringLiteral("en_US")};
        // The pointer is borrowed. The service locator lets go of the root, so the fixtures reset
        // the locator after the window has been torn down.
        root = AppRoot::install(std::move(setup));
        engine = std::make_unique<QQmlEngine>();
        setUpQmlEngine(*engine);
        QString error;
        // The panel is a third of the window wide.
        window.reset(createMainAppWindow(*engine, 1800, 860, &error));
        ASSERT_TRUE(window) << error.toStdString();
        // Clicks and screenshots need a window that is really on screen, so nothing is looked up
        // before the window system has exposed it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        hostPage = findItem(window.get(), QStringLiteral("testHome"));
        ASSERT_TRUE(hostPage);
    }
    void tearDown() {
        // The pages go before the window: a page's menu that outlives its window's focus scope
        // crashes the window's teardown.
        if (window)
            if (auto* navigator = findItem(window.get(), QStringLiteral("settingsNavigator")))
                QMetaObject::invokeMethod(navigator, "clear");
        // Lets the events that clearing the navigator has posted run while the window still
        // exists.
        QCoreApplication::processEvents();
        window.reset();
        // Items made by an engine must be gone before the engine is, hence the window first.
        engine.reset();
        // Read last, so that QML warnings given while the window and the engine are being
        // destroyed also fail the test.
        EXPECT_TRUE(warnings.warnings().isEmpty()) << warnings.warnings().join(QStringLiteral("\n")).toStdString();
    }

    // Opens the side panel on the settings menu with the route's page on top, as the home frame
    // asks for it, and waits until the named item shows.
    void open(Route::Page route, const QVariantMap& arguments, const QString& shown) {
        // Both checks in here end this helper and not the calling test; a test that needs the page
        // therefore looks its items up again with an assertion of its own.
        root->sidePanel()->show(route, arguments);
        ASSERT_TRUE(waitUntil([&] { return findItem(window.get(), shown) != nullptr; })) << Route::nameOf(route).toStdString();
        settle();
    }
    // Waits until the panel has slid in and the navigator's transition has ended, so items stand
    // where they are drawn.
    void settle() {
        // The panel is handled as a plain QObject and read through its properties, since a popup
        // is not an item. value(0) gives null on an empty list, which the assertion below catches.
        auto* navigator = findItem(window.get(), QStringLiteral("settingsNavigator"));
        QObject* panel = findAll(window.get(), QStringLiteral("sidePanel")).value(0);
        ASSERT_TRUE(navigator && panel);
        // "opened" turns true when the panel's entry has finished and "busy" turns false when the
        // page transition has. Clicking before both would aim at a position the item is still
        // moving away from.
        EXPECT_TRUE(waitUntil([&] { return panel->property("opened").toBool() && !navigator->property("busy").toBool(); }));
    }
    // Leaves the page on top, as Escape does, and waits for the navigator's transition to end.
    void back() {
        // settle() expects the panel to be open afterwards, so this is for a page that has another
        // one beneath it.
        QMetaObject::invokeMethod(hostPage, "back");
        settle();
    }
    // The lambda assigns while it tests, so the pointer returned is the one the last poll saw.
    // When the time runs out the failure is recorded and null comes back. Rows can be replaced
    // when their model changes, which is why the tests ask by name again after such a change.
    QQuickItem* item(const QString& name) {
        QQuickItem* found = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (found = findItem(window.get(), name)) != nullptr; })) << name.toStdString();
        return found;
    }
    // A property of the named item once it shows; nothing (and a failure) when it never does.
    QVariant read(const QString& name, const char* property) {
        QQuickItem* found = item(name);
        // The callers' toBool() and toString() turn an invalid variant into false or an empty
        // text; the failure recorded by item() is what tells this apart from a real value.
        return found ? found->property(property) : QVariant();
    }
    // An item of a dialog, which lies in the window's overlay.
    QQuickItem* dialogItem(const QString& name) {
        // Popups are searched with findAll(), which may also return hidden objects. The width and
        // visibility test therefore holds the caller back until the dialog has been laid out and
        // has an area that can be clicked.
        QQuickItem* found = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            found = qobject_cast<QQuickItem*>(findAll(window.get(), name).value(0));
            return found && found->width() > 0 && found->isVisible();
        })) << name.toStdString();
        return found;
    }
    // Waits for the item but reads its text once. Where the text changes some time after an
    // action, waitText() is the one to use.
    QString text(const QString& name) { return item(name)->property("text").toString(); }
    // Looks the item up anew on every poll, so it also works when the row is replaced in between.
    // It reports by its result and records no failure, so callers wrap it in an expectation.
    bool waitText(const QString& name, const QString& expected) {
        return waitUntil([&] {
            auto* found = findItem(window.get(), name);
            return found && found->property("text").toString() == expected;
        });
    }
    // Clicks the field and types the text after what it holds.
    void type(QQuickItem* field, const QString& text) {
        click(window.get(), field);
        // Real key events, so the field reacts as it does to a user. The characters go through
        // Latin-1; one outside that range would become a null character, so texts typed here have
        // to stay within it.
        for (const QChar c : text) QTest::keyClick(window.get(), c.toLatin1());
    }
    // The pointer is parked two pixels from the left and bottom edges, at (2, 858) in a window 860
    // high. The pictures land in the build folder, and a name used twice would overwrite the first
    // picture.
    void shoot(const QString& name) {
        QTest::mouseMove(window.get(), QPoint(2, window->height() - 2)); // no row hovered
        ASSERT_TRUE(waitUntilSettled(window.get())) << name.toStdString();
        EXPECT_TRUE(saveScreenshot(window.get(), QStringLiteral(QT_TESTCASE_BUILDDIR "/") + name + QStringLiteral(".png")));
    }

    // Declared first, so it is listening before the engine exists and is destroyed after it.
    QmlWarningCapture warnings;
    AppRoot* root = nullptr;
    std::unique_ptr<QQmlEngine> engine;
    // Declared after the engine, so that even without tearDown() the members are destroyed in the
    // order the items need: window, then engine.
    std::unique_ptr<QQuickWindow> window;
    // Owned by the window, so it is valid from the end of setUp() until tearDown().
    QQuickItem* hostPage = nullptr;
};

// The pages over the services of a store file in a temporary folder: each route of the side
// panel that a test opens makes its view model over them.
class SettingsView : public ::testing::Test, public CatalogueFixture, public SettingsWindow {
protected:
    void SetUp() override {
        setUp(dir.path());
        // Registered for all tests of this fixture because open() puts the settings menu under the
        // page it asks for. A test adds just the route of its own page.
        addRoute(Route::SettingsMenu, [this] {
            SettingsViewModel::Deps deps;
            deps.playlists = playlists;
            deps.sources = sources;
            deps.auth = auth;
            // Already finished, so the menu has its version without waiting for a platform call.
            deps.version = QtFuture::makeReadyFuture(Result<QString>::success(QStringLiteral("1.0.0")));
            return std::make_unique<SettingsViewModel>(std::move(deps));
        });
    }
    // The window goes first: its pages are bound to objects that the locator releases in the
    // second step.
    void TearDown() override {
        tearDown();
        serviceLocator().reset(); // the root and its objects
    }

    // The route's page, with the view model that make makes when it opens.
    void addRoute(Route::Page route, std::function<std::unique_ptr<QObject>()> make) {
        // The factory runs at each opening, so a page opened again gets a new view model, and the
        // route's arguments are ignored. Adding a route a second time puts the new factory in
        // place of the old one. Several tests pass lambdas that refer to their local variables, so
        // pages may be opened only while the test body is running.
        root->sidePanel()->addRoute(route, [route, make](const QVariantMap&) { return RoutePage{settingsPageUrl(route), make()}; });
    }

    // The temporary folder comes from a base class and so exists before this initialiser runs. The
    // file starts out absent, which is what makes the first values on the page the defaults.
    PreferencesStore store{dir.filePath(QStringLiteral("prefs.json"))};
    // Works on the store above and must therefore be declared after it.
    PlayerPreferences preferences{store};
    std::shared_ptr<TestAuth> auth = std::make_shared<TestAuth>();
};

// Each change is made with the mouse and then looked up in the preferences or the store, so both
// the control and its connection to the stored value are tested.
TEST_F(SettingsView, PlayerSettingsPageChangesThePreferencesThePlayerReads) {
    addRoute(Route::PlayerSettings, [this] { return std::make_unique<PlayerSettingsViewModel>(&preferences); });
    open(Route::PlayerSettings, {}, QStringLiteral("playerSettingsPage"));
    EXPECT_EQ(text(QStringLiteral("fastForwardValue")), QStringLiteral("10 seconds"));
    EXPECT_EQ(text(QStringLiteral("subtitlesPercent")), QStringLiteral("100%"));
    shoot(QStringLiteral("PlayerSettingsPage-defaults"));

    // Ten presses must end at 200% on the page and at 2.0 in the preferences. The number is
    // compared exactly, so a rounding error piling up over the steps would fail here.
    for (int i = 0; i < 10; ++i) click(window.get(), item(QStringLiteral("subtitlesIncrease")));
    EXPECT_EQ(text(QStringLiteral("subtitlesPercent")), QStringLiteral("200%"));
    EXPECT_EQ(preferences.subtitlesScale(), 2.0);

    click(window.get(), item(QStringLiteral("deinterlaceSwitch")));
    // There is no wait between the click and this line, so the switch has to write the preference
    // at once.
    EXPECT_EQ(preferences.deinterlace(), true);

    click(window.get(), item(QStringLiteral("fastRewindRow")));
    QQuickItem* choice = item(QStringLiteral("seekChoice30"));
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->property("text").toString(), QStringLiteral("30 seconds"));
    shoot(QStringLiteral("PlayerSettingsPage-menu"));
    click(window.get(), choice);
    ASSERT_TRUE(waitUntil([&] { return text(QStringLiteral("fastRewindValue")) == QStringLiteral("30 seconds"); }));
    // Read from the store by key to pin down both the key and the unit: 30 seconds are kept as
    // 30000 milliseconds. The forward duration, still 10 seconds on the next line, shows that the
    // two settings do not share a value.
    EXPECT_EQ(store.getInt(QStringLiteral("fastRewindDuration")), 30000);
    EXPECT_EQ(preferences.fastForwardDuration(), std::chrono::seconds(10));

    // A colour with transparency from the picker in the card dialog is stored with its alpha.
    click(window.get(), item(QStringLiteral("subtitlesBackgroundRow")));
    QQuickItem* area = dialogItem(QStringLiteral("colorArea"));
    ASSERT_TRUE(area);
    QQuickItem* alpha = dialogItem(QStringLiteral("alphaSlider"));
    // A slider's increase() changes the value without emitting moved(), which Qt reserves for the
    // user's own movement. The signal is sent by hand on the next line so the dialog takes the new
    // alpha over.
    QMetaObject::invokeMethod(alpha, "increase"); // a step above transparent
    QMetaObject::invokeMethod(alpha, "moved");
    // Three quarters across and one quarter down; in an area of 200 by 100 that is the point (150,
    // 25). Scene coordinates are those of the window, which the mouse event needs.
    const QPointF inArea = area->mapToScene(QPointF(area->width() * 0.75, area->height() * 0.25));
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, inArea.toPoint());
    shoot(QStringLiteral("PlayerSettingsPage-color"));
    click(window.get(), dialogItem(QStringLiteral("colorConfirm")));
    // Zero is the value before a colour has been chosen, so anything else means the confirmation
    // has been stored.
    ASSERT_TRUE(waitUntil([&] { return preferences.subtitlesBackgroundColor() != 0u; }));
    // fromRgba() keeps the alpha byte. With fromRgb() the colour would come out opaque and the
    // next check would fail whatever had been stored.
    const QColor chosen = QColor::fromRgba(preferences.subtitlesBackgroundColor());
    EXPECT_LT(chosen.alpha(), 255);
    EXPECT_GT(chosen.alpha(), 0);
    // Saturation runs from 0 to 255, so this rules out greys and shows that the click in the area
    // counted, not just the slider.
    EXPECT_GT(chosen.hsvSaturation(), 100);

    shoot(QStringLiteral("PlayerSettingsPage"));
}

TEST_F(SettingsView, SettingsPageAppInfoShowsNothingUntilTheVersionIsKnown) {
    // The test holds the promise, so it decides when the version becomes known: started but
    // without a result, the page is kept in its waiting state.
    QPromise<Result<QString>> version;
    version.start();
    addRoute(Route::AppInfo, [&] {
        return std::make_unique<AppInfoViewModel>(version.future(), Result<QString>::success(QStringLiteral("Linux")));
    });
    open(Route::AppInfo, {}, QStringLiteral("appInfoPage"));
    // Taken with findAll() because the item has to be found while it is still hidden.
    auto* content = qobject_cast<QQuickItem*>(findAll(window.get(), QStringLiteral("appInfoContent")).value(0));
    ASSERT_TRUE(content);
    EXPECT_FALSE(content->isVisible()) << "nothing is shown while the version is read";

    version.addResult(Result<QString>::success(QStringLiteral("2.5.0")));
    version.finish();
    ASSERT_TRUE(waitUntil([&] { return content->isVisible(); }));
    EXPECT_EQ(text(QStringLiteral("appInfoVersion")), QStringLiteral("App version: 2.5.0"));
    // "Linux" went in and "linux" is expected, so the page's lower case is part of what is tested.
    EXPECT_EQ(text(QStringLiteral("appInfoPlatform")), QStringLiteral("Platform: linux"));
    shoot(QStringLiteral("SettingsPage-appInfo"));
    // Leaves the first page, so that the next opening makes a new view model from the factory
    // registered below.
    back();

    // A version that cannot be read, and a platform that cannot be named.
    QPromise<Result<QString>> failed;
    // The failure travels as an ordinary result inside a future that finishes normally. It is
    // neither an exception nor a cancelled future, and it is ready before the page opens.
    failed.start();
    failed.addResult(Result<QString>::failure(AppError(QStringLiteral("The application version is unknown"))));
    failed.finish();
    addRoute(Route::AppInfo, [&] {
        return std::make_unique<AppInfoViewModel>(failed.future(),
                                                  Result<QString>::failure(AppError(QStringLiteral("Unsupported platform"))));
    });
    open(Route::AppInfo, {}, QStringLiteral("appInfoPage"));
    // The two failures are shown differently: an unknown version is replaced by a word, while an
    // unnamed platform leaves nothing after its label.
    EXPECT_TRUE(waitText(QStringLiteral("appInfoVersion"), QStringLiteral("App version: Unknown")));
    EXPECT_EQ(text(QStringLiteral("appInfoPlatform")), QStringLiteral("Platform: "));
}

// "News" is watched before "Sport" and yet "Sport" is expected in row 0, so the list runs from the
// latest to the earliest.
TEST_F(SettingsView, HistoryPageListsBySegmentAndRemoves) {
    watchChannels({QStringLiteral("News"), QStringLiteral("Sport")});
    watchMovies({QStringLiteral("Alpha")});
    HistoryViewModel* model = nullptr;
    addRoute(Route::History, [&] {
        auto made = std::make_unique<HistoryViewModel>(channels, movies, series, *home);
        // A borrowed pointer to the model the page is given, for asking it directly; it is good
        // for as long as that page is open.
        model = made.get();
        return made;
    });
    // Waiting for the second row makes sure both channels are listed before the first row is
    // looked at.
    open(Route::History, {}, QStringLiteral("historyRow1"));
    ASSERT_TRUE(model);
    EXPECT_EQ(read(QStringLiteral("historyRow0"), "title").toString(), QStringLiteral("Sport"));
    shoot(QStringLiteral("HistoryPage"));

    click(window.get(), item(QStringLiteral("historyRemove0")));
    ASSERT_TRUE(waitUntil([&] { return model->entries()->rowCount() == 1; }));
    // With "Sport" removed, "News" has moved up from row 1 to row 0.
    EXPECT_EQ(read(QStringLiteral("historyRow0"), "title").toString(), QStringLiteral("News"));

    click(window.get(), item(QStringLiteral("historySegment1")));
    // A row 0 exists already from the channels, so its mere presence proves nothing; the wait is
    // for the film's title in it.
    ASSERT_TRUE(waitUntil([&] {
        auto* row = findItem(window.get(), QStringLiteral("historyRow0"));
        return row && row->property("title").toString() == QStringLiteral("Alpha");
    }));
    EXPECT_EQ(model->segment(), HistoryViewModel::Movies);
    shoot(QStringLiteral("HistoryPage-movies"));
}

// The application's registries over a real store, with the task worker importing from the fake
// provider.
class SettingsAppView : public ::testing::Test, public SettingsWindow {
protected:
    void SetUp() override {
        // Set before the services are registered, so whatever they read of it at the start already
        // points into the temporary folder.
        overrideApplicationDirectory(dir.filePath(QStringLiteral("app/Vireo")));
        server.setCatalogue({6, 0, 0, 2});
        ASSERT_NE(server.start(), 0);
        // Drops what an earlier test may have registered. This has to come before
        // registerServices() and before setUp(), because the locator is also what holds the root.
        serviceLocator().reset();
        // The path is copied into the factory, so the factory does not depend on this fixture when
        // it is called.
        auto done = registerServices(true, ServicesDeps{[path = dir.filePath(QStringLiteral("prefs.ini"))] {
                                                             return std::make_shared<PreferencesStore>(path);
                                                         },
                                                         BuildSettings{}});
        ASSERT_TRUE(waitFor(done, 30s));
        // Start-up makes the player's preferences once for the process; so do these tests.
        if (!PlayerPreferences::instance()) {
            // Static because the player's preferences stay for the whole process and refer to this
            // store; a member of the fixture would be gone after the first test. The folder is
            // declared before the store, so it is also removed after it. Values set in one test
            // are still there in the next, so a test that changes one has to put it back.
            static QTemporaryDir prefsDir;
            static PreferencesStore prefs{prefsDir.filePath(QStringLiteral("player.ini"))};
            PlayerPreferences::create(prefs);
        }
        setUp(dir.path());
        // The side panel's routes as the application's wiring registers them.
        registerSidePanelPages(*root->sidePanel(), serviceLocator(), {QStringLiteral("legal.example"), QStringLiteral("vireo")});
    }
    // The window is closed while its services still exist, then the services go, and the real
    // application directory is restored last so nothing still running sees it.
    void TearDown() override {
        tearDown();
        serviceLocator().reset();
        overrideApplicationDirectory(std::nullopt);
    }
    // Used both as input and as the value compared with the store, so it is built in this one
    // place.
    QString guideUrl() const {
        return server.baseUrl().toString() + QStringLiteral("/xmltv.php?username=") + server.user() +
               QStringLiteral("&password=") + server.password();
    }
    // Takes the current list from a stream of changes. The flag is needed because an empty list is
    // a valid answer and must not look like none. The lambda refers to local variables, and the
    // subscription and its context, declared after them, are gone before they are.
    QList<EpgSource> storedSources() {
        QList<EpgSource> out;
        bool got = false;
        QObject context;
        auto s = serviceLocator().get<EpgService>()->watchSources()->subscribe(&context, [&](const QList<EpgSource>& l) {
            out = l;
            got = true;
        });
        EXPECT_TRUE(waitUntil([&] { return got; }));
        return out;
    }

    // A playlist of the fake provider, imported by the task worker and made the home's current one.
    PlaylistInfo importPlaylist() {
        PlaylistInfo p;
        // Also the key by which the progress of this playlist's task is recognised below.
        p.id = QStringLiteral("XC_5e771265");
        p.name = QStringLiteral("Fake provider");
        p.providerData.url = providerUrl(server.baseUrl(), {},
                                         {{QStringLiteral("username"), server.user()},
                                          {QStringLiteral("password"), server.password()}})
                                 .toString(QUrl::FullyEncoded);
        // Must be finished before the task is queued, because the task is given nothing but the
        // id.
        auto saved = serviceLocator().get<PlaylistService>()->save(p.id, CreatePlaylist{p});
        EXPECT_TRUE(waitFor(saved, 30s));
        auto tasks = serviceLocator().get<TaskManager>();
        bool done = false;
        QObject context;
        // Subscribed before the task is queued, so a quick success cannot be missed. The stream
        // delivers the states of several tasks, hence the comparison by id.
        auto progress = tasks->progress()->subscribe(&context, [&](const QList<TaskState>& states) {
            for (const TaskState& s : states)
                if (taskId(s.task) == p.id && s.isSucceeded()) done = true;
        });
        tasks->enqueue(RefreshPlaylist::of(p.id));
        EXPECT_TRUE(waitUntil([&] { return done; }, 90s)) << "the import did not end";
        // The task's success is not taken as enough: the store must also answer with the two live
        // categories that the tests address by position.
        EXPECT_TRUE(waitUntil([&] { return visibleLiveCategories(p.id).size() == 2; }, 30s));
        return saved.result().value();
    }
    // The live categories of the playlist that are not hidden, as the store answers.
    QList<Category> visibleLiveCategories(const QString& playlistId) {
        auto listed = serviceLocator().get<CategoryService>()->categories(playlistId, CategoryType::live);
        EXPECT_TRUE(waitFor(listed));
        QList<Category> out;
        // A category without a visibility record counts as shown; it is left out when a record
        // exists and says it is not visible.
        for (const Category& c : listed.result().value())
            if (!c.visibility || c.visibility->isVisible) out.append(c);
        return out;
    }
    // The cast relies on registerServices() registering this implementation. The locator keeps the
    // object alive, so the pointer must not be used after its reset.
    HomeStateImpl* home() { return static_cast<HomeStateImpl*>(serviceLocator().get<HomeState>().get()); }
    // The live categories of the home lists.
    QStringList homeCategoryIds() {
        QStringList ids;
        for (const Category& c : home()->categories())
            if (c.type == CategoryType::live) ids << c.id.key();
        return ids;
    }
    // The names in the home's row of recently added channels.
    QStringList homeRecentChannels() {
        QStringList names;
        for (const auto& row : home()->channelRows()) {
            // The filter is a variant. Rows with another kind of filter give null here and are
            // passed over, as are special lists of a different kind.
            const auto* special = std::get_if<SpecialChannelList>(&row->filter);
            if (!special || special->kind != Kind::recentlyAdded) continue;
            // The row's content is a future. If it does not arrive or holds nothing, the names
            // gathered so far are returned, and a caller that polls simply tries again.
            if (!waitFor(row->request) || !row->request.result()) return names;
            const PagedResultPtr<Channel> channels = row->request.result();
            for (qsizetype i = 0; i < channels->length(); ++i) names << channels->at(i).name;
        }
        return names;
    }
    std::optional<PlaylistInfo> storedPlaylist(const QString& id) {
        auto found = serviceLocator().get<PlaylistService>()->findById(id);
        EXPECT_TRUE(waitFor(found));
        // A failed lookup becomes an empty result. The tests use this to see that a playlist has
        // been deleted.
        if (found.result().isFailure()) return std::nullopt;
        return found.result().value();
    }
    std::optional<EpgSource> storedSource(const QString& id) {
        for (const EpgSource& s : storedSources())
            if (s.id == id) return s;
        return std::nullopt;
    }
    // Opens the settings menu, then the page one of its rows opens.
    void openFromMenu(const QString& row, const QString& shown) {
        // Goes through the row and so also tests that the menu passes the right arguments, which
        // open() with the page's own route would skip.
        open(Route::SettingsMenu, {}, row);
        click(window.get(), item(row));
        ASSERT_TRUE(item(shown));
        settle();
    }
    // Answers the input dialog the last tap opened with the text.
    // Answers the input dialog the last tap opened with the text; waits until it has gone, unless
    // another dialog is to follow.
    void answerInput(const QString& text, bool last = true) {
        QQuickItem* field = dialogItem(QStringLiteral("inputField"));
        ASSERT_TRUE(field);
        // Replaces the whole text, unlike type(), which adds to what the field holds.
        field->setProperty("text", text);
        click(window.get(), dialogItem(QStringLiteral("inputSubmit")));
        if (last) ASSERT_TRUE(waitUntil([&] { return !anyDialogShown(); }));
    }
    // Chooses the row of the value picker the last tap opened.
    void pickValue(int row) {
        // Rows count from 0. In the lists of days the tests use, row 0 gives "1 days", row 2 "3
        // days" and row 3 "4 days".
        click(window.get(), dialogItem(QStringLiteral("valueRow_") + QString::number(row)));
        ASSERT_TRUE(waitUntil([&] { return !anyDialogShown(); }));
    }
    void confirm() {
        click(window.get(), dialogItem(QStringLiteral("confirmSubmit")));
        // The wait is what lets the next tap reach the page, since a dialog that is fading out
        // still takes the presses.
        ASSERT_TRUE(waitUntil([&] { return !anyDialogShown(); }));
    }
    // Closes the error dialog, which must say the text; false when it does not show.
    bool dismissAlert(const QString& says) {
        QQuickItem* alert = dialogItem(QStringLiteral("alertText"));
        if (!alert) return false;
        // A wrong text fails the test but the dialog is closed all the same, so the steps after it
        // can still run.
        EXPECT_TRUE(alert->property("text").toString().contains(says)) << alert->property("text").toString().toStdString();
        click(window.get(), dialogItem(QStringLiteral("alertAction")));
        return waitUntil([&] { return !anyDialogShown(); });
    }
    // Scrolls the page so the item stands in the middle of its view, then taps it.
    void tap(const QString& name) {
        QQuickItem* target = item(name);
        ASSERT_TRUE(target) << name.toStdString();
        // Climbs to the nearest ancestor that scrolls. Other controls have a contentItem too, so
        // flickableDirection, a property of Flickable, is what decides. Without such an ancestor
        // the item is clicked where it stands.
        for (QQuickItem* flick = target->parentItem(); flick; flick = flick->parentItem()) {
            auto* content = flick->property("contentItem").value<QQuickItem*>();
            if (!content || !flick->property("flickableDirection").isValid()) continue;
            // Measured within the content, so the result does not change with the current scroll
            // position.
            const qreal y = target->mapToItem(content, QPointF(0, 0)).y();
            // The furthest the view may scroll; zero when the content is shorter than the view.
            const qreal most = std::max<qreal>(0, flick->property("contentHeight").toReal() - flick->height());
            // For a view 800 high over content of 1500, an item of height 60 at 900 gives 900 + 30
            // - 400 = 530. One at 1440 would give 1070 and is held at 700, the end of the content.
            flick->setProperty("contentY", std::clamp<qreal>(y + target->height() / 2 - flick->height() / 2, 0, most));
            break;
        }
        // Lets the page take up the new scroll position before the click works out where the item
        // is.
        QCoreApplication::processEvents();
        click(window.get(), target);
    }
    // A dialog shows, or is still fading out over the page (it takes the presses until it has gone).
    bool anyDialogShown() {
        for (const char* name : {"alertDialog", "contentDialog", "cardDialog"})
            for (QObject* o : findAll(window.get(), QLatin1String(name)))
                if (o->property("visible").toBool()) return true;
        return false;
    }
    // Declared before the server and the browser, so the folder is removed after both are gone.
    QTemporaryDir dir;
    FakeXtreamServer server;
    std::unique_ptr<RecordingBrowser> browser = std::make_unique<RecordingBrowser>();
};

TEST_F(SettingsAppView, SettingsPageOpensItsPagesAndAddsAGuideSource) {
    open(Route::SettingsMenu, {}, QStringLiteral("settingsPage"));
    // Asked from the system in the same way as the application does, because the version is not a
    // fixed text in this fixture.
    auto version = appVersionText(systemPlatformInfo());
    ASSERT_TRUE(waitFor(version));
    ASSERT_TRUE(version.result().isSuccess());
    EXPECT_TRUE(waitText(QStringLiteral("versionValue"), QStringLiteral("v-") + version.result().value()));
    EXPECT_EQ(findItem(window.get(), QStringLiteral("sourceRow0")), nullptr) << "no guide source yet";
    shoot(QStringLiteral("SettingsPage-empty"));

    // The legal pages open in the system browser at the build's addresses.
    click(window.get(), item(QStringLiteral("termsRow")));
    click(window.get(), item(QStringLiteral("privacyRow")));
    EXPECT_EQ(browser->opened, (QList<QUrl>{QUrl(QStringLiteral("https://legal.example/vireo/mobile_eula/")),
                                            QUrl(QStringLiteral("https://legal.example/vireo/privacy_policy/"))}));

    click(window.get(), item(QStringLiteral("historyRow")));
    settle();
    ASSERT_TRUE(item(QStringLiteral("historyPage")));
    back();
    click(window.get(), item(QStringLiteral("playerSettingsRow")));
    settle();
    ASSERT_TRUE(item(QStringLiteral("playerSettingsPage")));
    // The page of the route changes the preferences the application's player reads.
    PlayerPreferences* player = PlayerPreferences::instance();
    // The starting value is read and not assumed, because these preferences outlive a single test.
    // The second press below restores it for the tests that follow.
    const bool deinterlace = player->deinterlaceOrDefault();
    click(window.get(), item(QStringLiteral("deinterlaceSwitch")));
    EXPECT_EQ(player->deinterlaceOrDefault(), !deinterlace);
    click(window.get(), item(QStringLiteral("deinterlaceSwitch")));
    EXPECT_EQ(player->deinterlaceOrDefault(), deinterlace);
    back();
    click(window.get(), item(QStringLiteral("creditsRow")));
    settle();
    ASSERT_TRUE(item(QStringLiteral("creditsRow0")));
    shoot(QStringLiteral("SettingsPage-credits"));
    back();

    click(window.get(), item(QStringLiteral("addSourceRow")));
    settle();
    QQuickItem* submit = item(QStringLiteral("addEpgSourceSubmit"));
    ASSERT_TRUE(submit);
    EXPECT_FALSE(submit->isEnabled());
    type(item(QStringLiteral("addEpgSourceNameInput")), QStringLiteral("Fake guide"));
    type(item(QStringLiteral("addEpgSourceUrlInput")), QStringLiteral("guide.example/epg.xml"));
    EXPECT_FALSE(submit->isEnabled()) << "an address without a scheme";
    QQuickItem* url = item(QStringLiteral("addEpgSourceUrlInput"));
    // Cleared first because type() adds to the text; otherwise the valid address would be appended
    // to the refused one.
    url->setProperty("text", QString());
    type(url, guideUrl());
    ASSERT_TRUE(waitUntil([&] { return submit->isEnabled(); }));
    shoot(QStringLiteral("SettingsPage-addSource"));
    click(window.get(), submit);

    // Submitting closes the page by itself, so the menu is waited for without a call to back().
    ASSERT_TRUE(waitUntil([&] { return findItem(window.get(), QStringLiteral("settingsPage")) != nullptr; }));
    QQuickItem* row = item(QStringLiteral("sourceRow0"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->property("title").toString(), QStringLiteral("Fake guide"));
    const auto stored = storedSources();
    ASSERT_EQ(stored.size(), 1);
    // The address must be stored exactly as typed, including its query.
    EXPECT_EQ(stored.first().url, guideUrl());
    shoot(QStringLiteral("SettingsPage"));
}

// Here the view model is made by the application's own wiring, whereas the earlier test of this
// page supplies one with a version under its control.
TEST_F(SettingsAppView, SettingsPageAppInfoRouteShowsTheApplicationsVersion) {
    open(Route::AppInfo, {}, QStringLiteral("appInfoPage"));
    auto version = appVersionText(systemPlatformInfo());
    ASSERT_TRUE(waitFor(version));
    ASSERT_TRUE(version.result().isSuccess());
    EXPECT_TRUE(waitText(QStringLiteral("appInfoVersion"), QStringLiteral("App version: ") + version.result().value()));
    EXPECT_EQ(text(QStringLiteral("appInfoPlatform")), QStringLiteral("Platform: linux"));
    shoot(QStringLiteral("SettingsPage-appInfoRoute"));
}

// Two rules are tested: hiding a category is announced to the home at once, while hiding a channel
// is announced when the page closes. Each step checks the store first and then the home, since the
// home follows later.
TEST_F(SettingsAppView, VisibilityPageHidesCategoriesAndChannelsAndTheHomeFollows) {
    const PlaylistInfo p = importPlaylist();
    const QList<Category> before = visibleLiveCategories(p.id);
    // Positions in this list are taken to match the rows of the page, so the switch of row 0
    // belongs to the first id.
    const QString hiddenId = before.at(0).id.key(), keptId = before.at(1).id.key();
    ASSERT_TRUE(waitUntil([&] { return homeCategoryIds().contains(hiddenId) && homeCategoryIds().contains(keptId); }, 30s))
        << "the home shows the imported playlist";
    int homeLive = 0;
    QObject context;
    // Counts the announcements about live channels and passes over those for other kinds.
    auto watch = home()->visibilityChanged().subscribe(&context, [&](const CategoryType& kind) {
        if (kind == CategoryType::live) ++homeLive;
    });
    // Kind 0 selects the live entries, and both visibility pages are opened with the same
    // arguments.
    const QVariantMap live{{QStringLiteral("playlistId"), p.id}, {QStringLiteral("kind"), 0}};
    open(Route::CategoryVisibility, live, QStringLiteral("categoryRow1"));
    click(window.get(), item(QStringLiteral("categoryRowSwitch0")));
    ASSERT_TRUE(waitUntil([&] { return visibleLiveCategories(p.id).size() == 1; })) << "the category is stored hidden";
    EXPECT_EQ(visibleLiveCategories(p.id).first().id, before.at(1).id);
    // One announcement or more will do for a category; for the channel further down the exact
    // number matters.
    ASSERT_TRUE(waitUntil([&] { return homeLive >= 1; })) << "the home lists are told";
    ASSERT_TRUE(waitUntil([&] { return !homeCategoryIds().contains(hiddenId); })) << "the home lists leave it out";
    EXPECT_TRUE(homeCategoryIds().contains(keptId));
    ASSERT_TRUE(waitUntil([&] { return !read(QStringLiteral("categoryRowSwitch0"), "checked").toBool(); }));
    shoot(QStringLiteral("VisibilityPage-categories"));
    // One of the two categories is hidden at this point. In this mixed state the button shows
    // everything, so a single press must bring the count from 1 back to 2.
    click(window.get(), item(QStringLiteral("toggleAllButton")));
    ASSERT_TRUE(waitUntil([&] { return visibleLiveCategories(p.id).size() == 2; })) << "the first press shows them all";
    ASSERT_TRUE(waitUntil([&] { return homeCategoryIds().contains(hiddenId); })) << "and the home shows it again";
    ASSERT_TRUE(waitUntil([&] { return read(QStringLiteral("categoryRowSwitch0"), "checked").toBool(); }));
    back();

    // Hide the first channel of the first category; the home learns of it when the page closes.
    auto channels = serviceLocator().get<ChannelService>();
    const Category first = before.first();
    // The number of channels the store returns for the category. Hidden ones are not among them,
    // so hiding one lowers it by exactly one.
    auto visible = [&] {
        auto listed = channels->channels(first);
        EXPECT_TRUE(waitFor(listed));
        return listed.result().value().size();
    };
    const auto count = visible();
    auto listed = channels->channels(first);
    ASSERT_TRUE(waitFor(listed));
    const QString hiddenChannel = listed.result().value().first().name;
    ASSERT_TRUE(waitUntil([&] { return homeRecentChannels().contains(hiddenChannel); })) << "the home lists the channel";
    // Clears the announcements made by the category steps, so that the count from here on belongs
    // to the channels.
    homeLive = 0;
    open(Route::ContentVisibility, live, QStringLiteral("itemRow0"));
    click(window.get(), item(QStringLiteral("itemRowSwitch0")));
    ASSERT_TRUE(waitUntil([&] { return visible() == count - 1; }));
    ASSERT_TRUE(waitUntil([&] { return !read(QStringLiteral("itemRowSwitch0"), "checked").toBool(); }))
        << "a hidden channel stays listed with its switch off";
    // The store has changed by now, yet the home has not been told, because the page is still
    // open.
    EXPECT_EQ(homeLive, 0);
    shoot(QStringLiteral("VisibilityPage"));
    EXPECT_TRUE(homeRecentChannels().contains(hiddenChannel)) << "the home learns of channels when the page closes";
    back();
    // Exactly one: closing the page makes a single announcement.
    ASSERT_TRUE(waitUntil([&] { return homeLive == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !homeRecentChannels().contains(hiddenChannel); })) << "the home lists leave it out";

    // Shown again, it comes back to the home lists once the page closes.
    open(Route::ContentVisibility, live, QStringLiteral("itemRow0"));
    // The hidden channel is still listed in row 0 with its switch off, so the same switch shows it
    // again.
    click(window.get(), item(QStringLiteral("itemRowSwitch0")));
    ASSERT_TRUE(waitUntil([&] { return visible() == count; }));
    back();
    ASSERT_TRUE(waitUntil([&] { return homeRecentChannels().contains(hiddenChannel); }));
}

TEST_F(SettingsAppView, GuideSourcePageEditsRefreshesAndDeletesASource) {
    using namespace std::chrono;
    // Written straight to the store, with values whose texts are known: 5 times 24 hours must read
    // "5 days" and 48 hours "2 days".
    EpgSource source;
    source.id = QStringLiteral("b7c1e2d4");
    source.name = QStringLiteral("Fake guide");
    source.url = guideUrl();
    source.history = hours(24 * 5);
    source.refreshInterval = hours(48);
    source.offset = minutes(0);
    source.lastRefresh = 0;
    ASSERT_TRUE(waitFor(serviceLocator().get<EpgService>()->saveSource(source)));

    openFromMenu(QStringLiteral("sourceRow0"), QStringLiteral("epgSourcePage"));
    EXPECT_TRUE(waitText(QStringLiteral("epgSourceTitle"), QStringLiteral("Fake guide")));
    EXPECT_EQ(text(QStringLiteral("sourceIntervalValue")), QStringLiteral("2 days"));
    EXPECT_EQ(text(QStringLiteral("sourceHistoryValue")), QStringLiteral("5 days"));
    EXPECT_EQ(text(QStringLiteral("offsetValue")), QStringLiteral("00:00"));
    // A refresh time of 0 is the start of 1970. The date is worked out in local time because west
    // of Greenwich it falls on 31 December 1969. Only the beginning is compared, so whatever the
    // page writes after the date does not matter.
    const QString never = QStringLiteral("Last refresh date: ") +
                          QLocale(QStringLiteral("en")).toString(QDateTime::fromMSecsSinceEpoch(0).toLocalTime().date(), QLocale::LongFormat);
    EXPECT_TRUE(text(QStringLiteral("lastRefreshText")).startsWith(never)) << text(QStringLiteral("lastRefreshText")).toStdString();
    shoot(QStringLiteral("GuideSourcePage-new"));

    // Every edit is stored and shown from the store.
    tap(QStringLiteral("sourceNameRow"));
    answerInput(QStringLiteral("Evening guide"));
    EXPECT_TRUE(waitText(QStringLiteral("sourceNameValue"), QStringLiteral("Evening guide")));
    tap(QStringLiteral("sourceIntervalRow"));
    shoot(QStringLiteral("GuideSourcePage-interval"));
    pickValue(3);
    EXPECT_TRUE(waitText(QStringLiteral("sourceIntervalValue"), QStringLiteral("4 days")));
    tap(QStringLiteral("sourceHistoryRow"));
    pickValue(0);
    EXPECT_TRUE(waitText(QStringLiteral("sourceHistoryValue"), QStringLiteral("1 days")));
    // One press moves the offset by a quarter of an hour: from 00:00 to -00:15 and then to -00:30,
    // stored as -30 minutes.
    tap(QStringLiteral("offsetDecrease"));
    EXPECT_TRUE(waitText(QStringLiteral("offsetValue"), QStringLiteral("-00:15")));
    tap(QStringLiteral("offsetDecrease"));
    EXPECT_TRUE(waitText(QStringLiteral("offsetValue"), QStringLiteral("-00:30")));
    std::optional<EpgSource> stored = storedSource(source.id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, QStringLiteral("Evening guide"));
    // Row 3 of the picker was "4 days", which is 96 hours in the store.
    EXPECT_EQ(duration_cast<hours>(stored->refreshInterval).count(), 4 * 24);
    EXPECT_EQ(duration_cast<hours>(stored->history).count(), 24);
    EXPECT_EQ(duration_cast<minutes>(stored->offset).count(), -30);

    // An address without http or https and a host is refused, with the reason.
    tap(QStringLiteral("sourceUrlRow"));
    // The dialog is followed by an error dialog here, so waiting until none is shown would run out
    // of time.
    answerInput(QStringLiteral("guide.example/epg.xml"), false);
    ASSERT_TRUE(dismissAlert(QStringLiteral("http:// or https://")));
    EXPECT_EQ(storedSource(source.id)->url, guideUrl());

    // "Refresh now" downloads the guide from the provider: the row says so while it runs, and the
    // date of the download is shown.
    QQuickItem* refreshRow = item(QStringLiteral("refreshNowRow"));
    auto* pageModel = read(QStringLiteral("epgSourcePage"), "viewModel").value<QObject*>();
    ASSERT_TRUE(pageModel);
    // Set up before the click, or the first change would be lost. A download may be over between
    // two polls of the row's title, while the spy records the start and the end however short it
    // is.
    QSignalSpy refreshing(pageModel, SIGNAL(refreshingChanged()));
    click(window.get(), refreshRow);
    ASSERT_TRUE(waitUntil([&] { return storedSource(source.id)->lastRefresh > 0; }, 60s)) << "the guide was not downloaded";
    ASSERT_TRUE(waitUntil([&] { return !text(QStringLiteral("lastRefreshText")).startsWith(never); }));
    ASSERT_TRUE(waitUntil([&] { return refreshRow->property("title").toString() == QStringLiteral("Refresh now"); }));
    // At least one change when the download starts and one when it ends.
    EXPECT_GE(refreshing.count(), 2) << "the page followed the download while it ran";
    EXPECT_EQ(pageModel->property("failureReason").toString(), QString()) << "the download succeeded";
    shoot(QStringLiteral("GuideSourcePage"));

    // Deleting asks first, closes the page at once, and the menu loses the row.
    tap(QStringLiteral("deleteSourceButton"));
    shoot(QStringLiteral("GuideSourcePage-delete"));
    confirm();
    // The page, the store and the menu's row change at different moments, so each is waited for
    // separately.
    ASSERT_TRUE(waitUntil([&] { return findItem(window.get(), QStringLiteral("epgSourcePage")) == nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return !storedSource(source.id); }));
    ASSERT_TRUE(waitUntil([&] { return findItem(window.get(), QStringLiteral("sourceRow0")) == nullptr; }));
}

TEST_F(SettingsAppView, PlaylistEditorSavesEveryRowAndDeletesThePlaylistWithItsCatalogue) {
    using namespace std::chrono;
    const PlaylistInfo p = importPlaylist();
    openFromMenu(QStringLiteral("playlistRow0"), QStringLiteral("playlistEditorPage"));
    EXPECT_EQ(text(QStringLiteral("playlistEditorTitle")), p.name);
    EXPECT_TRUE(waitText(QStringLiteral("hostValue"), QStringLiteral("127.0.0.1")));
    EXPECT_EQ(text(QStringLiteral("portValue")), QString::number(server.baseUrl().port()));
    EXPECT_EQ(text(QStringLiteral("usernameValue")), server.user());
    // One bullet per character: a password of four characters shows as four bullets.
    EXPECT_EQ(text(QStringLiteral("passwordValue")), QString(server.password().size(), QChar(0x2022)));
    ASSERT_TRUE(item(QStringLiteral("playlistSourceRow0"))) << "the provider's own guide";
    shoot(QStringLiteral("PlaylistEditor"));

    // The account rows: a rename keeps the title; a port that is not a number changes nothing; a
    // user name replaces the address's parameter and keeps the password.
    tap(QStringLiteral("nameRow"));
    answerInput(QStringLiteral("Renamed"));
    EXPECT_TRUE(waitText(QStringLiteral("nameValue"), QStringLiteral("Renamed")));
    // The title still has the old name although the row beside it already shows the new one.
    EXPECT_EQ(text(QStringLiteral("playlistEditorTitle")), p.name);
    tap(QStringLiteral("portRow"));
    answerInput(QStringLiteral("eighty"));
    // The wait in the previous answer is satisfied when no dialog is left, so the refused port
    // must not bring up an error dialog.
    tap(QStringLiteral("usernameRow"));
    answerInput(QStringLiteral("other"));
    EXPECT_TRUE(waitText(QStringLiteral("usernameValue"), QStringLiteral("other")));
    std::optional<PlaylistInfo> stored = storedPlaylist(p.id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, QStringLiteral("Renamed"));
    const QUrl address(stored->providerData.url);
    EXPECT_EQ(address.port(), server.baseUrl().port());
    // The address is parsed again and its parameters compared one by one, so neither their order
    // nor their encoding matters.
    EXPECT_EQ(queryParameter(address, QStringLiteral("username")), QStringLiteral("other"));
    EXPECT_EQ(queryParameter(address, QStringLiteral("password")), server.password());
    // Puts the provider's own user name back, so the refresh further down runs with the account
    // the playlist was imported with.
    tap(QStringLiteral("usernameRow"));
    answerInput(server.user());
    EXPECT_TRUE(waitText(QStringLiteral("usernameValue"), server.user()));

    // The cloud switch needs an account: without one the error shows and nothing is stored.
    tap(QStringLiteral("cloudSwitch"));
    ASSERT_TRUE(dismissAlert(QStringLiteral("You must be logged to use Vireo cloud")));
    // The switch must have gone back to off, and the store is checked separately below, so a
    // change in either place alone would be noticed.
    EXPECT_FALSE(read(QStringLiteral("cloudSwitch"), "checked").toBool());
    stored = storedPlaylist(p.id);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(std::holds_alternative<CloudSyncOff>(stored->cloudSync));

    // The guide source is removed after a confirmation, and one of the stored sources added.
    tap(QStringLiteral("playlistSourceRow0"));
    confirm();
    ASSERT_TRUE(waitUntil([&] { return findItem(window.get(), QStringLiteral("playlistSourceRow0")) == nullptr; }));
    stored = storedPlaylist(p.id);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->epgSources.isEmpty());
    tap(QStringLiteral("playlistAddSourceRow"));
    // The removal just detached the source from this playlist. It is still stored, which is why
    // the picker has a row 0 to offer.
    pickValue(0);
    ASSERT_TRUE(item(QStringLiteral("playlistSourceRow0")));
    stored = storedPlaylist(p.id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->epgSources.size(), 1);

    // Refresh settings: the interval and the kinds imported.
    tap(QStringLiteral("playlistIntervalRow"));
    pickValue(2);
    EXPECT_TRUE(waitText(QStringLiteral("playlistIntervalValue"), QStringLiteral("3 days")));
    stored = storedPlaylist(p.id);
    ASSERT_TRUE(stored);
    // Read first and then expected to flip, so the test does not depend on what the import sets by
    // default.
    const bool movies = stored->refreshPreferences.movies;
    tap(QStringLiteral("moviesSwitch"));
    // The store is waited for before the switch is read, because the page shows the value it gets
    // back from the store.
    ASSERT_TRUE(waitUntil([&] {
        const auto now = storedPlaylist(p.id);
        return now && now->refreshPreferences.movies == !movies;
    }));
    EXPECT_TRUE(waitUntil([&] { return read(QStringLiteral("moviesSwitch"), "checked").toBool() == !movies; }));
    stored = storedPlaylist(p.id);
    EXPECT_EQ(duration_cast<hours>(stored->refreshPreferences.interval).count(), 3 * 24);

    // "Refresh now" imports the playlist again; the row shows the import while it runs.
    bool succeeded = false;
    QObject context;
    auto progress = serviceLocator().get<TaskManager>()->progress()->subscribe(&context, [&](const QList<TaskState>& states) {
        for (const TaskState& s : states)
            if (taskId(s.task) == p.id && s.isSucceeded()) succeeded = true;
    });
    // Subscribing may at once deliver states that include the success of the first import.
    // Clearing the flag afterwards keeps that one from being taken for the refresh started below.
    succeeded = false;
    tap(QStringLiteral("playlistRefreshRow"));
    // The title is looked for soon after the tap, while the import is still going on; the success
    // is waited for afterwards.
    ASSERT_TRUE(waitUntil([&] { return read(QStringLiteral("playlistRefreshRow"), "title").toString() ==
                                       QStringLiteral("Refreshing playlist..."); }, 20s));
    shoot(QStringLiteral("PlaylistEditor-refreshing"));
    ASSERT_TRUE(waitUntil([&] { return succeeded; }, 90s));
    ASSERT_TRUE(waitUntil([&] { return read(QStringLiteral("playlistRefreshRow"), "title").toString() ==
                                       QStringLiteral("Refresh now"); }));

    // The categories of a kind open on the panel's navigator.
    tap(QStringLiteral("categoriesRow0"));
    ASSERT_TRUE(item(QStringLiteral("categoryRow1")));
    settle();
    back();
    ASSERT_TRUE(waitUntil([&] { return findItem(window.get(), QStringLiteral("categoryVisibilityPage")) == nullptr; }));
    shoot(QStringLiteral("PlaylistEditor-edited"));

    // Deleting asks first, closes the page, and takes the playlist's catalogue with it.
    const Category firstCategory = visibleLiveCategories(p.id).first();
    // Counted before the deletion, so that the zero at the end means the channels were removed and
    // not that there were none.
    auto before = serviceLocator().get<ChannelService>()->channels(firstCategory);
    ASSERT_TRUE(waitFor(before));
    ASSERT_GT(before.result().value().size(), 0);
    tap(QStringLiteral("deletePlaylistButton"));
    confirm();
    ASSERT_TRUE(waitUntil([&] { return findItem(window.get(), QStringLiteral("playlistEditorPage")) == nullptr; }));
    // The page closes before the deletion has gone through, so the store gets a longer wait of its
    // own.
    ASSERT_TRUE(waitUntil([&] { return !storedPlaylist(p.id); }, 30s));
    ASSERT_TRUE(waitUntil([&] { return findItem(window.get(), QStringLiteral("playlistRow0")) == nullptr; }));
    auto categories = serviceLocator().get<CategoryService>()->categories(p.id, CategoryType::live);
    ASSERT_TRUE(waitFor(categories));
    EXPECT_TRUE(categories.result().value().isEmpty());
    // Asked with the category remembered from before, as the store no longer lists one to ask
    // with.
    auto channels = serviceLocator().get<ChannelService>()->channels(firstCategory);
    ASSERT_TRUE(waitFor(channels));
    EXPECT_EQ(channels.result().value().size(), 0);
}

} // namespace
} // namespace vireo::test

#include "settingsviewtest.moc"
