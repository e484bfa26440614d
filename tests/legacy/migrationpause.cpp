/*
 * Blocks a worker inside its own commit signal with a semaphore that the slot and the pause share.
 */
#include "tests/legacy/migrationpause.h"

#include "core/store/changehub.h"

#include <QThread>

namespace vireo::test {

MigrationPause::MigrationPause(const QString& className) {
    const QThread* testThread = QThread::currentThread();
    // Direct: the slot runs on the worker's thread, which it holds.
    m_connection = QObject::connect(&ChangeHub::instance(), &ChangeHub::committed,
                                    [state = m_state, className, testThread](const QString&, const QStringList& classes) {
        if (QThread::currentThread() == testThread || !classes.contains(className)) return;
        // exchange() lets just the first matching commit wait, which fits the single permit that
        // release() gives. If that permit comes first, the wait ends at once.
        if (!state->reached.exchange(true)) state->resume.acquire();
    });
}

MigrationPause::~MigrationPause() { release(); }

void MigrationPause::release() {
    if (m_released) return;
    m_released = true;
    QObject::disconnect(m_connection);
    m_state->resume.release();
}

} // namespace vireo::test
