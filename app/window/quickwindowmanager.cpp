#include "app/window/quickwindowmanager.h"

#include <QFuture>

namespace vireo {

QuickWindowManager::QuickWindowManager(QObject* parent)
    : QObject(parent), m_ready(std::make_shared<QPromise<void>>()) {
    m_readyFuture = m_ready->future();
    m_ready->start();
}

QuickWindowManager::~QuickWindowManager() {
    // A promise still open is cancelled with m_ready: nothing waiting on it runs.
    if (m_window) disconnect(m_window, nullptr, this, nullptr);
}

void QuickWindowManager::attach(QQuickWindow* window) {
    if (m_window) disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    if (!window) return;
    connect(window, &QWindow::widthChanged, this, &QuickWindowManager::onResized);
    connect(window, &QWindow::heightChanged, this, &QuickWindowManager::onResized);
    if (m_ready) {
        m_ready->finish();
        m_ready.reset();
    }
}

QFuture<void> QuickWindowManager::ensureInitialized() { return QtFuture::makeReadyFuture(); }

QFuture<void> QuickWindowManager::whenReady() { return m_readyFuture; }

bool QuickWindowManager::isFullScreen() const { return m_window && m_window->visibility() == QWindow::FullScreen; }

void QuickWindowManager::setFullScreen(bool fullScreen) {
    if (!m_window) return;
    if (fullScreen) m_window->showFullScreen();
    else if (isFullScreen()) m_window->showNormal();
}

bool QuickWindowManager::isMaximized() const { return m_window && m_window->visibility() == QWindow::Maximized; }

void QuickWindowManager::unmaximize() {
    if (isMaximized()) m_window->showNormal();
}

bool QuickWindowManager::isMinimized() const { return m_window && m_window->visibility() == QWindow::Minimized; }

void QuickWindowManager::restore() {
    if (isMinimized()) m_window->showNormal();
}

void QuickWindowManager::setMinimumSize(QSizeF size) {
    if (!m_window) return;
    // Logical pixels: Qt applies the screen's pixel ratio itself.
    m_window->setMinimumSize(size.toSize());
}

void QuickWindowManager::setSkipTaskbar(bool skip) {
    // A tool window has no taskbar entry; a normal window has one.
    if (!m_window) return;
    const Qt::WindowFlags flags = m_window->flags();
    const Qt::WindowType type = Qt::WindowType(int(flags & Qt::WindowType_Mask));
    Qt::WindowType wanted = type;
    if (skip) wanted = Qt::Tool;
    else if (type == Qt::Tool) wanted = Qt::Window;
    if (wanted != type) m_window->setFlags((flags & ~Qt::WindowType_Mask) | wanted);
}

void QuickWindowManager::setTitle(const QString& title) {
    if (m_window) m_window->setTitle(title);
}

void QuickWindowManager::setTitleBarStyle(TitleBarStyle style, bool windowButtonVisibility) {
    if (!m_window) return;
    setFlag(Qt::FramelessWindowHint, style == TitleBarStyle::hidden);
    // Without a custom hint the system draws its normal title bar with every button.
    setFlag(Qt::CustomizeWindowHint, !windowButtonVisibility);
    setFlag(Qt::WindowTitleHint, !windowButtonVisibility);
}

void QuickWindowManager::show() {
    if (!m_window) return;
    if (!m_window->isVisible()) m_window->show();
    m_window->raise();
    m_window->requestActivate();
}

void QuickWindowManager::focus() {
    if (m_window) m_window->requestActivate();
}

QSizeF QuickWindowManager::size() const { return m_window ? QSizeF(m_window->size()) : QSizeF(); }

void QuickWindowManager::setSize(QSizeF size) {
    if (m_window) m_window->resize(size.toSize());
}

void QuickWindowManager::addListener(WindowListener* listener) {
    if (listener && !m_listeners.contains(listener)) m_listeners.append(listener);
}

void QuickWindowManager::removeListener(WindowListener* listener) { m_listeners.removeAll(listener); }

void QuickWindowManager::onResized() {
    // Window managers that ignore the size hints (or none at all) let the window shrink below
    // its minimum: grow it back; the resize that follows notifies the listeners.
    if (m_window) {
        const QSize current = m_window->size();
        const QSize allowed = current.expandedTo(m_window->minimumSize());
        if (allowed != current) {
            m_window->resize(allowed);
            return;
        }
    }
    const auto listeners = m_listeners; // a listener may remove itself
    for (auto* listener : listeners)
        if (m_listeners.contains(listener)) listener->onWindowResize();
}

void QuickWindowManager::setFlag(Qt::WindowType flag, bool on) {
    if (!m_window) return;
    const Qt::WindowFlags flags = m_window->flags();
    const Qt::WindowFlags changed = on ? (flags | flag) : (flags & ~Qt::WindowFlags(flag));
    if (changed != flags) m_window->setFlags(changed);
}

} // namespace vireo
