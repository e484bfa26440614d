/*
 * Checks how the user agent text is put together from an application version, a platform name and
 * an optional release id, and what a caller gets when one of them cannot be read. FakePlatform
 * supplies or refuses each part, load() runs loadUserAgent on it and waits, and the tests compare
 * the text or the error. SystemPlatformInfo then goes through the same call with a temporary
 * os-release file, and its parser is tried on bare text.
 */
#include "sources/useragent/useragent.h"
#include "tests/testsupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vireo;

namespace {

// An empty version or name makes its getter throw, while an empty release is a valid answer; only
// releaseFails makes releaseId() throw. The version starts empty, so a test has to set it before
// it can expect a text.
struct FakePlatform : PlatformInfo {
    std::optional<QString> version;
    std::optional<QString> name = QStringLiteral("Windows");
    std::optional<QString> release;
    bool releaseFails = false;

    QString applicationVersion() const override {
        if (!version) throw AppError(QStringLiteral("no version"));
        return *version;
    }
    QString platformName() const override {
        if (!name) throw AppError(QStringLiteral("no platform"));
        return *name;
    }
    std::optional<QString> releaseId() const override {
        if (releaseFails) throw AppError(QStringLiteral("no device info"));
        return release;
    }
};

Result<QString> load(std::shared_ptr<FakePlatform> p) {
    auto future = loadUserAgent(p);
    // ASSERT_ macros return without a value, so a function returning a Result has to use EXPECT_.
    // After a timeout the failure is recorded and result() still blocks until the future finishes.
    EXPECT_TRUE(test::waitFor(future));
    return future.result();
}

} // namespace

TEST(UserAgent, JoinsVersionPlatformAndRelease) {
    struct Case {
        std::optional<QString> release;
        const char* expected;
    } cases[] = {
        {QStringLiteral("2009"), "Vireo/2.4.1 Windows/2009"},
        {std::nullopt, "Vireo/2.4.1 Windows/"}, // no ReleaseId value: ends with the slash
    };
    for (const auto& c : cases) {
        auto p = std::make_shared<FakePlatform>();
        p->version = QStringLiteral("2.4.1");
        p->release = c.release;
        auto result = load(p);
        ASSERT_TRUE(result.isSuccess());
        EXPECT_EQ(result.value(), QString::fromUtf8(c.expected));
    }
}

TEST(UserAgent, AFailingPartFailsTheWholeTextAndIsLogged) {
    test::LogCapture log;
    // Each pass breaks one part: 0 the version, 1 the name, 2 the release. The same number picks
    // the expected message below.
    for (int failing = 0; failing < 3; ++failing) {
        auto p = std::make_shared<FakePlatform>();
        p->version = QStringLiteral("2.4.1");
        if (failing == 0) p->version.reset();
        if (failing == 1) p->name.reset();
        if (failing == 2) p->releaseFails = true;
        auto result = load(p);
        ASSERT_TRUE(result.isFailure()) << failing;
        const char* expected[] = {"no version", "no platform", "no device info"};
        EXPECT_EQ(result.error().message(), QString::fromUtf8(expected[failing]));
        EXPECT_EQ(result.getOrElse([] { return QString::fromUtf8(kDesktopFallbackUserAgent); }),
                  QStringLiteral("Vireo/desktop"));
    }
    // Logged where it failed and once more by loadUserAgent.
    int versionLines = 0;
    // The capture spans all three passes, so the text filter keeps only the lines of pass 0.
    for (const auto& line : log.lines(LogLevel::Error))
        if (line.text.contains(QStringLiteral("no version"))) ++versionLines;
    EXPECT_EQ(versionLines, 2);
}

TEST(UserAgent, SystemPlatformReadsOsRelease) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("os-release"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nID=debian\n");
    // Closing flushes the buffered text to disk before the file is read back by path.
    file.close();

    auto info = std::make_shared<SystemPlatformInfo>(QStringLiteral("1.0.0"), path);
    auto future = loadUserAgent(info);
    ASSERT_TRUE(test::waitFor(future));
    ASSERT_TRUE(future.result().isSuccess());
#ifdef Q_OS_LINUX
    // The quotes around 12 are dropped, and the NAME and ID lines leave no trace in the text.
    EXPECT_EQ(future.result().value(), QStringLiteral("Vireo/1.0.0 Linux/12"));

    // An unreadable file fails; the caller then uses the fallback.
    auto missing = std::make_shared<SystemPlatformInfo>(QStringLiteral("1.0.0"), dir.filePath("none"));
    auto failed = loadUserAgent(missing);
    ASSERT_TRUE(test::waitFor(failed));
    EXPECT_TRUE(failed.result().isFailure());
#endif
    // An empty version is a failure, not "Vireo/ ...".
    auto noVersion = std::make_shared<SystemPlatformInfo>(QString(), path);
    auto v = appVersion(noVersion);
    ASSERT_TRUE(test::waitFor(v));
    EXPECT_TRUE(v.result().isFailure());
}

TEST(UserAgent, OsReleaseVersionId) {
    // ID comes first here, so a search for just "ID=" would give x instead of 22.04.
    EXPECT_EQ(osReleaseVersionId(QStringLiteral("ID=x\nVERSION_ID=22.04\n")), QStringLiteral("22.04"));
    EXPECT_EQ(osReleaseVersionId(QStringLiteral("VERSION_ID='3'")), QStringLiteral("3"));
    EXPECT_EQ(osReleaseVersionId(QStringLiteral("ID=arch\n")), std::nullopt);
}
