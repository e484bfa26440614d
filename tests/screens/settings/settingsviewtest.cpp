// The settings pages in a real window: each driven by its controls, with a screenshot.
#include "app/qmlsetup.h"
#include "app/root/approot.h"
#include "core/prefs/preferencesstore.h"
#include "player/prefs/playerpreferences.h"
#include "screens/settings/historyviewmodel.h"
#include "screens/settings/playersettingsviewmodel.h"
#include "tests/screens/settings/settingsfixture.h"
#include "tests/viewsupport.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace vireo::test {
namespace {

struct Platform : PlatformInfo {
    QString applicationVersion() const override { return QStringLiteral("1.0.0"); }
    QString platformName() const override { return QStringLiteral("Linux"); }
    std::optional<QString> releaseId() const override { return std::nullopt; }
};

const QString kModule = QStringLiteral("qrc:/qt/qml/Vireo/Screens/Settings/qml/");

class SettingsView : public ::testing::Test, public CatalogueFixture {
protected:
    void SetUp() override {
        AppRoot::Setup setup;
        setup.platform = std::make_shared<Platform>();
        setup.installerPath = dir.filePath(QStringLiteral("Update.exe"));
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
    void TearDown() override {
        // The pages go before the window: a page's menu that outlives its window's focus scope
        // crashes the window's teardown.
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

    // Pushes the page with its view model and waits until the named item shows.
    void open(const QString& page, QObject* viewModel, const QString& shown) {
        QVariant pushed;
        QVariantMap properties;
        properties.insert(QStringLiteral("viewModel"), QVariant::fromValue(viewModel));
        QMetaObject::invokeMethod(hostPage, "open", Q_RETURN_ARG(QVariant, pushed), Q_ARG(QVariant, kModule + page),
                                  Q_ARG(QVariant, properties));
        ASSERT_TRUE(waitUntil([&] { return findItem(window.get(), shown) != nullptr; })) << page.toStdString();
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
            return found && found->width() > 0;
        })) << name.toStdString();
        return found;
    }
    QString text(const QString& name) { return item(name)->property("text").toString(); }
    void shoot(const QString& name) {
        QTest::qWait(350); // transitions end
        EXPECT_TRUE(saveScreenshot(window.get(), QStringLiteral(QT_TESTCASE_BUILDDIR "/") + name + QStringLiteral(".png")));
    }

    QmlWarningCapture warnings;
    PreferencesStore store{dir.filePath(QStringLiteral("prefs.json"))};
    PlayerPreferences preferences{store};
    std::vector<std::unique_ptr<QObject>> models;
    AppRoot* root = nullptr;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem* hostPage = nullptr;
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

} // namespace
} // namespace vireo::test
