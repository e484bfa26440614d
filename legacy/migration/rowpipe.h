#pragma once

#include <QList>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>

namespace vireo {

// Batches of rows from one producing thread to one consuming thread. At most `depth` batches wait,
// so the producer never runs far ahead of the consumer (and memory stays bounded).
template <typename T>
class RowPipe {
public:
    explicit RowPipe(qsizetype depth) : m_depth(depth) {}

    // Producer: waits for room; false once the consumer has given up (the producer then stops).
    // The batches that the consumer has handed back are freed here, on the producer's thread.
    bool put(QList<T> batch) {
        std::deque<QList<T>> spent;
        std::unique_lock lock(m_mutex);
        m_room.wait(lock, [&] { return m_abandoned || qsizetype(m_batches.size()) < m_depth; });
        if (m_abandoned) return false;
        m_batches.push_back(std::move(batch));
        spent.swap(m_spent);
        m_ready.notify_one();
        lock.unlock();
        return true;
    }
    // Producer: there are no more batches; a set error is raised at the consumer's next take.
    void finish(std::exception_ptr error = nullptr) {
        std::lock_guard lock(m_mutex);
        m_finished = true;
        m_error = std::move(error);
        m_ready.notify_one();
    }

    // Consumer: the next batch in order, none after the last; throws the producer's error.
    std::optional<QList<T>> take() {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [&] { return m_error || !m_batches.empty() || m_finished; });
        if (m_error) std::rethrow_exception(m_error);
        if (m_batches.empty()) return std::nullopt;
        QList<T> batch = std::move(m_batches.front());
        m_batches.pop_front();
        m_room.notify_one();
        return batch;
    }
    // Consumer: a batch it has stored. Its rows were made on the producer's thread and are freed
    // there, so the consumer spends no time on them and the two threads do not contend for the
    // allocator's locks.
    void recycle(QList<T> batch) {
        std::lock_guard lock(m_mutex);
        m_spent.push_back(std::move(batch));
    }
    // Consumer: no further batch is wanted; a waiting producer is released.
    void abandon() {
        std::lock_guard lock(m_mutex);
        m_abandoned = true;
        m_batches.clear();
        m_room.notify_one();
    }

private:
    const qsizetype m_depth;
    std::mutex m_mutex;
    std::condition_variable m_ready, m_room;
    std::deque<QList<T>> m_batches;
    std::deque<QList<T>> m_spent; // stored by the consumer, freed by the producer
    std::exception_ptr m_error;
    bool m_finished = false;
    bool m_abandoned = false;
};

} // namespace vireo
