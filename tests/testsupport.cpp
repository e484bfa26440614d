/*
 * Records log lines through a sink that lives as long as its LogCapture, and waits for conditions
 * by spinning the event loop. The mutex guards the recorded lines, so they can be logged on one
 * thread and read on another.
 */
#include "tests/testsupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace vireo::test {

LogCapture::LogCapture() {
    m_id = addLogSink([this](const LogLine& line) {
        QMutexLocker lock(&m_mutex);
        m_lines.append(line);
    });
}

// Runs before the mutex and the list are destroyed, both of which the sink uses.
LogCapture::~LogCapture() { removeLogSink(m_id); }

QList<LogLine> LogCapture::lines() const {
    QMutexLocker lock(&m_mutex);
    return m_lines;
}

QList<LogLine> LogCapture::lines(LogLevel level) const {
    QMutexLocker lock(&m_mutex);
    QList<LogLine> out;
    for (const auto& l : m_lines)
        if (l.level == level) out.append(l);
    return out;
}

bool LogCapture::contains(const QString& text) const {
    QMutexLocker lock(&m_mutex);
    for (const auto& l : m_lines)
        if (l.text.contains(text)) return true;
    return false;
}

void LogCapture::clear() {
    QMutexLocker lock(&m_mutex);
    m_lines.clear();
}

bool waitUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout) {
    QDeadlineTimer deadline(timeout);
    while (!pred()) {
        // Asks once more, as the condition may have come true since the last check.
        if (deadline.hasExpired()) return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents() alone can leave deleteLater() objects alive, and tests wait for their
        // deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return true;
}

bool waitFor(const QFuture<void>& future, std::chrono::milliseconds timeout) {
    return waitUntil([&] { return future.isFinished(); }, timeout);
}

} // namespace vireo::test
