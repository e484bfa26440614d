#pragma once

#include "app/qmlsetup.h"
#include "app/registry/registerservices.h"
#include "app/startup/startupgate.h"
#include "app/window/quickwindowmanager.h"
#include "core/paths.h"
#include "core/registry/servicelocator.h"

#include <QCoreApplication>
#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace vireo::test {

// The application as main() starts it, over a temporary folder: open() loads its window, and
// the start-up runs its steps as in a real start.
class StartedAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        serviceLocator().reset();
        overrideApplicationDirectory(dir.filePath("app"));
        QQuickStyle::setStyle(QStringLiteral("Material"));
        setAppWindowManager(&windowManager);
        const QString prefs = dir.filePath("prefs.ini");
        InitAppSteps steps = appInitSteps(
            &windowManager, ServicesSetup{[prefs] { return std::make_shared<PreferencesStore>(prefs); }, BuildSettings{}});
        setAppStartupFunction([steps] { return startApp(steps); });
    }
    void TearDown() override {
        if (window) window->close();
        QCoreApplication::processEvents();
        engine.reset();
        setAppStartupFunction(nullptr);
        setAppWindowManager(nullptr);
        serviceLocator().reset();
        overrideApplicationDirectory(std::nullopt);
    }

    QQuickWindow* open() {
        engine = std::make_unique<QQmlApplicationEngine>();
        setUpQmlEngine(*engine);
        engine->setInitialProperties({{QStringLiteral("needsMigration"), false}});
        engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Vireo/App/qml/Main.qml")));
        if (engine->rootObjects().isEmpty()) return nullptr;
        window = qobject_cast<QQuickWindow*>(engine->rootObjects().constFirst());
        windowManager.attach(window);
        return window;
    }

    QTemporaryDir dir;
    QuickWindowManager windowManager;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow* window = nullptr;
};

} // namespace vireo::test
