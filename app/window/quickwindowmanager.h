/*
 * Drives one QQuickWindow through the WindowManager interface. attach() hands in the window,
 * completes the future behind whenReady() and routes width and height changes to onResized().
 * While no window is attached, operations do nothing and queries answer false or an invalid size.
 * The window is not owned: the QPointer turns null when it is destroyed.
 */
#pragma once

#include "app/window/windowmanager.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QQuickWindow>
#include <memory>

namespace vireo {

// WindowManager over the QQuickWindow of the application.
class QuickWindowManager final : public QObject, public WindowManager {
    Q_OBJECT
public:
    explicit QuickWindowManager(QObject* parent = nullptr);
    ~QuickWindowManager() override;

    // The window to work on; whenReady() completes once it is attached.
    void attach(QQuickWindow* window);
    QQuickWindow* window() const { return m_window; }

    QFuture<void> ensureInitialized() override;
    QFuture<void> whenReady() override;
    bool isFullScreen() const override;
    void setFullScreen(bool fullScreen) override;
    bool isMaximized() const override;
    void unmaximize() override;
    bool isMinimized() const override;
    void restore() override;
    void setMinimumSize(QSizeF size) override;
    void setSkipTaskbar(bool skip) override;
    void setTitle(const QString& title) override;
    void setTitleBarStyle(TitleBarStyle style, bool windowButtonVisibility) override;
    void show() override;
    void focus() override;
    QSizeF size() const override;
    void setSize(QSizeF size) override;
    void addListener(WindowListener* listener) override;
    void removeListener(WindowListener* listener) override;

private:
    void onResized();
    void setFlag(Qt::WindowType flag, bool on);

    QPointer<QQuickWindow> m_window;
    // Reset by the first attach(), so attaching another window cannot finish it twice.
    std::shared_ptr<QPromise<void>> m_ready;
    QFuture<void> m_readyFuture;
    // Not owned: a listener has to remove itself before it is destroyed.
    QList<WindowListener*> m_listeners;
};

} // namespace vireo
