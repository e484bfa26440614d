#pragma once

#include "core/platform/urllauncher.h"
#include "core/result.h"

#include <QList>
#include <QRegularExpression>
#include <QTest>
#include <QString>
#include <QUrl>
#include <nlohmann/json.hpp>

namespace vireo::test {

// The authentication emulator that the AuthEmulator fixture started: http://127.0.0.1:port,
// or an empty address (the test then fails) when it is not running.
QUrl authEmulator();
inline constexpr const char* kEmulatorApiKey = "fake-api-key";
inline constexpr const char* kEmulatorProject = "demo-vireo";

// Administrative calls of the emulator (they block the test until answered).
// A new e-mail and password user; answers its uid.
QString createEmulatorUser(const QString& email, const QString& password);
void setEmulatorClaims(const QString& uid, const nlohmann::json& claims);
void clearEmulatorAccounts();
// An unsigned identity token of an outside provider, which the emulator accepts.
QString fakeProviderIdToken(const QString& subject, const QString& email);

// A browser that only records the addresses it was asked to open.
class RecordingBrowser : public UrlLauncher {
public:
    bool openExternal(const QUrl& url) override {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};

// Result of a future, awaited with a generous time-out.
template <typename T>
Result<T> awaitResult(QFuture<Result<T>> future);

} // namespace vireo::test

#include "tests/testsupport.h"
#include <gtest/gtest.h>

namespace vireo::test {
template <typename T>
Result<T> awaitResult(QFuture<Result<T>> future) {
    if (!waitFor(future, std::chrono::seconds(60))) return Failure<T>(AppError(QStringLiteral("timed out")));
    return future.result();
}
} // namespace vireo::test
