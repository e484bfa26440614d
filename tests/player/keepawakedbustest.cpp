// The freedesktop screen-saver inhibit against a screen saver on a private session bus.
#include "player/view/screensaverinhibitor.h"
#include "tests/testsupport.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QProcess>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace vireo;
using namespace vireo::test;

namespace {
// The screen saver's side: hands out cookies and records what it was asked.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    // The tests compare this log word for word, so the text built in the two slots is part of what
    // they check.
    QStringList calls;
    QList<uint> active;

public slots:
    uint Inhibit(const QString& application, const QString& reason) {
        calls.append(QStringLiteral("Inhibit ") + application + QStringLiteral(": ") + reason);
        // The counter goes up before it is stored, so the first cookie is 41 and the next ones are
        // 42 and 43, the numbers the test expects.
        active.append(++m_next);
        return m_next;
    }
    void UnInhibit(uint cookie) {
        calls.append(QStringLiteral("UnInhibit %1").arg(cookie));
        active.removeAll(cookie);
    }

private:
    uint m_next = 40;
};

class PlayerViewScreenSaver : public ::testing::Test {
protected:
    void SetUp() override {
        // The daemon stays in the foreground so that QProcess keeps hold of it, and it prints its
        // address on standard output, where the first line is read below.
        daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                     QStringLiteral("--print-address=1")});
        if (!daemon.waitForStarted(5000)) GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_TRUE(waitUntil([&] { return daemon.canReadLine(); }));
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        // The local variable is only a handle. QtDBus keeps the connection open under its name
        // until TearDown disconnects it.
        auto service = QDBusConnection::connectToBus(address, QStringLiteral("screensaver"));
        ASSERT_TRUE(service.isConnected()) << service.lastError().message().toStdString();
        ASSERT_TRUE(service.registerService(QString::fromLatin1(ScreenSaverInhibitor::kService)));
        ASSERT_TRUE(service.registerObject(QString::fromLatin1(ScreenSaverInhibitor::kPath), &screenSaver,
                                           QDBusConnection::ExportAllSlots));
    }
    void TearDown() override {
        // QtDBus hands back an existing connection when a name is used again, whatever the
        // address. Both names must be dropped here, or the next test would get a connection to
        // this test's killed daemon.
        QDBusConnection::disconnectFromBus(QStringLiteral("screensaver"));
        QDBusConnection::disconnectFromBus(QStringLiteral("player"));
        daemon.kill();
        daemon.waitForFinished();
    }
    // A name of its own gives the inhibitor a second connection, so its calls pass through the
    // daemon as they would between two programs.
    QDBusConnection playerBus() { return QDBusConnection::connectToBus(address, QStringLiteral("player")); }

    QProcess daemon;
    QString address;
    FakeScreenSaver screenSaver;
};
} // namespace

TEST_F(PlayerViewScreenSaver, InhibitsWhilePlayingAndGivesTheCookieBack) {
    {
        ScreenSaverInhibitor inhibitor(playerBus());
        QSignalSpy answered(&inhibitor, &ScreenSaverInhibitor::answered);
        inhibitor.inhibit();
        ASSERT_TRUE(waitUntil([&] { return answered.count() == 1; }));
        EXPECT_EQ(inhibitor.cookie(), 41u);
        EXPECT_EQ(screenSaver.calls, QStringList{"Inhibit Vireo: Playing a video"});

        inhibitor.release();
        ASSERT_TRUE(waitUntil([&] { return screenSaver.active.isEmpty(); }));
        EXPECT_EQ(screenSaver.calls.last(), "UnInhibit 41");

        // Released before the answer came: the cookie is given back as soon as it arrives.
        inhibitor.inhibit();
        // No event loop runs between the two calls, so the answer with cookie 42 cannot have been
        // handled yet.
        inhibitor.release();
        ASSERT_TRUE(waitUntil([&] { return answered.count() == 2; }));
        EXPECT_EQ(inhibitor.cookie(), std::nullopt);
        // By now the log holds two pairs of Inhibit and UnInhibit, for cookies 41 and 42.
        ASSERT_TRUE(waitUntil([&] { return screenSaver.calls.size() == 4; }));
        EXPECT_EQ(screenSaver.calls.last(), "UnInhibit 42");

        // Waiting for the third answer makes sure that cookie 43 is held when the scope ends.
        inhibitor.inhibit();
        ASSERT_TRUE(waitUntil([&] { return answered.count() == 3; }));
    }
    // Destroyed while holding the screen saver off.
    ASSERT_TRUE(waitUntil([&] { return screenSaver.active.isEmpty(); }));
    EXPECT_EQ(screenSaver.calls.last(), "UnInhibit 43");
}

TEST_F(PlayerViewScreenSaver, WithoutAScreenSaverNothingHappens) {
    // The name is already connected, so this returns the connection from SetUp. Dropping the
    // service leaves the bus running with nobody to answer the call.
    QDBusConnection::connectToBus(address, QStringLiteral("screensaver")).unregisterService(
        QString::fromLatin1(ScreenSaverInhibitor::kService));
    ScreenSaverInhibitor inhibitor(playerBus());
    QSignalSpy answered(&inhibitor, &ScreenSaverInhibitor::answered);
    LogCapture log;
    inhibitor.inhibit();
    ASSERT_TRUE(waitUntil([&] { return answered.count() == 1; }));
    EXPECT_EQ(inhibitor.cookie(), std::nullopt);
    EXPECT_TRUE(log.contains("The screen saver cannot be held off"));
    inhibitor.release();

    // A name that was never connected gives a disconnected QDBusConnection, so neither call has a
    // bus to go to.
    ScreenSaverInhibitor noBus(QDBusConnection(QStringLiteral("no such bus")));
    noBus.inhibit();
    noBus.release();
    EXPECT_EQ(noBus.cookie(), std::nullopt);
}

#include "keepawakedbustest.moc"
