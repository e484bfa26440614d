#include "app/qmlsetup.h"
#include "app/startup/prestart.h"
#include "app/startup/startupgate.h"
#include "app/startup/windowsetup.h"
#include "app/window/quickwindowmanager.h"
#include "core/apperror.h"
#include "core/log.h"
#include "core/registry/servicelocator.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <clocale>
#include <cstdio>

int main(int argc, char* argv[]) {
    using namespace vireo;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Vireo"));
    std::setlocale(LC_NUMERIC, "C"); // libmpv needs it; QGuiApplication sets the user's locale
    QQuickStyle::setStyle(QStringLiteral("Material"));

    bool needsMigration = false;
    try {
        needsMigration = prepareStart();
    } catch (...) {
        const QString message = AppError::from(std::current_exception()).message();
        appLogger().error(QStringLiteral("Cannot start: ") + message);
        std::fprintf(stderr, "Vireo cannot start: %s\n", qUtf8Printable(message));
        return 1;
    }

    QuickWindowManager windowManager;
    setAppWindowManager(&windowManager);
    int exitCode = 0;
    {
        QQmlApplicationEngine engine;
        setUpQmlEngine(engine);
        QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                         [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
        engine.setInitialProperties({{QStringLiteral("needsMigration"), needsMigration}});
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Vireo/App/qml/Main.qml")));
        if (engine.rootObjects().isEmpty()) return 1;
        windowManager.attach(qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst()));
        // The migration's splash shows from the first frame: the window is set up now (start-up
        // sets it up again once the migration has ended).
        if (needsMigration) startWindowSetUp(windowManager);
        exitCode = app.exec();
    }
    // What start-up made (the player among it) and the registry's objects go before the
    // application object.
    setAppStartupFunction({});
    serviceLocator().reset();
    setAppWindowManager(nullptr);
    return exitCode;
}
