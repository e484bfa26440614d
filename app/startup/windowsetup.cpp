/*
 * Brings the window into its starting state once the window manager is ready, and passes window
 * sizes on to the home state. startWindowSetUp chains the other steps onto the ready future: the
 * options come first, then showing, focusing and the size check. HomeState is looked up in the
 * service registry at each call, so no pointer to it is kept here.
 */
#include "app/startup/windowsetup.h"

#include "core/home/homestate.h"
#include "core/log.h"
#include "core/registry/servicelocator.h"

#include <QCoreApplication>

namespace vireo {

namespace {

const QSizeF kSmallestStartSize(1280, 720);

void passSizeToHome(QSizeF size) {
    auto& registry = serviceLocator();
    if (!registry.isRegistered<HomeState>()) return; // sizes before registration are read again when ready
    registry.get<HomeState>()->setWindowSize(WindowSize{size.width(), size.height()});
}

} // namespace

void startWindowSetUp(WindowManager& windowManager, WindowOptions options) {
    windowManager.ensureInitialized();
    // Runs in the thread of qApp, after this function has returned. The options are therefore
    // copied into the callback, while the window manager is held by reference and must outlive the
    // set-up.
    windowManager.whenReady().then(qApp, [&windowManager, options] {
        applyWindowOptions(windowManager, options);
        onWindowReady(windowManager);
    }).onFailed(qApp, [] {
        appLogger().error(QStringLiteral("Window set-up failed"));
    });
}

void applyWindowOptions(WindowManager& windowManager, const WindowOptions& options) {
    // With fullScreen set, the window's present state is kept.
    if (!options.fullScreen && windowManager.isFullScreen()) windowManager.setFullScreen(false);
    if (windowManager.isMaximized()) windowManager.unmaximize();
    if (windowManager.isMinimized()) windowManager.restore();
    windowManager.setMinimumSize(options.minimumSize);
    windowManager.setSkipTaskbar(options.skipTaskbar);
    windowManager.setTitle(options.title);
    windowManager.setTitleBarStyle(options.titleBarStyle, options.windowButtonVisibility);
}

void onWindowReady(WindowManager& windowManager) {
    if (windowManager.isMinimized()) windowManager.restore();
    windowManager.show();
    windowManager.focus();
    const QSizeF size = windowManager.size();
    // Both sides must be too small: 1000 x 600 becomes 1280 x 720, but 1000 x 900 stays as it is.
    if (size.width() < kSmallestStartSize.width() && size.height() < kSmallestStartSize.height())
        windowManager.setSize(kSmallestStartSize);
    passSizeToHome(size);
}

void updateHomeWindowSize(WindowManager& windowManager) { passSizeToHome(windowManager.size()); }

} // namespace vireo
