#pragma once

#include <QMetaObject>
#include <QSemaphore>
#include <QString>
#include <atomic>
#include <memory>

class QThread;

namespace vireo::test {

// Holds the migration worker in its first commit that writes the class (after the commit, before
// the step's progress value goes out) until release(), so that a test can look at the splash.
// Commits of the test's own thread pass. Released at the latest when it goes.
class MigrationPause {
public:
    explicit MigrationPause(const QString& className);
    ~MigrationPause();
    MigrationPause(const MigrationPause&) = delete;
    MigrationPause& operator=(const MigrationPause&) = delete;

    // The worker is held.
    bool reached() const { return m_state->reached; }
    // Lets it go on; later commits pass.
    void release();

private:
    // Shared with the worker's side, which may still be waking when the pause goes.
    struct State {
        QSemaphore resume;
        std::atomic<bool> reached = false;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
    QMetaObject::Connection m_connection;
    bool m_released = false;
};

} // namespace vireo::test
