/*
 * Builds the user agent text from a PlatformInfo, reading the version and the release in
 * concurrent runs and the platform name on the calling thread. Failures travel as Result values
 * from the single parts, turn into exceptions inside buildUserAgent and become a Result again in
 * loadUserAgent. Each run holds its own copy of the shared pointer, so the information outlives
 * the call that started it.
 */
#include "sources/useragent/useragent.h"

#include <QException>
#include <QtConcurrent/QtConcurrentRun>

namespace vireo {

namespace {

template <typename T>
T valueOrThrow(const Result<T>& result) {
    if (result.isFailure()) throw result.error();
    return result.value();
}

} // namespace

QFuture<Result<QString>> appVersion(std::shared_ptr<const PlatformInfo> info) {
    return QtConcurrent::run([info] { return runCatchingSync([&] { return info->applicationVersion(); }); });
}

QFuture<Result<QString>> appVersionText(std::shared_ptr<const PlatformInfo> info) {
    return appVersion(std::move(info));
}

Result<QString> platformName(const PlatformInfo& info) {
    return runCatchingSync([&] { return info.platformName(); });
}

QFuture<Result<QString>> osReleaseId(std::shared_ptr<const PlatformInfo> info) {
    return QtConcurrent::run(
        [info] { return runCatchingSync([&] { return info->releaseId().value_or(QString()); }); });
}

QFuture<QString> buildUserAgent(std::shared_ptr<const PlatformInfo> info) {
    return QtConcurrent::run([info] {
        // The parts are awaited one after another, so a failed version ends the run before the
        // release is read.
        const QString version = valueOrThrow(appVersion(info).result());
        const QString platform = valueOrThrow(platformName(*info));
        const QString release = valueOrThrow(osReleaseId(info).result());
        // Version 2.1 on Linux without a release gives "Vireo/2.1 Linux/", the slash staying at
        // the end.
        return QStringLiteral("Vireo/") + version + QLatin1Char(' ') + platform + QLatin1Char('/') + release;
    });
}

QFuture<Result<QString>> loadUserAgent(std::shared_ptr<const PlatformInfo> info) {
    return QtConcurrent::run([info] {
        return runCatchingSync([&] {
            try {
                return buildUserAgent(info).result();
            } catch (const QUnhandledException& wrapped) {
                // The future wraps what the run threw; hand the original on.
                if (wrapped.exception()) std::rethrow_exception(wrapped.exception());
                throw;
            }
        });
    });
}

std::shared_ptr<const PlatformInfo> systemPlatformInfo() {
    // Built on the first call, and only once even when several threads arrive together.
    static const auto info = std::make_shared<const SystemPlatformInfo>();
    return info;
}

} // namespace vireo
