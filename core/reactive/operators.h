#pragma once

#include "core/reactive/clock.h"
#include "core/reactive/subject.h"

#include <chrono>
#include <memory>
#include <optional>

namespace vireo {

// Derived streams. Each subscribes to its sources on the thread that creates it (its values and
// timers run there) and lets go of them when destroyed; keep it alive as long as it is listened to.

namespace detail {
template <typename T, typename Out = Subject<T>>
class DerivedStream : public Observable<T> {
public:
    using typename Observable<T>::Listener;
    Subscription subscribe(QObject* context, Listener listener) override {
        return m_out.subscribe(context, std::move(listener));
    }

protected:
    QObject* receiver() { return m_receiver.get(); }
    std::unique_ptr<QObject> m_receiver = std::make_unique<QObject>();
    Out m_out;
};

template <typename T>
class Debounced final : public DerivedStream<T> {
public:
    Debounced(Observable<T>& source, std::chrono::milliseconds delay, Clock& clock) : m_delay(delay), m_clock(clock) {
        m_upstream += source.subscribe(this->receiver(), [this](const T& value) {
            m_latest = value;
            m_timer = m_clock.callAfter(m_delay, this->receiver(), [this] { m_out.push(*m_latest); });
        });
    }

private:
    using DerivedStream<T>::m_out;
    std::chrono::milliseconds m_delay;
    Clock& m_clock;
    std::optional<T> m_latest;
    TimerHandle m_timer;
    SubscriptionList m_upstream;
};

template <typename T>
class Throttled final : public DerivedStream<T> {
public:
    Throttled(Observable<T>& source, std::chrono::milliseconds window, Clock& clock) : m_window(window), m_clock(clock) {
        m_upstream += source.subscribe(this->receiver(), [this](const T& value) {
            const qint64 now = m_clock.nowMs();
            if (m_windowEnd && now < *m_windowEnd) return;
            m_windowEnd = now + m_window.count();
            m_out.push(value);
        });
    }

private:
    using DerivedStream<T>::m_out;
    std::chrono::milliseconds m_window;
    Clock& m_clock;
    std::optional<qint64> m_windowEnd;
    SubscriptionList m_upstream;
};

template <typename A, typename B, typename R>
class CombinedLatest final : public DerivedStream<R, BehaviorSubject<R>> {
public:
    template <typename Combine>
    CombinedLatest(Observable<A>& a, Observable<B>& b, Combine combine) : m_combine(std::move(combine)) {
        m_upstream += a.subscribe(this->receiver(), [this](const A& v) {
            m_a = v;
            update();
        });
        m_upstream += b.subscribe(this->receiver(), [this](const B& v) {
            m_b = v;
            update();
        });
    }

private:
    void update() {
        if (m_a && m_b) this->m_out.push(m_combine(*m_a, *m_b));
    }
    std::function<R(const A&, const B&)> m_combine;
    std::optional<A> m_a;
    std::optional<B> m_b;
    SubscriptionList m_upstream;
};
} // namespace detail

// Passes a value once delay has gone by without a newer one; only the latest value passes.
template <typename T>
std::unique_ptr<Observable<T>> debounce(Observable<T>& source, std::chrono::milliseconds delay,
                                        Clock& clock = Clock::system()) {
    return std::make_unique<detail::Debounced<T>>(source, delay, clock);
}

// A value that arrives outside a window passes at once and opens a window of the given length;
// values inside the window are dropped and nothing is sent when it closes.
template <typename T>
std::unique_ptr<Observable<T>> throttle(Observable<T>& source, std::chrono::milliseconds window,
                                        Clock& clock = Clock::system()) {
    return std::make_unique<detail::Throttled<T>>(source, window, clock);
}

// combine(latest a, latest b) whenever either pushes, once both have pushed. A late listener
// first receives the latest combination.
template <typename A, typename B, typename Combine>
auto combineLatest(Observable<A>& a, Observable<B>& b, Combine combine) {
    using R = std::invoke_result_t<Combine, const A&, const B&>;
    return std::unique_ptr<Observable<R>>(std::make_unique<detail::CombinedLatest<A, B, R>>(a, b, std::move(combine)));
}

} // namespace vireo
