#pragma once

#include <QFuture>
#include <QSizeF>
#include <QString>

namespace vireo {

// Receives the events of the application window.
class WindowListener {
public:
    virtual ~WindowListener() = default;
    virtual void onWindowResize() {}
};

enum class TitleBarStyle { normal, hidden };

// The operations on the application window that start-up and the views need; the app's
// implementation works on a QQuickWindow, tests use their own.
class WindowManager {
public:
    virtual ~WindowManager() = default;

    // Completes when the manager can work on a window.
    virtual QFuture<void> ensureInitialized() = 0;
    // Completes when the window exists and can be shown.
    virtual QFuture<void> whenReady() = 0;

    virtual bool isFullScreen() const = 0;
    virtual void setFullScreen(bool fullScreen) = 0;
    virtual bool isMaximized() const = 0;
    virtual void unmaximize() = 0;
    virtual bool isMinimized() const = 0;
    virtual void restore() = 0;
    // Logical pixels.
    virtual void setMinimumSize(QSizeF size) = 0;
    virtual void setSkipTaskbar(bool skip) = 0;
    virtual void setTitle(const QString& title) = 0;
    virtual void setTitleBarStyle(TitleBarStyle style, bool windowButtonVisibility) = 0;
    // Shows the window and makes it the active one.
    virtual void show() = 0;
    virtual void focus() = 0;
    virtual QSizeF size() const = 0;
    virtual void setSize(QSizeF size) = 0;

    virtual void addListener(WindowListener* listener) = 0;
    virtual void removeListener(WindowListener* listener) = 0;
};

// The manager of the application window; set by main (tests set their own). Null until set.
WindowManager* appWindowManager();
void setAppWindowManager(WindowManager* manager);

} // namespace vireo
