/*
 * Runs the application from process set-up through preparation and window loading to the event
 * loop; a failure before the loop ends it with code 1.
 */
#include "app/qmlsetup.h"
#include "app/startup/prestart.h"
#include "app/startup/startupgate.h"
#include "app/window/quickwindowmanager.h"
#include "core/apperror.h"
#include "core/log.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <cstdio>

int main(int argc, char* argv[]) {
    using namespace vireo;
    QGuiApplication app(argc, argv);
    setUpAppProcess();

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
        // The inner block destroys the engine and its QML objects before releaseAppStart() and
        // before the window manager goes.
        QQmlApplicationEngine engine;
        // exit() has no effect until exec() is running, so the queued connection holds the call
        // back for the loop.
        QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                         [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
        if (!loadAppWindow(engine, windowManager, needsMigration)) return 1;
        exitCode = app.exec();
    }
    releaseAppStart();
    return exitCode;
}
