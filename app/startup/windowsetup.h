#pragma once

#include "app/window/windowmanager.h"

#include <QSizeF>
#include <QString>

namespace vireo {

// The options the window gets when it is first ready.
struct WindowOptions {
    bool fullScreen = false;
    QSizeF minimumSize{1280, 720};
    bool skipTaskbar = false;
    QString title = QStringLiteral("Vireo");
    TitleBarStyle titleBarStyle = TitleBarStyle::normal;
    bool windowButtonVisibility = true;
};

// Starts the window set-up without waiting for it: once the window is ready, applies the
// options and then runs onWindowReady.
void startWindowSetUp(WindowManager& windowManager, WindowOptions options = {});

// Leaves full screen, un-maximises, restores, then sets the minimum size, the taskbar entry,
// the title and the title bar.
void applyWindowOptions(WindowManager& windowManager, const WindowOptions& options);

// Shows and focuses the window, enlarges a window smaller than 1280 x 720 in both directions,
// and hands the size read before any change to the home state.
void onWindowReady(WindowManager& windowManager);

// Hands the window's current size to the home state of the service registry (when registered).
void updateHomeWindowSize(WindowManager& windowManager);

} // namespace vireo
