#pragma once

#include <QFuture>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QPromise>
#include <exception>
#include <memory>
#include <optional>

namespace vireo {

// One outcome that several callers wait for. A QFuture carries a single continuation (a second
// then() replaces the first), so one future must never be handed to several waiters: each gets
// a future of its own from waiter(), before or after the source finishes. A canceled source
// cancels every waiter. Thread-safe.
template <typename T>
class FutureFanOut {
public:
    // Follows source (its one continuation is taken here).
    static std::shared_ptr<FutureFanOut> of(QFuture<T> source) {
        auto fan = std::shared_ptr<FutureFanOut>(new FutureFanOut());
        source.then(QtFuture::Launch::Sync, [fan](QFuture<T> done) { fan->settle(done); })
            .onCanceled([fan] { fan->settle(std::nullopt); });
        return fan;
    }

    QFuture<T> waiter() {
        auto promise = std::make_shared<QPromise<T>>();
        promise->start();
        QFuture<T> future = promise->future();
        {
            QMutexLocker lock(&m_mutex);
            if (!m_done) {
                m_waiters.append(promise);
                return future;
            }
        }
        complete(*promise);
        return future;
    }

    bool isFinished() const {
        QMutexLocker lock(&m_mutex);
        return m_done;
    }

private:
    FutureFanOut() = default;

    void settle(std::optional<QFuture<T>> done) {
        QList<std::shared_ptr<QPromise<T>>> waiters;
        {
            QMutexLocker lock(&m_mutex);
            if (done) {
                try {
                    done->waitForFinished(); // rethrows the source's error
                    if (done->resultCount() > 0) m_value = done->result();
                } catch (...) {
                    m_error = std::current_exception();
                }
            }
            m_done = true;
            waiters.swap(m_waiters);
        }
        // Outside the lock: a waiter's continuation may ask for another waiter.
        for (const auto& promise : waiters) complete(*promise);
    }

    // Once done (the outcome no longer changes).
    void complete(QPromise<T>& promise) const {
        if (m_error) promise.setException(m_error);
        else if (m_value) promise.addResult(*m_value);
        else promise.future().cancel();
        promise.finish();
    }

    mutable QMutex m_mutex;
    bool m_done = false;
    std::optional<T> m_value;
    std::exception_ptr m_error;
    QList<std::shared_ptr<QPromise<T>>> m_waiters;
};

} // namespace vireo
