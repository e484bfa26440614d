#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace vireo {

// Passes the first report at once and opens a window; reports inside the window are held
// and the last one is sent when it closes (opening the next window), so no final change is lost.
class StateThrottle : public QObject {
    Q_OBJECT
public:
    StateThrottle(int windowMs, std::function<void()> emitFn, QObject* parent = nullptr);
    void report();

private:
    void windowClosed();

    std::function<void()> m_emit;
    QTimer m_timer;
    bool m_pending = false;
};

} // namespace vireo
