// The application window under a real display: the start-up's window set-up gives it its title
// and a minimum size it cannot be shrunk below.
#include "app/qmlsetup.h"
#include "app/registry/registerservices.h"
#include "app/root/approot.h"
#include "app/startup/prestart.h"
#include "app/startup/startupgate.h"
#include "app/window/quickwindowmanager.h"
#include "core/home/homestate.h"
#include "core/registry/servicelocator.h"
#include "player/controller/playercontroller.h"
#include "player/mpv/locales.h"
#include "tests/testsupport.h"
#include "tests/viewsupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <QQuickItem>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace vireo {
namespace {

// The window's size as the X server holds it, asked on Qt's own connection: every request Qt
// made before (a resize among them) has been carried out by the time the answer comes.
QSize serverSize(QWindow* window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return window->size(); // elsewhere the platform resizes at once
    xcb_connection_t* connection = x11->connection();
    xcb_get_geometry_reply_t* reply =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, xcb_window_t(window->winId())), nullptr);
    const QSize size = reply ? QSize(reply->width, reply->height) : QSize();
    free(reply);
    return size;
}

class AppWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        serviceLocator().reset();
        QQuickStyle::setStyle(QStringLiteral("Material"));
        setAppWindowManager(&windowManager);
        const QString prefs = dir.filePath("prefs.ini");
        InitAppSteps steps = appInitSteps(
            &windowManager, ServicesDeps{[prefs] { return std::make_shared<PreferencesStore>(prefs); }, BuildSettings{}});
        setAppStartupFunction([steps] { return startApp(steps); });
    }
    void TearDown() override {
        engine.reset();
        setAppStartupFunction(nullptr);
        setAppWindowManager(nullptr);
        serviceLocator().reset();
    }

    QQuickWindow* open() {
        engine = std::make_unique<QQmlApplicationEngine>();
        setUpQmlEngine(*engine);
        engine->setInitialProperties({{QStringLiteral("needsMigration"), false}});
        engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Vireo/App/qml/Main.qml")));
        if (engine->rootObjects().isEmpty()) return nullptr;
        auto* window = qobject_cast<QQuickWindow*>(engine->rootObjects().constFirst());
        windowManager.attach(window);
        return window;
    }

    QTemporaryDir dir;
    QuickWindowManager windowManager;
    std::unique_ptr<QQmlApplicationEngine> engine;
};

TEST_F(AppWindowTest, OpensTitledAndRefusesToShrinkBelowTheMinimum) {
    QQuickWindow* window = open();
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->isVisible()) << "shown by the window set-up, not before";
    ASSERT_TRUE(test::waitUntil([&] { return window->isExposed(); }));
    EXPECT_EQ(window->title(), "Vireo");
    EXPECT_EQ(window->minimumSize(), QSize(1280, 720));
    EXPECT_GE(window->width(), 1280);
    EXPECT_GE(window->height(), 720);

    window->resize(800, 500);
    // The display has carried out the shrink and whatever the window did about it, and the window
    // knows its size.
    ASSERT_TRUE(test::waitUntil([&] {
        const QSize shown = serverSize(window);
        return shown.width() >= 1280 && shown.height() >= 720 && window->size() == shown;
    })) << "the window stays shrunk";
    EXPECT_GE(window->width(), 1280);
    EXPECT_GE(window->height(), 720);

    // The home state follows the window once the quiet period has passed.
    window->resize(1500, 900);
    auto home = serviceLocator().get<HomeState>();
    ASSERT_TRUE(test::waitUntil([&] { return home->windowSize() == WindowSize{1500, 900}; }));

    // The start-up went all the way: the player of the process exists.
    auto started = appStartup();
    ASSERT_TRUE(test::waitFor(started));
    EXPECT_TRUE(started.result().playerController);
    EXPECT_FALSE(appLocales().isEmpty()) << "the language table of the player is read";

    QDir().mkpath(VIREO_SCREENSHOT_DIR);
    const QString shot = QStringLiteral(VIREO_SCREENSHOT_DIR "/app-window.png");
    ASSERT_TRUE(test::waitUntil([&] { return !window->grabWindow().isNull(); }));
    EXPECT_TRUE(window->grabWindow().save(shot)) << shot.toStdString();
}

// A first start of the application on an empty home folder, the way main() starts it.
class AppFirstStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        serviceLocator().reset();
        QQuickStyle::setStyle(QStringLiteral("Material"));
        setAppWindowManager(&windowManager);
        setAppStartupFunction(nullptr); // the application's own start-up
    }
    void TearDown() override {
        engine.reset();
        setAppStartupFunction(nullptr);
        setAppWindowManager(nullptr);
        serviceLocator().reset();
        qputenv("HOME", oldHome);
    }

    QTemporaryDir home;
    QByteArray oldHome;
    QuickWindowManager windowManager;
    std::unique_ptr<QQmlApplicationEngine> engine;
};

TEST_F(AppFirstStartTest, WiresTheRootAroundTheStartsPlayerAndWritesNoQmlWarning) {
    test::QmlWarningCapture warnings;
    const bool needsMigration = prepareStart();
    EXPECT_FALSE(needsMigration);
    engine = std::make_unique<QQmlApplicationEngine>();
    setUpQmlEngine(*engine);
    engine->setInitialProperties({{QStringLiteral("needsMigration"), needsMigration}});
    engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Vireo/App/qml/Main.qml")));
    ASSERT_FALSE(engine->rootObjects().isEmpty());
    auto* window = qobject_cast<QQuickWindow*>(engine->rootObjects().constFirst());
    windowManager.attach(window);

    auto started = appStartup();
    ASSERT_TRUE(test::waitFor(started, std::chrono::seconds(60)));
    // A fresh start shows the home frame with its welcome block.
    ASSERT_TRUE(test::waitUntil([&] { return test::findItem(window, QStringLiteral("homeShell")) != nullptr; }));
    ASSERT_TRUE(test::waitUntil([&] {
        auto* welcome = test::findItem(window, QStringLiteral("welcomeBlock"));
        return welcome && welcome->isVisible();
    }));
    // C++ wired the root of the views: the registry's home state and the player start-up made.
    AppRoot* root = AppRoot::appInstance();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->providers()->playerController(), started.result().playerController.get());
    EXPECT_EQ(root->providers()->homeState(), serviceLocator().get<HomeState>().get());
    ASSERT_TRUE(test::waitUntil([&] { return window->isExposed(); }));
    EXPECT_TRUE(test::saveScreenshot(window, QStringLiteral(VIREO_SCREENSHOT_DIR "/app-first-start.png")));
    EXPECT_TRUE(warnings.warnings().isEmpty()) << warnings.warnings().join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace vireo
