#pragma once

#include "core/apperror.h"

#include <QFuture>
#include <QList>
#include <QMutex>
#include <QPromise>
#include <QWaitCondition>

#include <algorithm>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace vireo {

// A list handed from the threads that make it to one thread that takes it, batch by batch, in
// order. This is the maker's side: it hands batches one call at a time, then ends the list
// (finish) or fails it; it may also restart it, dropping what it handed, when it makes the whole
// list anew. A maker that reads the list while it comes in says when all of it has come in.
template <typename T>
class BatchFeed {
public:
    virtual ~BatchFeed() = default;
    // expected: the number of items the whole list should hold, when known (0 otherwise).
    virtual void push(QList<T> batch, qsizetype expected = 0) = 0;
    virtual void finish() = 0;
    virtual void fail(std::exception_ptr error) = 0;
    virtual void restart() = 0;
    // All of the list has come in; what is left is reading it.
    virtual void arrived() = 0;
    // The items handed since the last restart.
    virtual qsizetype pushed() const = 0;
    // Ends once all of the list has come in and a batch is handed, or once the list ends: a taker
    // that begins then does not wait on a slow download between batches.
    virtual QFuture<void> ready() const = 0;
};

// Where a feed sets batches aside while more of them wait than it keeps in memory: it takes them
// back in the order it put them. Called under the feed's lock, one call at a time; put and take
// may throw.
template <typename Batch>
class BatchSpill {
public:
    virtual ~BatchSpill() = default;
    virtual void put(Batch&& batch) = 0;
    virtual Batch take() = 0; // the oldest batch put and not yet taken
    // Drops every batch put and lets go of what held them.
    virtual void clear() noexcept = 0;
};

// A feed whose taker gets each batch as prepare made it, on the maker's thread (the rows to
// store, say), so the taker's thread does not; the batch is held only in that form, and let go
// once taken. With a spill, the batches waiting beyond heldItems items go to it (a list that
// comes in faster than it is taken, or whose taker begins only at its end, is then not held in
// memory), and come back from it in their turn.
template <typename T, typename Batch>
class PreparedFeed : public BatchFeed<T> {
public:
    // Thrown by next() when the maker restarted the list after the taker began.
    struct Restarted {};
    using Prepare = std::function<Batch(QList<T>&&)>;

    explicit PreparedFeed(Prepare prepare, qsizetype heldItems = 0, std::unique_ptr<BatchSpill<Batch>> spill = {})
        : m_prepare(std::move(prepare)), m_spill(std::move(spill)), m_heldLimit(heldItems) {
        m_ready.start();
    }

    void push(QList<T> batch, qsizetype expected = 0) override {
        const qsizetype size = batch.size();
        Batch prepared = m_prepare(std::move(batch)); // pushes come one at a time
        QMutexLocker lock(&m_mutex);
        if (m_ended || m_dropped) return;
        if (expected > 0) m_expected = expected;
        if (m_spill && m_held > 0 && m_held + size > m_heldLimit) {
            m_spill->put(std::move(prepared));
            m_batches.push_back({std::nullopt, size});
        } else {
            m_held += size;
            m_batches.push_back({std::move(prepared), size});
        }
        m_pushed += size;
        m_changed.wakeAll();
        checkReady();
    }
    void finish() override { end(nullptr); }
    void fail(std::exception_ptr error) override {
        end(error ? error : std::make_exception_ptr(std::runtime_error("list failed")));
    }
    void arrived() override {
        QMutexLocker lock(&m_mutex);
        m_arrived = true;
        checkReady();
    }
    void restart() override {
        QMutexLocker lock(&m_mutex);
        clearBatches();
        m_pushed = 0;
        ++m_generation;
        m_changed.wakeAll();
    }
    qsizetype pushed() const override {
        QMutexLocker lock(&m_mutex);
        return m_pushed;
    }
    QFuture<void> ready() const override { return m_ready.future(); }

    // ---- the taker's side (one thread) ----
    // Starts taking from the first batch of the list as it is now made.
    void begin() {
        QMutexLocker lock(&m_mutex);
        m_taking = m_generation;
    }
    // The next batch, waiting for it; none once the list has ended. Throws the maker's error, or
    // Restarted.
    std::optional<Batch> next() {
        QMutexLocker lock(&m_mutex);
        for (;;) {
            if (m_taking != m_generation) throw Restarted{};
            if (!m_batches.empty()) {
                Waiting waiting = std::move(m_batches.front());
                m_batches.pop_front();
                if (!waiting.batch) return m_spill->take();
                m_held -= waiting.items;
                return std::move(waiting.batch);
            }
            if (m_error) std::rethrow_exception(m_error);
            if (m_ended) {
                if (m_spill) m_spill->clear(); // all taken
                return std::nullopt;
            }
            m_changed.wait(&m_mutex);
        }
    }
    // Waits for the first batch (or the end) and answers how many items the list should hold: the
    // maker's estimate, or what was handed so far when it has none.
    qsizetype expected() {
        QMutexLocker lock(&m_mutex);
        while (m_batches.empty() && !m_ended && m_taking == m_generation) m_changed.wait(&m_mutex);
        return m_expected > 0 ? std::max(m_expected, m_pushed) : m_pushed;
    }
    // The taker gives up: what is handed from now on is dropped.
    void drop() {
        QMutexLocker lock(&m_mutex);
        m_dropped = true;
        clearBatches();
    }

private:
    // A batch handed and not yet taken: in memory, or (none) the spill's next.
    struct Waiting {
        std::optional<Batch> batch;
        qsizetype items = 0;
    };

    void end(std::exception_ptr error) {
        QMutexLocker lock(&m_mutex);
        if (m_ended) return;
        m_ended = true;
        m_error = error;
        if (error) clearBatches(); // nothing of a failed list is taken
        m_changed.wakeAll();
        checkReady();
    }
    void checkReady() { // under the lock
        if (m_isReady || !(m_ended || (m_arrived && m_pushed > 0))) return;
        m_isReady = true;
        m_ready.finish();
    }
    void clearBatches() { // under the lock
        m_batches.clear();
        m_held = 0;
        if (m_spill) m_spill->clear();
    }

    const Prepare m_prepare;
    std::unique_ptr<BatchSpill<Batch>> m_spill;
    const qsizetype m_heldLimit;
    mutable QMutex m_mutex;
    QWaitCondition m_changed;
    std::deque<Waiting> m_batches;
    qsizetype m_held = 0; // the items of the batches in memory
    qsizetype m_expected = 0, m_pushed = 0;
    quint64 m_generation = 0, m_taking = 0;
    bool m_ended = false, m_dropped = false, m_arrived = false, m_isReady = false;
    std::exception_ptr m_error;
    mutable QPromise<void> m_ready;
};

// Held by what makes a feed: when the last copy goes before the feed has ended (a maker dropped
// midway), the feed fails, so its taker never waits for a batch that will not come.
template <typename T>
std::shared_ptr<void> failUnlessEnded(std::shared_ptr<BatchFeed<T>> feed) {
    return std::shared_ptr<void>(nullptr, [feed](void*) {
        feed->fail(std::make_exception_ptr(AppError(QStringLiteral("The list was not read to its end"))));
    });
}

} // namespace vireo
