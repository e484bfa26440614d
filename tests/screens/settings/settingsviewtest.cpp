// The settings pages in a real window: each driven by its controls, with a screenshot.
#include "app/qmlsetup.h"
#include "app/registry/registerservices.h"
#include "app/useragent/useragent.h"
#include "core/epg/epgservice.h"
#include "core/categories/categoryservice.h"
#include "core/channels/channelservice.h"
#include "core/playlists/playlistservice.h"
#include "screens/home/homestateimpl.h"
#include "sources/providers/queryencoding.h"
#include "sources/tasks/taskmanager.h"
#include "screens/settings/settingsmodels.h"
#include "tests/fakes/xtream/fakextreamserver.h"
#include "app/root/approot.h"
#include "core/prefs/preferencesstore.h"
#include "player/prefs/playerpreferences.h"
#include "screens/settings/historyviewmodel.h"
#include "screens/settings/playersettingsviewmodel.h"
#include "tests/screens/settings/settingsfixture.h"
#include "tests/viewsupport.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace vireo::test {
namespace {

using namespace std::chrono_literals;

struct Platform : PlatformInfo {
    QString applicationVersion() const override { return QStringLiteral("1.0.0"); }
    QString platformName() const override { return QStringLiteral("Linux"); }
    std::optional<QString> releaseId() const override { return std::nullopt; }
};

const QString kModule = QStringLiteral("qrc:/qt/qml/Vireo/Screens/Settings/qml/");

// The application's root in a window whose home page pushes the settings pages; drives them.
class SettingsWindow {
public:
    void setUp(const QString& dataDir) {
        AppRoot::Setup setup;
        setup.platform = std::make_shared<Platform>();
        setup.installerPath = QDir(dataDir).filePath(QStringLiteral("Update.exe"));
        setup.homePage = QUrl::fromLocalFile(QStringLiteral(QT_TESTCASE_SOURCEDIR "/SettingsTestHome.qml"));
        setup.preferredLanguages = QStringList{QStringLiteral("en_US")};
        root = AppRoot::install(std::move(setup));
        engine = std::make_unique<QQmlEngine>();
        setUpQmlEngine(*engine);
        QString error;
        window.reset(createMainAppWindow(*engine, 640, 720, &error));
        ASSERT_TRUE(window) << error.toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        hostPage = findItem(window.get(), QStringLiteral("testHome"));
        ASSERT_TRUE(hostPage);
    }
    void tearDown() {
        // The pages go before the window: a page's menu that outlives its window's focus scope
        // crashes the window's teardown.
        if (window)
            if (auto* navigator = findItem(window.get(), QStringLiteral("appNavigator")))
                QMetaObject::invokeMethod(navigator, "clear");
        QCoreApplication::processEvents();
        window.reset();
        engine.reset();
        models.clear();
        EXPECT_TRUE(warnings.warnings().isEmpty()) << warnings.warnings().join(QStringLiteral("\n")).toStdString();
    }

    // The view model of a page, kept until the window has gone.
    template <typename T, typename... Args>
    T& makeModel(Args&&... args) {
        models.push_back(std::make_unique<T>(std::forward<Args>(args)...));
        return static_cast<T&>(*models.back());
    }

    // Pushes the page (a file of the module, or a full address) with its inputs and waits until
    // the named item shows.
    void open(const QString& page, const QVariantMap& properties, const QString& shown) {
        QVariant pushed;
        const QString url = page.contains(QLatin1Char(':')) ? page : kModule + page;
        QMetaObject::invokeMethod(hostPage, "open", Q_RETURN_ARG(QVariant, pushed), Q_ARG(QVariant, url),
                                  Q_ARG(QVariant, properties));
        ASSERT_TRUE(waitUntil([&] { return findItem(window.get(), shown) != nullptr; })) << page.toStdString();
        settle();
    }
    // Waits for the navigator's transition to end, so items stand where they are drawn.
    void settle() {
        auto* navigator = findItem(window.get(), QStringLiteral("appNavigator"));
        ASSERT_TRUE(navigator);
        EXPECT_TRUE(waitUntil([&] { return !navigator->property("busy").toBool(); }));
    }
    void open(const QString& page, QObject* viewModel, const QString& shown) {
        open(page, QVariantMap{{QStringLiteral("viewModel"), QVariant::fromValue(viewModel)}}, shown);
    }
    // Leaves the page on top and waits for the navigator's transition to end.
    void back() {
        QMetaObject::invokeMethod(hostPage, "back");
        settle();
    }
    QQuickItem* item(const QString& name) {
        QQuickItem* found = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (found = findItem(window.get(), name)) != nullptr; })) << name.toStdString();
        return found;
    }
    // An item of a dialog, which lies in the window's overlay.
    QQuickItem* dialogItem(const QString& name) {
        QQuickItem* found = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            found = qobject_cast<QQuickItem*>(findAll(window.get(), name).value(0));
            return found && found->width() > 0 && found->isVisible();
        })) << name.toStdString();
        return found;
    }
    QString text(const QString& name) { return item(name)->property("text").toString(); }
    bool waitText(const QString& name, const QString& expected) {
        return waitUntil([&] {
            auto* found = findItem(window.get(), name);
            return found && found->property("text").toString() == expected;
        });
    }
    // Clicks the field and types the text after what it holds.
    void type(QQuickItem* field, const QString& text) {
        click(window.get(), field);
        for (const QChar c : text) QTest::keyClick(window.get(), c.toLatin1());
    }
    void shoot(const QString& name) {
        QTest::qWait(600); // transitions end
        EXPECT_TRUE(saveScreenshot(window.get(), QStringLiteral(QT_TESTCASE_BUILDDIR "/") + name + QStringLiteral(".png")));
    }

    QmlWarningCapture warnings;
    std::vector<std::unique_ptr<QObject>> models;
    AppRoot* root = nullptr;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem* hostPage = nullptr;
};

class SettingsView : public ::testing::Test, public CatalogueFixture, public SettingsWindow {
protected:
    void SetUp() override { setUp(dir.path()); }
    void TearDown() override { tearDown(); }

    PreferencesStore store{dir.filePath(QStringLiteral("prefs.json"))};
    PlayerPreferences preferences{store};
};

TEST_F(SettingsView, PlayerSettingsPageChangesThePreferencesThePlayerReads) {
    auto& model = makeModel<PlayerSettingsViewModel>(&preferences);
    open(QStringLiteral("PlayerSettingsPage.qml"), &model, QStringLiteral("playerSettingsPage"));
    EXPECT_EQ(text(QStringLiteral("fastForwardValue")), QStringLiteral("10 seconds"));
    EXPECT_EQ(text(QStringLiteral("subtitlesPercent")), QStringLiteral("100%"));
    shoot(QStringLiteral("PlayerSettingsPage-defaults"));

    for (int i = 0; i < 10; ++i) click(window.get(), item(QStringLiteral("subtitlesIncrease")));
    EXPECT_EQ(text(QStringLiteral("subtitlesPercent")), QStringLiteral("200%"));
    EXPECT_EQ(preferences.subtitlesScale(), 2.0);

    click(window.get(), item(QStringLiteral("deinterlaceSwitch")));
    EXPECT_EQ(preferences.deinterlace(), true);

    click(window.get(), item(QStringLiteral("fastRewindRow")));
    QQuickItem* choice = item(QStringLiteral("seekChoice30"));
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->property("text").toString(), QStringLiteral("30 seconds"));
    shoot(QStringLiteral("PlayerSettingsPage-menu"));
    click(window.get(), choice);
    ASSERT_TRUE(waitUntil([&] { return text(QStringLiteral("fastRewindValue")) == QStringLiteral("30 seconds"); }));
    EXPECT_EQ(store.getInt(QStringLiteral("fastRewindDuration")), 30000);
    EXPECT_EQ(preferences.fastForwardDuration(), std::chrono::seconds(10));

    // A colour with transparency from the picker in the card dialog is stored with its alpha.
    click(window.get(), item(QStringLiteral("subtitlesBackgroundRow")));
    QQuickItem* area = dialogItem(QStringLiteral("colorArea"));
    ASSERT_TRUE(area);
    QQuickItem* alpha = dialogItem(QStringLiteral("alphaSlider"));
    QMetaObject::invokeMethod(alpha, "increase"); // a step above transparent
    QMetaObject::invokeMethod(alpha, "moved");
    const QPointF inArea = area->mapToScene(QPointF(area->width() * 0.75, area->height() * 0.25));
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, inArea.toPoint());
    shoot(QStringLiteral("PlayerSettingsPage-color"));
    click(window.get(), dialogItem(QStringLiteral("colorConfirm")));
    ASSERT_TRUE(waitUntil([&] { return preferences.subtitlesBackgroundColor() != 0u; }));
    const QColor chosen = QColor::fromRgba(preferences.subtitlesBackgroundColor());
    EXPECT_LT(chosen.alpha(), 255);
    EXPECT_GT(chosen.alpha(), 0);
    EXPECT_GT(chosen.hsvSaturation(), 100);

    shoot(QStringLiteral("PlayerSettingsPage"));
}

TEST_F(SettingsView, HistoryPageListsBySegmentAndRemoves) {
    watchChannels({QStringLiteral("News"), QStringLiteral("Sport")});
    watchMovies({QStringLiteral("Alpha")});
    auto& model = makeModel<HistoryViewModel>(channels, movies, series, *home);
    open(QStringLiteral("HistoryPage.qml"), &model, QStringLiteral("historyRow1"));
    EXPECT_EQ(item(QStringLiteral("historyRow0"))->property("title").toString(), QStringLiteral("Sport"));
    shoot(QStringLiteral("HistoryPage"));

    click(window.get(), item(QStringLiteral("historyRemove0")));
    ASSERT_TRUE(waitUntil([&] { return model.entries()->rowCount() == 1; }));
    EXPECT_EQ(item(QStringLiteral("historyRow0"))->property("title").toString(), QStringLiteral("News"));

    click(window.get(), item(QStringLiteral("historySegment1")));
    ASSERT_TRUE(waitUntil([&] {
        auto* row = findItem(window.get(), QStringLiteral("historyRow0"));
        return row && row->property("title").toString() == QStringLiteral("Alpha");
    }));
    EXPECT_EQ(model.segment(), HistoryViewModel::Movies);
    shoot(QStringLiteral("HistoryPage-movies"));
}

// The application's registries over a real store, with the task worker importing from the fake
// provider.
class SettingsAppView : public ::testing::Test, public SettingsWindow {
protected:
    void SetUp() override {
        overrideApplicationDirectory(dir.filePath(QStringLiteral("app/Vireo")));
        server.setCatalogue({6, 0, 0, 2});
        ASSERT_NE(server.start(), 0);
        serviceLocator().reset();
        auto done = registerServices(true, ServicesSetup{[path = dir.filePath(QStringLiteral("prefs.ini"))] {
                                                             return std::make_shared<PreferencesStore>(path);
                                                         },
                                                         BuildSettings{}});
        ASSERT_TRUE(waitFor(done, 30s));
        // Start-up makes the player's preferences once for the process; so do these tests.
        if (!PlayerPreferences::instance()) {
            static QTemporaryDir prefsDir;
            static PreferencesStore prefs{prefsDir.filePath(QStringLiteral("player.ini"))};
            PlayerPreferences::create(prefs);
        }
        setUp(dir.path());
    }
    void TearDown() override {
        tearDown();
        serviceLocator().reset();
        overrideApplicationDirectory(std::nullopt);
    }
    QString guideUrl() const {
        return server.baseUrl().toString() + QStringLiteral("/xmltv.php?username=") + server.user() +
               QStringLiteral("&password=") + server.password();
    }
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
        p.id = QStringLiteral("XC_5e771265");
        p.name = QStringLiteral("Fake provider");
        p.providerData.url = providerUrl(server.baseUrl(), {},
                                         {{QStringLiteral("username"), server.user()},
                                          {QStringLiteral("password"), server.password()}})
                                 .toString(QUrl::FullyEncoded);
        auto saved = serviceLocator().get<PlaylistService>()->save(p.id, CreatePlaylist{p});
        EXPECT_TRUE(waitFor(saved, 30s));
        auto tasks = serviceLocator().get<TaskManager>();
        bool done = false;
        QObject context;
        auto progress = tasks->progress()->subscribe(&context, [&](const QList<TaskState>& states) {
            for (const TaskState& s : states)
                if (taskId(s.task) == p.id && s.isSucceeded()) done = true;
        });
        tasks->enqueue(RefreshPlaylist::of(p.id));
        EXPECT_TRUE(waitUntil([&] { return done; }, 90s)) << "the import did not end";
        EXPECT_TRUE(waitUntil([&] { return visibleLiveCategories(p.id).size() == 2; }, 30s));
        return saved.result().value();
    }
    // The live categories of the playlist that are not hidden, as the store answers.
    QList<Category> visibleLiveCategories(const QString& playlistId) {
        auto listed = serviceLocator().get<CategoryService>()->categories(playlistId, CategoryType::live);
        EXPECT_TRUE(waitFor(listed));
        QList<Category> out;
        for (const Category& c : listed.result().value())
            if (!c.visibility || c.visibility->isVisible) out.append(c);
        return out;
    }
    HomeState* home() { return serviceLocator().get<HomeState>().get(); }
    QTemporaryDir dir;
    FakeXtreamServer server;
};

TEST_F(SettingsAppView, SettingsPageOpensItsPagesAndAddsAGuideSource) {
    open(SettingsModels::instance().pageFor(QStringLiteral("/")).toString(), QVariantMap(),
         QStringLiteral("settingsPage"));
    auto version = appVersionText(systemPlatformInfo());
    ASSERT_TRUE(waitFor(version));
    ASSERT_TRUE(version.result().isSuccess());
    EXPECT_TRUE(waitText(QStringLiteral("versionValue"), QStringLiteral("v-") + version.result().value()));
    EXPECT_EQ(findItem(window.get(), QStringLiteral("sourceRow0")), nullptr) << "no guide source yet";
    shoot(QStringLiteral("SettingsPage-empty"));

    click(window.get(), item(QStringLiteral("historyRow")));
    settle();
    ASSERT_TRUE(item(QStringLiteral("historyPage")));
    back();
    click(window.get(), item(QStringLiteral("playerSettingsRow")));
    settle();
    ASSERT_TRUE(item(QStringLiteral("playerSettingsPage")));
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
    url->setProperty("text", QString());
    type(url, guideUrl());
    ASSERT_TRUE(waitUntil([&] { return submit->isEnabled(); }));
    shoot(QStringLiteral("SettingsPage-addSource"));
    click(window.get(), submit);

    ASSERT_TRUE(waitUntil([&] { return findItem(window.get(), QStringLiteral("settingsPage")) != nullptr; }));
    QQuickItem* row = item(QStringLiteral("sourceRow0"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->property("title").toString(), QStringLiteral("Fake guide"));
    const auto stored = storedSources();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().url, guideUrl());
    shoot(QStringLiteral("SettingsPage"));
}

TEST_F(SettingsAppView, VisibilityPageHidesCategoriesAndChannelsAndTheHomeFollows) {
    const PlaylistInfo p = importPlaylist();
    const QList<Category> before = visibleLiveCategories(p.id);
    int homeLive = 0;
    QObject context;
    auto watch = home()->visibilityChanged().subscribe(&context, [&](const CategoryType& kind) {
        if (kind == CategoryType::live) ++homeLive;
    });
    const QVariantMap live{{QStringLiteral("playlistId"), p.id}, {QStringLiteral("kind"), 0}};
    open(SettingsModels::instance().pageFor(QStringLiteral("/category_visibility")).toString(), live,
         QStringLiteral("categoryRow1"));
    click(window.get(), item(QStringLiteral("categoryRowSwitch0")));
    ASSERT_TRUE(waitUntil([&] { return visibleLiveCategories(p.id).size() == 1; })) << "the category is stored hidden";
    EXPECT_EQ(visibleLiveCategories(p.id).first().id, before.at(1).id);
    ASSERT_TRUE(waitUntil([&] { return homeLive >= 1; })) << "the home lists are told";
    ASSERT_TRUE(waitUntil([&] { return !item(QStringLiteral("categoryRowSwitch0"))->property("checked").toBool(); }));
    shoot(QStringLiteral("VisibilityPage-categories"));
    click(window.get(), item(QStringLiteral("toggleAllButton")));
    ASSERT_TRUE(waitUntil([&] { return visibleLiveCategories(p.id).size() == 2; })) << "the first press shows them all";
    ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("categoryRowSwitch0"))->property("checked").toBool(); }));
    back();

    // Hide the first channel of the first category; the home learns of it when the page closes.
    auto channels = serviceLocator().get<ChannelService>();
    const Category first = before.first();
    auto visible = [&] {
        auto listed = channels->channels(first);
        EXPECT_TRUE(waitFor(listed));
        return listed.result().value().size();
    };
    const auto count = visible();
    homeLive = 0;
    open(SettingsModels::instance().pageFor(QStringLiteral("/content_visibility")).toString(), live,
         QStringLiteral("itemRow0"));
    click(window.get(), item(QStringLiteral("itemRowSwitch0")));
    ASSERT_TRUE(waitUntil([&] { return visible() == count - 1; }));
    ASSERT_TRUE(waitUntil([&] { return !item(QStringLiteral("itemRowSwitch0"))->property("checked").toBool(); }))
        << "a hidden channel stays listed with its switch off";
    EXPECT_EQ(homeLive, 0);
    shoot(QStringLiteral("VisibilityPage"));
    back();
    ASSERT_TRUE(waitUntil([&] { return homeLive == 1; }));
}

} // namespace
} // namespace vireo::test
