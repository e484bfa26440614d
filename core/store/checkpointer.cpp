/*
 * Runs passive SQLite checkpoints on one background thread. Callers put paths into the queue of a
 * single process-wide Copier, and its worker takes them one at a time and copies each log back
 * through a short-lived connection. One mutex guards the queue, the flags and the thread handle;
 * it is released during the copy, so requests need not wait for disk work.
 */
#include "core/store/checkpointer.h"

#include "core/log.h"

#include <QFile>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <sqlite3.h>
#include <thread>

namespace vireo {
namespace {

class Copier {
public:
    ~Copier() { stop(); }

    bool request(const QString& path) {
        std::lock_guard lock(m_mutex);
        if (m_stopped) return false;
        if (!m_thread.joinable()) m_thread = std::thread([this] { run(); });
        // The path being copied has already left the queue, so a commit during its copy queues it
        // again.
        if (std::find(m_queue.begin(), m_queue.end(), path) == m_queue.end()) m_queue.push_back(path);
        m_changed.notify_all();
        return true;
    }

    void waitUntilIdle() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_queue.empty() && !m_busy; });
    }

    void stop() {
        std::thread ending;
        {
            std::lock_guard lock(m_mutex);
            m_stopped = true;
            m_changed.notify_all();
            // Taking the handle under the lock leaves the join to one caller. The join itself must
            // run unlocked, as the worker needs the mutex to finish.
            ending.swap(m_thread);
        }
        if (ending.joinable()) ending.join();
    }

private:
    void run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return !m_queue.empty() || m_stopped; });
            if (m_queue.empty()) return; // stopped, nothing left
            const QString path = m_queue.front();
            m_queue.pop_front();
            // Set under the same lock as the pop, or waitUntilIdle could see an empty queue while
            // this path is still to be copied.
            m_busy = true;
            lock.unlock();
            copyBack(path);
            lock.lock();
            m_busy = false;
            m_changed.notify_all();
        }
    }

    static void copyBack(const QString& path) {
        // A file removed since the request, or whose log is gone (its last connection closed), is
        // left alone: opening must not create either anew.
        if (!QFile::exists(path) || !QFile::exists(path + QStringLiteral("-wal"))) return;
        sqlite3* db = nullptr;
        // Without SQLITE_OPEN_CREATE, a file removed after the check above makes the open fail
        // instead of being created.
        int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        // A connection opens the log only once it reads the file.
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        // Busy: another connection is copying the log right now.
        if (rc != SQLITE_OK && rc != SQLITE_BUSY && QFile::exists(path))
            appLogger().warning(QStringLiteral("Cannot copy the write-ahead log back into %1: %2")
                                    .arg(path, QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))));
        sqlite3_close_v2(db);
    }

    std::mutex m_mutex;
    // Shared by the worker and waitUntilIdle, hence notify_all: waking a single thread could pick
    // the wrong one.
    std::condition_variable m_changed;
    std::deque<QString> m_queue;
    bool m_busy = false, m_stopped = false;
    std::thread m_thread;
};

Copier& copier() {
    static Copier c;
    return c;
}

} // namespace

bool Checkpointer::request(const QString& path) { return copier().request(path); }
void Checkpointer::waitUntilIdle() { copier().waitUntilIdle(); }
void Checkpointer::stop() { copier().stop(); }

} // namespace vireo
