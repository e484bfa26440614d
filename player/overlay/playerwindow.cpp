/*
 * Carries out the overlay's window requests on a QQuickWindow, and does nothing once that window
 * is destroyed.
 */
#include "player/overlay/playerwindow.h"

namespace vireo {

bool QuickPlayerWindow::isFullScreen() const { return m_window && m_window->visibility() == QWindow::FullScreen; }

void QuickPlayerWindow::setFullScreen(bool fullScreen) {
    if (!m_window) return;
    // showNormal() is kept to the full-screen case, since it would also shrink a maximised window.
    if (fullScreen) m_window->showFullScreen();
    else if (isFullScreen()) m_window->showNormal();
}

void QuickPlayerWindow::refreshLayout() {
    if (m_window) m_window->requestUpdate();
}

} // namespace vireo
