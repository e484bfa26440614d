#pragma once

#include <QPointer>
#include <QQuickWindow>

namespace vireo {

// The window operations of the controls overlay: its full-screen state, and a fresh layout after
// switching it (the step the overlay takes after every switch).
class PlayerWindow {
public:
    virtual ~PlayerWindow() = default;
    virtual bool isFullScreen() const = 0;
    virtual void setFullScreen(bool fullScreen) = 0;
    virtual void refreshLayout() = 0;
};

// PlayerWindow over the window that shows the overlay.
class QuickPlayerWindow final : public PlayerWindow {
public:
    explicit QuickPlayerWindow(QQuickWindow* window) : m_window(window) {}
    bool isFullScreen() const override;
    void setFullScreen(bool fullScreen) override;
    // Qt lays a window out again by itself when its state changes; this only asks for a frame.
    void refreshLayout() override;
    QQuickWindow* window() const { return m_window; }

private:
    QPointer<QQuickWindow> m_window;
};

} // namespace vireo
