/*
 * Implements the real clock over Qt's wall time and timers, and the test clock over a plain list
 * of timers. Both share an atomic flag with the returned handle: cancelling clears it, and a timer
 * runs its action only if it finds the flag still set.
 */
#include "core/reactive/clock.h"

#include <QDateTime>
#include <QTimer>
#include <algorithm>

namespace vireo {
namespace {
class SystemClock final : public Clock {
public:
    qint64 nowMs() const override { return QDateTime::currentMSecsSinceEpoch(); }
    TimerHandle callAfter(std::chrono::milliseconds delay, QObject* context, std::function<void()> action) override {
        auto pending = std::make_shared<std::atomic<bool>>(true);
        QTimer::singleShot(delay, context, [pending, action = std::move(action)] {
            // Cleared before the action runs, so the handle no longer counts as pending inside it.
            if (pending->exchange(false)) action();
        });
        return TimerHandle(pending);
    }
};
} // namespace

Clock& Clock::system() {
    static SystemClock clock;
    return clock;
}

TimerHandle TestClock::callAfter(std::chrono::milliseconds delay, QObject* context, std::function<void()> action) {
    auto pending = std::make_shared<std::atomic<bool>>(true);
    m_timers.push_back({m_now + delay.count(), m_nextOrder++, context, std::move(action), pending});
    return TimerHandle(pending);
}

// With timers due at 10 and 30, advance(20) from 0 fires the first with nowMs() at 10, then stops
// at 20.
void TestClock::advance(std::chrono::milliseconds by) {
    const qint64 target = m_now + by.count();
    for (;;) {
        std::erase_if(m_timers, [](const Timer& t) { return !t.pending->load() || !t.context; });
        auto next = std::min_element(m_timers.begin(), m_timers.end(), [](const Timer& a, const Timer& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (next == m_timers.end() || next->due > target) break;
        // Moved out and erased first, because the action may add to m_timers and invalidate the
        // iterator.
        Timer timer = std::move(*next);
        m_timers.erase(next);
        m_now = std::max(m_now, timer.due);
        if (timer.pending->exchange(false)) timer.action(); // may add timers
    }
    m_now = target;
}

int TestClock::pendingTimers() const {
    return int(std::count_if(m_timers.begin(), m_timers.end(),
                             [](const Timer& t) { return t.pending->load() && t.context; }));
}

} // namespace vireo
