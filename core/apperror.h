#pragma once

#include <QString>
#include <exception>
#include <optional>
#include <string>

namespace vireo {

// The one error value of the system. Thrown like any exception and carried by a Failure.
class AppError : public std::exception {
public:
    AppError() = default;
    explicit AppError(QString message, std::optional<QString> stackTrace = std::nullopt);

    const QString& message() const { return m_message; }
    const std::optional<QString>& stackTrace() const { return m_stackTrace; }

    // "Message = " + message, with account secrets in addresses hidden
    QString toString() const;
    const char* what() const noexcept override { return m_what.c_str(); }

    bool operator==(const AppError& other) const { return m_message == other.m_message; }

    // Makes a new AppError from whatever was thrown (call inside a catch block).
    static AppError from(std::exception_ptr error, std::optional<QString> stackTrace = std::nullopt);

private:
    QString m_message;
    std::optional<QString> m_stackTrace;
    std::string m_what;
};

// Error raised by the store layer (its message is taken as is).
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    explicit StoreError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// A failed call over a method channel: a code, an optional message and details.
class PlatformCallError : public std::exception {
public:
    PlatformCallError(QString code, std::optional<QString> message = std::nullopt, QString details = {});
    const QString& code() const { return m_code; }
    const std::optional<QString>& message() const { return m_message; }
    const QString& details() const { return m_details; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    QString m_code;
    std::optional<QString> m_message;
    QString m_details;
    std::string m_what;
};

inline constexpr const char* kUnknownError = "Unknown error";

} // namespace vireo
