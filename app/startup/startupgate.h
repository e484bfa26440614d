#pragma once

#include "app/startup/initapp.h"
#include "app/window/windowmanager.h"

#include <QFuture>
#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace vireo {

using StartupFunction = std::function<QFuture<AppStart>()>;

// Runs initApp with the steps, then installs the root of the views (AppRoot) around the player
// that start-up made. The views find what start-up made through the registry.
QFuture<AppStart> startApp(const InitAppSteps& steps);

// The start-up of the process: startApp with the application's steps, the first time it is
// asked; answers that same operation afterwards.
QFuture<AppStart> appStartup();
// Replaces what appStartup runs and forgets an earlier run (tests).
void setAppStartupFunction(StartupFunction function);
// At the end of the process, before the application object goes: lets go of what start-up made
// (the player among it), of the registry's objects and of the window manager.
void releaseAppStart();

// State of the start-up view. Starts the start-up once, when the view is complete, and tells the
// view what to show: nothing while it runs, the application when it completed, the error when it
// failed. It is also the window listener that feeds the home state with the window size.
class StartupGateState : public QObject, public QQmlParserStatus, public WindowListener {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY statusChanged FINAL)
    Q_PROPERTY(QString userAgent READ userAgent NOTIFY statusChanged FINAL)
    QML_ELEMENT

public:
    enum class Status { Running, Completed, Failed };
    Q_ENUM(Status)

    // Uses appStartup() and appWindowManager().
    explicit StartupGateState(QObject* parent = nullptr);
    StartupGateState(StartupFunction startup, WindowManager* windowManager, QObject* parent = nullptr);
    ~StartupGateState() override;

    Status status() const { return m_status; }
    QString errorMessage() const { return m_errorMessage; }
    // Valid once completed.
    const AppStart& result() const { return m_result; }
    QString userAgent() const { return m_result.userAgent; }

    // Starts the start-up; later calls do nothing.
    void start();

    void classBegin() override {}
    void componentComplete() override { start(); }
    void onWindowResize() override;

signals:
    void statusChanged();

private:
    void fail(const QString& message);

    StartupFunction m_startupFunction;
    WindowManager* m_windowManager = nullptr;
    QFuture<AppStart> m_startup;
    bool m_started = false;
    Status m_status = Status::Running;
    QString m_errorMessage;
    AppStart m_result;
};

} // namespace vireo
