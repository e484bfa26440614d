#pragma once

#include "app/registry/registerservices.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace vireo {

class PlayerController;
class PreferencesStore;
class WindowManager;

// What start-up hands to the root view.
struct AppStart {
    QString userAgent;
    // The one player of the process.
    std::shared_ptr<PlayerController> playerController;
};

// The steps of initApp, run in this order; tests replace them. A step that fails (a failed
// future or a throw) fails initApp and nothing after it runs.
struct InitAppSteps {
    std::function<QFuture<void>()> initCloudServices;                 // awaited
    std::function<QFuture<void>(bool isMainWorker)> registerServices; // awaited, with true
    std::function<void()> startWindowSetUp;                           // started, not awaited
    std::function<QFuture<void>()> loadLocalesAsset;                  // awaited
    std::function<QFuture<QString>()> userAgent;                      // awaited, never fails
    std::function<QFuture<std::shared_ptr<PlayerController>>(const QString& userAgent)> createPlayerController; // awaited
};

// The steps of the application, working on the given window manager; the services and the
// player preferences share the one preferences store of setup.
InitAppSteps appInitSteps(WindowManager* windowManager, ServicesDeps setup = ServicesDeps::forApp());

// Brings the application up; continuations run on context's thread (the interface thread).
QFuture<AppStart> initApp(const InitAppSteps& steps, QObject* context);

// The steps themselves.
QFuture<void> initCloudServices();
// Creates the one PlayerPreferences over store, which then lives for the process, and reads the
// language table of the player.
QFuture<void> loadPlayerPreferencesAndLocales(std::shared_ptr<PreferencesStore> store);
QFuture<QString> startUserAgent();
// The libmpv player with the user agent; fails when the media engine cannot start.
QFuture<std::shared_ptr<PlayerController>> startPlayerController(const QString& userAgent);

} // namespace vireo
