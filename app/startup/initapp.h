#pragma once

#include <QFuture>
#include <QObject>
#include <QString>
#include <functional>

namespace vireo {

class WindowManager;

// What start-up hands to the root view.
struct AppStart {
    QString userAgent;
};

// The steps of initApp, run in this order; tests replace them. A step that fails (a failed
// future or a throw) fails initApp and nothing after it runs.
struct InitAppSteps {
    std::function<QFuture<void>()> initCloudServices;              // awaited
    std::function<QFuture<void>(bool isMainWorker)> registerServices; // awaited, with true
    std::function<void()> startWindowSetUp;                         // started, not awaited
    std::function<QFuture<void>()> loadLocalesAsset;                // awaited
    std::function<QFuture<QString>()> userAgent;                    // awaited, never fails
};

// The steps of the application, working on the given window manager.
InitAppSteps appInitSteps(WindowManager* windowManager);

// Brings the application up; continuations run on context's thread (the interface thread).
QFuture<AppStart> initApp(const InitAppSteps& steps, QObject* context);

// The steps themselves.
QFuture<void> initCloudServices();
QFuture<void> loadLocalesAsset();
QFuture<QString> startUserAgent();

} // namespace vireo
