/*
 * Limits how often m_emit runs: report() either emits at once or sets m_pending, and
 * windowClosed() turns that mark into a single emission and a further window.
 */
#include "player/mpv/statethrottle.h"

namespace vireo {

StateThrottle::StateThrottle(int windowMs, std::function<void()> emitFn, QObject* parent, Clock& clock)
    : QObject(parent), m_windowLength(windowMs), m_emit(std::move(emitFn)), m_clock(clock) {}

void StateThrottle::report() {
    if (m_window.isPending()) {
        m_pending = true;
        return;
    }
    // The window opens before the callback runs, so a report() made from inside m_emit is held
    // instead of recursing.
    openWindow();
    m_emit();
}

void StateThrottle::openWindow() { m_window = m_clock.callAfter(m_windowLength, this, [this] { windowClosed(); }); }

void StateThrottle::windowClosed() {
    if (!m_pending) return;
    m_pending = false;
    openWindow();
    m_emit();
}

} // namespace vireo
