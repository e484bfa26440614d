// Updates: a release server that offers a newer version; the chip opens the update dialog, "Update
// Now" downloads the installer with its progress on the chip, which ends as "Ready to install"
// and opens the installer through the process runner (a recorder here). Without a release
// repository in the build there is no chip at all.
#include "app/root/approot.h"
#include "app/updater/processrunner.h"
#include "core/log.h"
#include "core/paths.h"
#include "sources/useragent/platforminfo.h"
#include "tests/journeys/journey.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <gtest/gtest.h>

namespace vireo::test {
namespace {

using namespace std::chrono_literals;

// Takes the place of the system's runner: records what the application would start.
class RecordingRunner : public ProcessRunner {
public:
    bool startDetached(const QString& program, const QStringList& arguments) override {
        QMutexLocker lock(&m_mutex);
        m_calls.append(program + QLatin1Char('|') + arguments.join(QLatin1Char(' ')));
        return true;
    }
    QStringList calls() const {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

private:
    mutable QMutex m_mutex;
    QStringList m_calls;
};

class Updates : public Journey {
protected:
    void SetUp() override {
        Journey::SetUp();
        setAppProcessRunner(runner);
    }
    void TearDown() override {
        Journey::TearDown();
        setAppProcessRunner(nullptr);
    }

    QString chipLabel() {
        QQuickItem* label = find("updateChipLabel");
        return label ? label->property("text").toString() : QString();
    }

    std::shared_ptr<RecordingRunner> runner = std::make_shared<RecordingRunner>();
};

// One major version above the running one.
QString newerVersion() {
    const QString running = SystemPlatformInfo::compiledVersion();
    return QString::number(running.section(QLatin1Char('.'), 0, 0).toInt() + 1) + QStringLiteral(".0.0");
}

TEST_F(Updates, TheChipOpensTheDialogAndTheDownloadShowsItsProgressThenTheInstallerOpens) {
    const QString version = newerVersion();
    const QByteArray installer(400'000, 'i');
    fakes->releases.setLatestRelease(
        FakeReleaseServer::releaseJson(QStringLiteral("v") + version, QStringLiteral("Schnellerer Programmführer"), installer));
    fakes->releases.setInstaller(version, installer);
    fakes->releases.holdInstallerAfter(installer.size() / 4);

    ASSERT_TRUE(open());
    ASSERT_TRUE(waitFor("welcomeBlock"));
    ASSERT_TRUE(waitFor("updateChip")) << "a newer release shows no chip";
    EXPECT_EQ(chipLabel(), QStringLiteral("Update available"));
    ASSERT_NO_FATAL_FAILURE(shoot("chip"));

    ASSERT_NO_FATAL_FAILURE(click("updateChip"));
    ASSERT_TRUE(waitFor("updateNow")) << "the chip opened no update dialog";
    EXPECT_EQ(find("updateNewVersion")->property("text").toString(), QStringLiteral("New Version: ") + version);
    ASSERT_NO_FATAL_FAILURE(shoot("dialog"));

    ASSERT_NO_FATAL_FAILURE(click("updateNow"));
    ASSERT_TRUE(waitGone("updateNow")) << "the dialog stays open";
    QQuickItem* ring = waitFor("updateProgress");
    ASSERT_TRUE(ring) << "the chip shows no progress while downloading";
    EXPECT_EQ(chipLabel(), QStringLiteral("Downloading..."));
    ASSERT_TRUE(waitUntil([&] { return ring->property("value").toDouble() > 0.2; })) << "the progress stays at " << ring->property("value").toDouble();
    EXPECT_LT(ring->property("value").toDouble(), 0.3);
    ASSERT_NO_FATAL_FAILURE(shoot("downloading"));
    EXPECT_TRUE(runner->calls().isEmpty()) << "the installer was opened before its download completed";

    fakes->releases.releaseInstaller();
    ASSERT_TRUE(waitUntil([&] { return chipLabel() == QStringLiteral("Ready to install"); }, 20s)) << chipLabel().toStdString();
    const QString path = QFileInfo(appDataFilePath(QStringLiteral("Update.exe"))).absoluteFilePath();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(file.readAll(), installer);
    // Opened as soon as it is complete, with no arguments.
    ASSERT_TRUE(waitUntil([&] { return runner->calls().size() == 1; }));
    EXPECT_EQ(runner->calls().constFirst(), path + QLatin1Char('|'));
    ASSERT_NO_FATAL_FAILURE(shoot("ready-to-install"));

    // "Ready to install" opens it again; the application stays.
    ASSERT_NO_FATAL_FAILURE(click("updateChip"));
    ASSERT_TRUE(waitUntil([&] { return runner->calls().size() == 2; })) << "the chip did not open the installer";
    EXPECT_EQ(chipLabel(), QStringLiteral("Ready to install"));
    EXPECT_TRUE(find("homeShell"));
}

TEST_F(Updates, WithoutAReleaseRepositoryThereIsNoChip) {
    BuildSettings settings = fakes->settings();
    settings.releaseApiHost.clear();
    settings.releaseWebHost.clear();
    settings.releaseOrganisation.clear();
    BuildSettings::overrideForProcess(settings);
    LogCapture log;

    ASSERT_TRUE(open());
    ASSERT_TRUE(waitFor("welcomeBlock"));
    // The updater has looked at the build once the running version is known.
    ASSERT_TRUE(waitUntil([] { return AppRoot::appInstance() && AppRoot::appInstance()->updater()->status() != UpdateStatus::Idle; }));
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_FALSE(find("updateChip")) << "a build without releases shows a chip: " << chipLabel().toStdString();
    EXPECT_TRUE(fakes->releases.requestedPaths().isEmpty());
    ASSERT_NO_FATAL_FAILURE(shoot("no-chip"));
    int said = 0;
    for (const LogLine& line : log.lines(LogLevel::Info)) said += line.text.contains(QStringLiteral("Updates are off"));
    EXPECT_EQ(said, 1);
    for (const LogLine& line : log.lines(LogLevel::Error)) ADD_FAILURE() << "ERROR " << line.text.toStdString();
}

} // namespace
} // namespace vireo::test
