#pragma once

#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace vireo {

// Cancels its timer when destroyed or reset.
class [[nodiscard]] TimerHandle {
public:
    TimerHandle() = default;
    explicit TimerHandle(std::shared_ptr<std::atomic<bool>> pending) : m_pending(std::move(pending)) {}
    TimerHandle(TimerHandle&&) noexcept = default;
    TimerHandle& operator=(TimerHandle&& other) noexcept {
        if (this != &other) {
            cancel();
            m_pending = std::move(other.m_pending);
        }
        return *this;
    }
    ~TimerHandle() { cancel(); }
    void cancel() {
        if (m_pending) m_pending->store(false);
        m_pending.reset();
    }
    bool isPending() const { return m_pending && m_pending->load(); }

private:
    std::shared_ptr<std::atomic<bool>> m_pending;
};

// Time and one-shot timers, injectable so that timed behaviour is tested without waiting.
class Clock {
public:
    virtual ~Clock() = default;
    virtual qint64 nowMs() const = 0;
    // Calls action once, after delay, on the thread of context; never once context is destroyed
    // or the handle is gone.
    virtual TimerHandle callAfter(std::chrono::milliseconds delay, QObject* context, std::function<void()> action) = 0;

    // Wall time and the event loop's timers.
    static Clock& system();
};

// A clock whose time moves only by advance(); due timers fire inside advance(), in time order,
// on the calling thread.
class TestClock : public Clock {
public:
    explicit TestClock(qint64 startMs = 0) : m_now(startMs) {}
    qint64 nowMs() const override { return m_now; }
    TimerHandle callAfter(std::chrono::milliseconds delay, QObject* context, std::function<void()> action) override;
    void advance(std::chrono::milliseconds by);
    // Timers waiting to fire.
    int pendingTimers() const;

private:
    struct Timer {
        qint64 due;
        quint64 order;
        QPointer<QObject> context;
        std::function<void()> action;
        std::shared_ptr<std::atomic<bool>> pending;
    };
    qint64 m_now;
    quint64 m_nextOrder = 0;
    std::vector<Timer> m_timers;
};

} // namespace vireo
