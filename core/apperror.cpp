/*
 * Reduces whatever was thrown to one AppError, choosing the message by the type caught. A null
 * message becomes the unknown-error text in the constructor, while an empty but non-null one is
 * kept.
 */
#include "core/apperror.h"

#include "core/redact.h"

#include <QException>

namespace vireo {

// Built from m_message, which is declared before m_what and so already set; the parameter may have
// been moved from by then.
AppError::AppError(QString message, std::optional<QString> stackTrace)
    : m_message(message.isNull() ? QString::fromLatin1(kUnknownError) : std::move(message)),
      m_stackTrace(std::move(stackTrace)), m_what(m_message.toStdString()) {}

QString AppError::toString() const { return QStringLiteral("Message = ") + redactSecrets(m_message); }

PlatformCallError::PlatformCallError(QString code, std::optional<QString> message, QString details)
    : m_code(std::move(code)), m_message(std::move(message)), m_details(std::move(details)),
      m_what(m_message.value_or(QString()).toStdString()) {}

AppError AppError::from(std::exception_ptr error, std::optional<QString> stackTrace) {
    // Rethrowing a null pointer is undefined, so it is answered first.
    if (!error) return AppError(QString::fromLatin1(kUnknownError), std::move(stackTrace));
    try {
        // The handler for std::exception must stay below those for the types derived from it, or
        // it would catch them first.
        std::rethrow_exception(error);
    } catch (const AppError& e) {
        return AppError(e.message(), std::move(stackTrace));
    } catch (const QUnhandledException& e) {
        // Qt's thread pool wraps what a task threw; the message is that of the original value.
        if (e.exception()) return from(e.exception(), std::move(stackTrace));
        // The null string makes the constructor put in the unknown-error text.
        return AppError(QString(), std::move(stackTrace));
    } catch (const StoreError& e) {
        return AppError(QString::fromUtf8(e.what()), std::move(stackTrace));
    } catch (const PlatformCallError& e) {
        return AppError(e.message().value_or(QString()), std::move(stackTrace));
    } catch (const std::exception& e) {
        return AppError(QString::fromUtf8(e.what()), std::move(stackTrace));
    } catch (const QString& text) {
        return AppError(text, std::move(stackTrace));
    } catch (const char* text) {
        return AppError(QString::fromUtf8(text), std::move(stackTrace));
    } catch (...) {
        return AppError(QString(), std::move(stackTrace));
    }
}

} // namespace vireo
