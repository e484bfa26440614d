#pragma once

#include <QString>
#include <functional>

namespace vireo {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
    LogLevel level;
    QString logger;
    QString text;
};

// A named logger. Lines pass only in a development build; tests may add sinks.
// Account secrets in addresses are hidden (redactSecrets) before a line goes anywhere.
class Logger {
public:
    explicit Logger(QString name) : m_name(std::move(name)) {}
    const QString& name() const { return m_name; }

    void debug(const QString& text) const { write(LogLevel::Debug, text); }
    void info(const QString& text) const { write(LogLevel::Info, text); }
    void warning(const QString& text) const { write(LogLevel::Warning, text); }
    void error(const QString& text) const { write(LogLevel::Error, text); }
    void write(LogLevel level, const QString& text) const;

private:
    QString m_name;
};

// The application logger ("App").
const Logger& appLogger();

using LogSink = std::function<void(const LogLine&)>;
// Adds a sink that receives every line from every thread; returns an id for removeLogSink.
int addLogSink(LogSink sink);
void removeLogSink(int id);

} // namespace vireo
