/*
 * Runs start-up once and shares its outcome. appStartup() keeps the future in a static, started by
 * the first caller and handed to later ones, while StartupGateState follows it and ends as
 * Completed or Failed. In the default run, startApp builds the root and its pages only after
 * initApp has succeeded.
 */
#include "app/startup/startupgate.h"

#include "app/account/registration.h"
#include "app/home/homeframe.h"
#include "app/root/approot.h"
#include "app/startup/windowsetup.h"
#include "core/apperror.h"
#include "core/log.h"
#include "core/registry/servicelocator.h"

#include <QCoreApplication>
#include <optional>

namespace vireo {

namespace {

StartupFunction& startupFunction() {
    static StartupFunction function;
    return function;
}

std::optional<QFuture<AppStart>>& startupRun() {
    static std::optional<QFuture<AppStart>> run;
    return run;
}

} // namespace

QFuture<AppStart> startApp(const InitAppSteps& steps) {
    return initApp(steps, qApp).then(qApp, [](AppStart start) {
        // The root comes first because the account pages are registered on its side panel and
        // dialog host.
        AppRoot* root = AppRoot::install(AppRoot::forApp(start.playerController));
        installHomeFrame(start.playerController, serviceLocator());
        registerAccountPages(*root->sidePanel(), *root->dialogs(), serviceLocator(), BuildSettings::fromBuild());
        return start;
    });
}

QFuture<AppStart> appStartup() {
    auto& run = startupRun();
    if (!run) {
        auto& function = startupFunction();
        // A throw here leaves run empty, so the next call starts again; a future that fails later
        // is kept and returned to later callers.
        run = function ? function() : startApp(appInitSteps(appWindowManager()));
    }
    return *run;
}

void setAppStartupFunction(StartupFunction function) {
    startupFunction() = std::move(function);
    startupRun().reset();
}

void releaseAppStart() {
    // Drops the stored run before the registry is reset, as its result holds a share of the player
    // controller.
    setAppStartupFunction({});
    serviceLocator().reset();
    setAppWindowManager(nullptr);
}

StartupGateState::StartupGateState(QObject* parent)
    : StartupGateState(&appStartup, appWindowManager(), parent) {}

StartupGateState::StartupGateState(StartupFunction startup, WindowManager* windowManager, QObject* parent)
    : QObject(parent), m_startupFunction(std::move(startup)), m_windowManager(windowManager) {}

StartupGateState::~StartupGateState() {
    if (m_started && m_windowManager) m_windowManager->removeListener(this);
}

void StartupGateState::start() {
    if (m_started) return;
    // Set before the start-up function runs, so a repeated start() neither runs it again nor adds
    // the listener twice.
    m_started = true;
    if (m_windowManager) m_windowManager->addListener(this);
    try {
        m_startup = m_startupFunction();
    } catch (...) {
        // Covers a function that throws before it returns a future; a failure of the future itself
        // arrives in onFailed below.
        fail(AppError::from(std::current_exception()).message());
        return;
    }
    thenOn(m_startup, this, [this](const AppStart& result) {
        m_result = result;
        m_status = Status::Completed;
        emit statusChanged();
    }).onFailed(this, [this] {
        // Called while the start-up's error is being handled.
        fail(AppError::from(std::current_exception()).message());
    });
}

void StartupGateState::fail(const QString& message) {
    appLogger().error(QStringLiteral("Start-up failed: ") + message);
    m_errorMessage = message;
    m_status = Status::Failed;
    // The window set-up may not have run: show the window so that the error can be seen.
    if (m_windowManager) m_windowManager->show();
    // Emitted last, so handlers find the message and the status already set.
    emit statusChanged();
}

void StartupGateState::onWindowResize() {
    if (m_windowManager) updateHomeWindowSize(*m_windowManager);
}

} // namespace vireo
