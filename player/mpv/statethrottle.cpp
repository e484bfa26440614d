#include "player/mpv/statethrottle.h"

namespace vireo {

StateThrottle::StateThrottle(int windowMs, std::function<void()> emitFn, QObject* parent)
    : QObject(parent), m_emit(std::move(emitFn)) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(windowMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &StateThrottle::windowClosed);
}

void StateThrottle::report() {
    if (m_timer.isActive()) {
        m_pending = true;
        return;
    }
    m_timer.start();
    m_emit();
}

void StateThrottle::windowClosed() {
    if (!m_pending) return;
    m_pending = false;
    m_timer.start();
    m_emit();
}

} // namespace vireo
