#pragma once

// The screens in a real window: the application's registries over a playlist imported from the
// fake provider by the task worker, the application's root view, and a home page that opens
// pages and dialogs the way the home frame does.
#include "app/qmlsetup.h"
#include "app/registry/registerservices.h"
#include "app/root/approot.h"
#include "core/paths.h"
#include "core/playlists/playlistservice.h"
#include "core/prefs/preferencesstore.h"
#include "sources/providers/queryencoding.h"
#include "sources/tasks/taskmanagerclient.h"
#include "tests/fakes/xtream/fakextreamserver.h"
#include "tests/testsupport.h"
#include "tests/viewsupport.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace vireo::test {

class ScreensView : public ::testing::Test {
protected:
    // Sizes of the provider's catalogue.
    virtual XtreamCatalogueSize catalogue() const { return {12, 60, 6, 2}; }
    // The page the root view opens on: the test home page, or the application's home frame.
    virtual QUrl homePage() const { return QUrl::fromLocalFile(QStringLiteral(VIREO_SCREENS_TEST_DIR "/ScreensTestHome.qml")); }
    // Called after the import, before the root view is installed.
    virtual void prepareRoot(AppRoot::Deps&) {}

    void SetUp() override {
        using namespace std::chrono_literals;
        overrideApplicationDirectory(dir.filePath(QStringLiteral("app/Vireo")));
        server.setCatalogue(catalogue());
        ASSERT_NE(server.start(), 0);
        serviceLocator().reset();
        auto done = registerServices(true, ServicesDeps{[path = dir.filePath(QStringLiteral("prefs.ini"))] {
                                                             return std::make_shared<PreferencesStore>(path);
                                                         },
                                                         BuildSettings{}});
        ASSERT_TRUE(waitFor(done, 30s));
        importPlaylist();

        AppRoot::Deps setup;
        setup.installerPath = dir.filePath(QStringLiteral("Update.exe"));
        setup.homePage = homePage();
        setup.preferredLanguages = QStringList{QStringLiteral("en_US")};
        prepareRoot(setup);
        if (HasFatalFailure()) return;
        AppRoot::install(std::move(setup));
        engine = std::make_unique<QQmlEngine>();
        setUpQmlEngine(*engine);
        QString error;
        window.reset(createMainAppWindow(*engine, 1280, 800, &error));
        ASSERT_TRUE(window) << error.toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        home = findItem(window.get(), QStringLiteral("screensTestHome"));
    }

    void TearDown() override {
        if (auto* navigator = findItem(window.get(), QStringLiteral("appNavigator")))
            QMetaObject::invokeMethod(navigator, "clear");
        QCoreApplication::processEvents();
        window.reset();
        engine.reset();
        serviceLocator().reset();
        overrideApplicationDirectory(std::nullopt);
        // The fake provider names artwork it does not serve: those pictures fail to load.
        QStringList left;
        for (const QString& w : warnings.warnings())
            if (!(w.contains(QStringLiteral("Error transferring")) && w.contains(QStringLiteral("/images/")))) left << w;
        EXPECT_TRUE(left.isEmpty()) << left.join(QStringLiteral("\n")).toStdString();
    }

    void importPlaylist() {
        using namespace std::chrono_literals;
        playlist.id = QStringLiteral("XC_view");
        playlist.name = QStringLiteral("Fake provider");
        playlist.refreshPreferences.interval = std::chrono::hours(24); // as the wizard saves it: no reminder
        playlist.providerData.url = providerUrl(server.baseUrl(), {},
                                                {{QStringLiteral("username"), server.user()},
                                                 {QStringLiteral("password"), server.password()}})
                                        .toString(QUrl::FullyEncoded);
        auto saved = serviceLocator().get<PlaylistService>()->save(playlist.id, CreatePlaylist{playlist});
        ASSERT_TRUE(waitFor(saved, 30s));
        ASSERT_TRUE(saved.result().isSuccess());
        playlist = saved.result().value();
        auto tasks = serviceLocator().get<TaskManager>();
        QList<TaskState> last;
        QObject context;
        auto progress = tasks->progress()->subscribe(&context, [&](const QList<TaskState>& l) { last = l; });
        tasks->enqueue(RefreshPlaylist::of(playlist.id));
        ASSERT_TRUE(waitUntil([&] {
            for (const auto& s : last)
                if (taskId(s.task) == playlist.id) return !s.isRunning();
            return false;
        }, 90s));
        progress.cancel();
    }

    // Calls a function of the test home page.
    QVariant call(const char* function, const QVariantList& args = {}) {
        QVariant out;
        QGenericArgument a[3];
        QList<QVariant> held = args;
        for (int i = 0; i < held.size() && i < 3; ++i) a[i] = Q_ARG(QVariant, held[i]);
        EXPECT_TRUE(QMetaObject::invokeMethod(home, function, Q_RETURN_ARG(QVariant, out), a[0], a[1], a[2]));
        return out;
    }
    // A visible item of that name, in the page or in a dialog (which lies in the window's overlay).
    QQuickItem* find(const QString& name) {
        if (QQuickItem* found = findItem(window.get(), name)) return found;
        for (QObject* o : findAll(window.get(), name))
            if (auto* i = qobject_cast<QQuickItem*>(o); i && i->isVisible() && i->width() > 0 && i->window()) return i;
        return nullptr;
    }
    QQuickItem* item(const QString& name) {
        QQuickItem* found = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (found = find(name)) != nullptr; }, std::chrono::seconds(20))) << name.toStdString();
        return found;
    }
    bool gone(const QString& name) {
        return waitUntil([&] { return find(name) == nullptr; }, std::chrono::seconds(20));
    }
    void shoot(const QString& name) {
        ASSERT_TRUE(waitUntilSettled(window.get())) << name.toStdString();
        EXPECT_TRUE(saveScreenshot(window.get(), QDir(QStringLiteral(VIREO_SCREENSHOT_DIR)).filePath(name + QStringLiteral(".png"))));
    }

    QmlWarningCapture warnings;
    QTemporaryDir dir;
    FakeXtreamServer server;
    PlaylistInfo playlist;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem* home = nullptr;
};

} // namespace vireo::test
