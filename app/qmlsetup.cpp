#include "app/qmlsetup.h"

#include "app/startup/windowsetup.h"
#include "app/window/quickwindowmanager.h"
#include "screens/image/remoteimage.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <clocale>

namespace vireo {

void setUpAppProcess() {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication::setApplicationName(QStringLiteral("Vireo"));
    std::setlocale(LC_NUMERIC, "C");
    QQuickStyle::setStyle(QStringLiteral("Material"));
}

void setUpQmlEngine(QQmlEngine& engine) {
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    installRemoteImageNetwork(engine);
}

QQuickWindow* loadAppWindow(QQmlApplicationEngine& engine, QuickWindowManager& windowManager, bool needsMigration) {
    setUpQmlEngine(engine);
    engine.setInitialProperties({{QStringLiteral("needsMigration"), needsMigration}});
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Vireo/App/qml/Main.qml")));
    if (engine.rootObjects().isEmpty()) return nullptr;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window) return nullptr;
    windowManager.attach(window);
    // The migration's splash shows from the first frame: the window is set up now (start-up sets
    // it up again once the migration has ended).
    if (needsMigration) startWindowSetUp(windowManager);
    return window;
}

} // namespace vireo
