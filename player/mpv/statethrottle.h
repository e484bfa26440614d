#pragma once

#include "core/reactive/clock.h"

#include <QObject>
#include <chrono>
#include <functional>

namespace vireo {

// Passes the first report at once and opens a window; reports inside the window are held
// and the last one is sent when it closes (opening the next window), so no final change is lost.
class StateThrottle : public QObject {
    Q_OBJECT
public:
    StateThrottle(int windowMs, std::function<void()> emitFn, QObject* parent = nullptr, Clock& clock = Clock::system());
    void report();

private:
    void windowClosed();

    void openWindow();

    std::chrono::milliseconds m_windowLength;
    std::function<void()> m_emit;
    Clock& m_clock;
    TimerHandle m_window;
    bool m_pending = false;
};

} // namespace vireo
