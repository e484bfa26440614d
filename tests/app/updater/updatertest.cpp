/*
 * Runs the updater against a local release server, from the version check through download and
 * verification to the launch of the installer. The fixture owns the server, the network manager, a
 * temporary folder and a runner that records launches, and hands them to each updater it makes. A
 * test first sets what the server answers, then creates an updater, checks with a running version
 * and waits for the status to change. The order matters because the updater asks the server as
 * soon as it knows the running version.
 */
#include "app/updater/updater.h"
#include "tests/fakes/releaseserver/fakereleaseserver.h"
#include "tests/testsupport.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vireo;
using vireo::test::FakeReleaseServer;

namespace {

// Stands in for the start of a program: nothing is run, the call is noted and the chosen result
// returned. The call is noted before the result is given, so a launch that fails is counted too.
struct RecordingRunner : ProcessRunner {
    QList<QPair<QString, QStringList>> calls;
    bool ok = true;
    bool startDetached(const QString& program, const QStringList& arguments) override {
        calls.append({program, arguments});
        return ok;
    }
};

class UpdaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The server has to run before an updater is made, since its base address goes into the
        // source. Port 0 means it did not start, and a fatal failure here keeps the test body from
        // running.
        ASSERT_NE(server.start(), 0);
        runner = std::make_shared<RecordingRunner>();
    }

    // With false the source stays at its default, which is the unconfigured case. Tests may change
    // the server or the runner afterwards, since the updater works with the same objects.
    std::unique_ptr<Updater> makeUpdater(bool configured = true) {
        Updater::Deps setup;
        if (configured) setup.source = {server.baseUrl(), server.baseUrl(), server.organisation()};
        // A plain pointer: the fixture keeps the network manager, and the updaters are locals of
        // the test body, so they are gone before it is.
        setup.network = &network;
        setup.runner = runner;
        setup.installerPath = installerPath();
        // No pause before the launch, so tests need not wait for one.
        setup.launchDelay = std::chrono::milliseconds(0);
        return std::make_unique<Updater>(std::move(setup));
    }

    // The temporary folder starts empty and no test creates the "Vireo" folder in it, so the
    // updater has to make it before it writes the file.
    QString installerPath() const { return dir.filePath(QStringLiteral("Vireo/Update.exe")); }

    // Starts the check with the running version and waits until it has an answer.
    static void checkWith(Updater& updater, const QString& version) {
        // Setting the version starts the check. The wait below ends at the first status other than
        // Checking, so it relies on that status being set before this call returns. A timeout
        // leaves this helper but not the calling test, whose own expectations then fail.
        updater.setCurrentVersion(version);
        ASSERT_TRUE(test::waitUntil([&] { return updater.status() != UpdateStatus::Checking; }));
    }

    FakeReleaseServer server;
    QNetworkAccessManager network;
    QTemporaryDir dir;
    std::shared_ptr<RecordingRunner> runner;
};

} // namespace

TEST_F(UpdaterTest, ANewerTagIsOfferedWithItsChangelog) {
    // No changelog is given, which is what separates Available from AvailableWithChangelog further
    // down.
    server.setLatestRelease(FakeReleaseServer::releaseJson(QStringLiteral("v2.5.0"), std::nullopt));
    auto updater = makeUpdater();
    checkWith(*updater, QStringLiteral("2.4.1"));
    EXPECT_EQ(updater->status(), UpdateStatus::Available);
    EXPECT_EQ(updater->latestVersion(), QStringLiteral("2.5.0"));
    EXPECT_EQ(updater->chipLabel(), QStringLiteral("Update available"));
    EXPECT_EQ(updater->chipTooltip(), QStringLiteral("Update to version 2.5.0"));
    EXPECT_EQ(updater->dialogNewVersion(), QStringLiteral("New Version: 2.5.0"));
    // Finding an update takes one request; the installer is not fetched until the user asks for
    // it.
    EXPECT_EQ(server.requestedPaths(), QStringList{QStringLiteral("/repos/vireo-test/mobile/releases/latest")});

    // The spy has to exist before the press, as it records just the signals sent after its
    // creation.
    QSignalSpy dialog(updater.get(), &Updater::updateDialogRequested);
    updater->pressChip();
    EXPECT_EQ(dialog.count(), 1);
    updater->dismiss(); // "Later"
    EXPECT_EQ(updater->status(), UpdateStatus::Dismissed);
    EXPECT_FALSE(updater->chipVisible());

    server.setLatestRelease(FakeReleaseServer::releaseJson(QStringLiteral("v2.5.0"), QStringLiteral("New guide")));
    // A second updater starts afresh; the first one is already dismissed.
    auto withNotes = makeUpdater();
    checkWith(*withNotes, QStringLiteral("2.4.1"));
    EXPECT_EQ(withNotes->status(), UpdateStatus::AvailableWithChangelog);
    EXPECT_EQ(withNotes->changelog(), QStringLiteral("New guide"));
}

TEST_F(UpdaterTest, NoTagOrNoNewerVersionMeansNoUpdate) {
    // No tag, the same version and an older one. The notes are present each time, so a changelog
    // alone must not lead to an offer.
    struct Case {
        std::optional<QString> tag;
        const char* current;
    } cases[] = {{std::nullopt, "2.4.1"}, {QStringLiteral("v2.4.1"), "2.4.1"}, {QStringLiteral("v2.4.0"), "2.4.1"}};
    for (const auto& c : cases) {
        server.setLatestRelease(FakeReleaseServer::releaseJson(c.tag, QStringLiteral("notes")));
        auto updater = makeUpdater();
        checkWith(*updater, QString::fromUtf8(c.current));
        EXPECT_EQ(updater->status(), UpdateStatus::UpToDate);
        EXPECT_FALSE(updater->chipVisible());
    }
}

TEST_F(UpdaterTest, AnHttpErrorOrAStrangeVersionEndsInTheErrorChipAndPressingRetries) {
    // The status code has to reach the error text, while the chip keeps its general wording.
    server.setLatestStatus(500);
    auto updater = makeUpdater();
    checkWith(*updater, QStringLiteral("2.4.1"));
    EXPECT_EQ(updater->status(), UpdateStatus::Error);
    EXPECT_EQ(updater->chipLabel(), QStringLiteral("Error. Try Again."));
    EXPECT_TRUE(updater->errorText().contains(QStringLiteral("500")));

    // The request succeeds this time, but the tag is not a plain version, so the answer is refused
    // and ends in the same chip as the failed request.
    server.setLatestRelease(FakeReleaseServer::releaseJson(QStringLiteral("v2.5.0;calc.exe"), std::nullopt));
    // In the error state a press checks again. The running version is not set again, so the
    // updater must have kept it.
    updater->pressChip();
    ASSERT_TRUE(test::waitUntil([&] { return updater->status() != UpdateStatus::Checking; }));
    EXPECT_EQ(updater->status(), UpdateStatus::Error);
    // One request for the first check and one for the retry: a press asks the server anew.
    EXPECT_EQ(server.requestedPaths().size(), 2);

    server.setLatestRelease(FakeReleaseServer::releaseJson(QStringLiteral("v2.5.0"), std::nullopt));
    updater->pressChip();
    ASSERT_TRUE(test::waitUntil([&] { return updater->status() != UpdateStatus::Checking; }));
    EXPECT_EQ(updater->status(), UpdateStatus::Available);
}

TEST_F(UpdaterTest, WithoutAReleaseSourceThereIsNoChipNothingIsCalledAndItIsSaidOnce) {
    // Has to be in place before the updater is made, or a line logged while it starts would be
    // missed.
    test::LogCapture log;
    auto updater = makeUpdater(false);
    updater->setCurrentVersion(QStringLiteral("2.4.1"));
    EXPECT_EQ(updater->status(), UpdateStatus::NotConfigured);
    EXPECT_FALSE(updater->chipVisible());
    // Neither a press nor a direct check may reach the server without a source.
    updater->pressChip();
    updater->check();
    EXPECT_TRUE(server.requestedPaths().isEmpty());
    EXPECT_TRUE(log.lines(LogLevel::Error).isEmpty());
    EXPECT_TRUE(log.lines(LogLevel::Warning).isEmpty());
    // Three calls could each have reported it, but the notice appears once, and as information
    // since a build without updates is not a fault.
    ASSERT_EQ(log.lines(LogLevel::Info).size(), 1);
    EXPECT_TRUE(log.lines(LogLevel::Info)[0].text.contains(QStringLiteral("Updates are off in this build")));
}

TEST_F(UpdaterTest, TheVerifiedInstallerIsDownloadedAndOpened) {
    const QByteArray installer(300000, 'x');
    // The release is described from the same bytes the server hands out below, so the stated
    // details and the download agree.
    server.setLatestRelease(FakeReleaseServer::releaseJson(QStringLiteral("v2.5.0"), std::nullopt, installer));
    server.setInstaller(QStringLiteral("2.5.0"), installer);
    auto updater = makeUpdater();
    checkWith(*updater, QStringLiteral("2.4.1"));
    ASSERT_EQ(updater->status(), UpdateStatus::Available);

    QList<double> progress;
    // The number of steps depends on how the 300000 bytes arrive, so just the last value is
    // checked, which has to be the full 1.0.
    QObject::connect(updater.get(), &Updater::progressChanged, [&] { progress.append(updater->progress()); });
    updater->startDownload();
    // Read before any events are handled, so startDownload has to change the status itself and not
    // when the first bytes come in.
    EXPECT_EQ(updater->status(), UpdateStatus::Downloading);
    EXPECT_EQ(updater->chipLabel(), QStringLiteral("Downloading..."));
    ASSERT_TRUE(test::waitUntil([&] { return updater->status() != UpdateStatus::Downloading; }));
    ASSERT_EQ(updater->status(), UpdateStatus::ReadyToInstall) << updater->errorText().toStdString();
    EXPECT_EQ(server.requestedPaths().last(), QStringLiteral("/vireo-test/mobile/releases/download/v2.5.0/vireo_installer.exe"));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_DOUBLE_EQ(progress.last(), 1.0);

    QFile file(installerPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), installer);

    // Opened as soon as it is complete, as a program with no arguments.
    ASSERT_EQ(runner->calls.size(), 1);
    EXPECT_EQ(runner->calls[0].first, QFileInfo(installerPath()).absoluteFilePath());
    EXPECT_TRUE(runner->calls[0].second.isEmpty());

    // "Ready to install" opens it again; the launch completes and the updater stays.
    EXPECT_EQ(updater->chipLabel(), QStringLiteral("Ready to install"));
    // The launch is asynchronous; its future has to finish before the second call can be counted.
    auto launched = updater->launchInstaller();
    EXPECT_TRUE(test::waitFor(launched));
    EXPECT_EQ(runner->calls.size(), 2);
    EXPECT_EQ(updater->status(), UpdateStatus::ReadyToInstall);
}

TEST_F(UpdaterTest, AnInstallerThatDoesNotMatchTheReleaseIsRefused) {
    // 18 bytes, as is "the fake installer", so in that case the size fits and the content has to
    // give it away. The other two are 8 and 27 bytes long.
    const QByteArray stated("the real installer");
    struct Case {
        const char* name;
        QByteArray served;
    } cases[] = {
        {"other bytes of the same size", QByteArray("the fake installer")},
        {"shorter", QByteArray("the real")},
        {"longer", QByteArray("the real installer and more")},
    };
    for (const auto& c : cases) {
        server.setLatestRelease(FakeReleaseServer::releaseJson(QStringLiteral("v2.5.0"), std::nullopt, stated));
        server.setInstaller(QStringLiteral("2.5.0"), c.served);
        auto updater = makeUpdater();
        checkWith(*updater, QStringLiteral("2.4.1"));
        updater->startDownload();
        ASSERT_TRUE(test::waitUntil([&] { return updater->status() != UpdateStatus::Downloading; })) << c.name;
        EXPECT_EQ(updater->status(), UpdateStatus::Error) << c.name;
        // Nothing may remain under the final name, where a later launch would find it. The rounds
        // share this path, so a file left by one would also fail the next.
        EXPECT_FALSE(QFile::exists(installerPath())) << c.name;
        EXPECT_TRUE(runner->calls.isEmpty()) << c.name;
    }
}

TEST_F(UpdaterTest, ADownloadFailureOrAnUnsafeRedirectEndsInTheErrorChip) {
    server.setLatestRelease(FakeReleaseServer::releaseJson(QStringLiteral("v2.5.0"), std::nullopt));
    // The order counts: the redirect stays set on the server, so the round without an installer
    // has to come first.
    for (int redirect = 0; redirect < 2; ++redirect) {
        // No installer on the server: 404; then a redirect to plain http on another host.
        if (redirect) server.setInstallerRedirect(QUrl(QStringLiteral("http://192.0.2.1/vireo_installer.exe")));
        auto updater = makeUpdater();
        checkWith(*updater, QStringLiteral("2.4.1"));
        updater->startDownload();
        ASSERT_TRUE(test::waitUntil([&] { return updater->status() != UpdateStatus::Downloading; }));
        EXPECT_EQ(updater->status(), UpdateStatus::Error);
        EXPECT_EQ(updater->chipTooltip(), QStringLiteral("There was an issue with the update. Please try again."));
        EXPECT_FALSE(QFile::exists(installerPath()));
        // Both rounds show the same chip, so the error text is what proves the cause. "Refused
        // redirect" means the new address was turned down by rule, not that a connection to it
        // failed.
        EXPECT_TRUE(updater->errorText().contains(redirect ? QStringLiteral("Refused redirect") : QStringLiteral("404")))
            << updater->errorText().toStdString();
    }
}

TEST_F(UpdaterTest, AFailedLaunchShowsTheErrorChip) {
    const QByteArray installer("abc");
    server.setLatestRelease(FakeReleaseServer::releaseJson(QStringLiteral("v2.5.0"), std::nullopt, installer));
    server.setInstaller(QStringLiteral("2.5.0"), installer);
    // Download and verification succeed here; the start of the program alone fails.
    runner->ok = false;
    auto updater = makeUpdater();
    checkWith(*updater, QStringLiteral("2.4.1"));
    updater->startDownload();
    ASSERT_TRUE(test::waitUntil([&] { return updater->status() != UpdateStatus::Downloading; }));
    // One attempt, with no automatic second try. The error state replaces ReadyToInstall.
    EXPECT_EQ(runner->calls.size(), 1);
    EXPECT_EQ(updater->status(), UpdateStatus::Error);
}
