#pragma once

#include "core/log.h"

#include <QFuture>
#include <QList>
#include <QMutex>
#include <QString>
#include <chrono>
#include <ostream>

// Readable QString values in test failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace vireo::test {

// Collects log lines written while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QList<LogLine> lines() const;
    QList<LogLine> lines(LogLevel level) const;
    bool contains(const QString& text) const; // any line whose text contains text
    void clear();

private:
    int m_id;
    mutable QMutex m_mutex;
    QList<LogLine> m_lines;
};

// Spins the event loop until the future finishes or the timeout passes; true when finished.
bool waitFor(const QFuture<void>& future, std::chrono::milliseconds timeout = std::chrono::seconds(10));
template <typename T>
bool waitFor(const QFuture<T>& future, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    return waitFor(QFuture<void>(future), timeout);
}

// Spins the event loop until pred() is true or the timeout passes; answers pred().
bool waitUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout = std::chrono::seconds(10));

} // namespace vireo::test
