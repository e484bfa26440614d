/*
 * In development builds, turns a log call into a redacted line, passes it to the registered sinks
 * in id order, then prints it through qDebug; in other builds write does nothing. One mutex guards
 * the sink map and the id counter.
 */
#include "core/log.h"

#include "core/redact.h"

#include <QDebug>
#include <QMutex>
#include <map>

namespace vireo {
namespace {
// A function-local static is built on first use, so logging works even from another file's static
// initializer.
QMutex& sinkMutex() {
    static QMutex m;
    return m;
}
std::map<int, LogSink>& sinks() {
    static std::map<int, LogSink> s;
    return s;
}
int nextSinkId = 1;

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return "DEBUG";
    case LogLevel::Info: return "INFO";
    case LogLevel::Warning: return "WARNING";
    case LogLevel::Error: return "ERROR";
    }
    return "";
}
} // namespace

void Logger::write(LogLevel level, const QString& text) const {
#ifdef VIREO_DEVELOPMENT
    // No line ever shows an account secret.
    const QString shown = redactSecrets(text);
    {
        // Held while the sinks run and not recursive, so a sink must not log, add or remove sinks
        // itself.
        QMutexLocker lock(&sinkMutex());
        const LogLine line{level, m_name, shown};
        for (auto& [id, sink] : sinks()) sink(line);
    }
    if (qEnvironmentVariableIsEmpty("VIREO_QUIET_LOG"))
        qDebug().noquote() << levelName(level) << m_name + QStringLiteral(":") << shown;
#else
    Q_UNUSED(level);
    Q_UNUSED(text);
#endif
}

const Logger& appLogger() {
    static const Logger logger(QStringLiteral("App"));
    return logger;
}

int addLogSink(LogSink sink) {
    QMutexLocker lock(&sinkMutex());
    const int id = nextSinkId++;
    sinks().emplace(id, std::move(sink));
    return id;
}

void removeLogSink(int id) {
    QMutexLocker lock(&sinkMutex());
    sinks().erase(id);
}

} // namespace vireo
