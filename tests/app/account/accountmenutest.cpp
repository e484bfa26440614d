// The account page as the started application opens it: the settings button, the settings menu's
// account row, the page in the side panel and its sign-in card. This build has no cloud
// settings, so the sign-in screen says so and sends nothing.
#include "app/qmlsetup.h"
#include "app/registry/registerservices.h"
#include "app/startup/startupgate.h"
#include "app/window/quickwindowmanager.h"
#include "core/paths.h"
#include "core/registry/servicelocator.h"
#include "tests/app/startedapptest.h"
#include "tests/testsupport.h"
#include "tests/viewsupport.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace vireo {
namespace {

using namespace std::chrono_literals;

class AccountPageInTheApp : public test::StartedAppTest {
protected:
    void SetUp() override {
        StartedAppTest::SetUp();
        QDir().mkpath(VIREO_SCREENSHOT_DIR);
    }

    // Shown: visible up to the window and not faded out.
    QQuickItem* find(const QString& name) {
        for (QObject* o : test::findAll(window, name)) {
            auto* item = qobject_cast<QQuickItem*>(o);
            bool shown = item != nullptr;
            for (QQuickItem* i = item; i && shown; i = i->parentItem()) shown = i->isVisible() && i->opacity() > 0.01;
            if (shown) return item;
        }
        return nullptr;
    }
    QQuickItem* waitFor(const QString& name) {
        QQuickItem* item = nullptr;
        test::waitUntil([&] { return (item = find(name)) != nullptr; }, 20s);
        return item;
    }
    // No navigator in a transition, no popup fading in or out.
    bool settled() {
        for (const char* name : {"appNavigator", "settingsNavigator"})
            for (QObject* o : test::findAll(window, name))
                if (o->property("busy").toBool()) return false;
        for (const char* name : {"cardDialog", "sidePanel"})
            for (QObject* o : test::findAll(window, name))
                if (o->property("visible").toBool() && !o->property("opened").toBool()) return false;
        return true;
    }
    void click(const QString& name) {
        ASSERT_TRUE(test::waitUntil([&] { return settled(); }, 20s));
        QQuickItem* item = waitFor(name);
        ASSERT_TRUE(item) << "no " << name.toStdString();
        test::click(window, item);
    }
    void shoot(const QString& name) {
        ASSERT_TRUE(test::waitUntil([&] { return settled(); }, 20s));
        QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
        window->update();
        swapped.wait(2000);
        EXPECT_TRUE(test::saveScreenshot(window, QStringLiteral(VIREO_SCREENSHOT_DIR "/%1.png").arg(name)));
    }

    test::QmlWarningCapture warnings;
    test::LogCapture log;
};

TEST_F(AccountPageInTheApp, AccountPageOpensFromTheSettingsMenuAndItsSignInSaysTheBuildHasNoCloud) {
    ASSERT_TRUE(open());
    ASSERT_TRUE(test::waitUntil([&] { return window->isExposed(); }));
    ASSERT_TRUE(waitFor("homeShell"));

    click("settingsButton");
    ASSERT_TRUE(waitFor("settingsPage"));
    click("accountRow");
    QQuickItem* page = waitFor("myAccountPage");
    ASSERT_TRUE(page) << "the account row did not open the account page";
    // In the side panel, not on the application's navigator.
    QQuickItem* panel = nullptr;
    for (QQuickItem* i = page; i && !panel; i = i->parentItem())
        if (i->objectName() == QLatin1String("settingsNavigator")) panel = i;
    EXPECT_TRUE(panel) << "the account page is not in the side panel";
    ASSERT_TRUE(waitFor("signedOutView"));
    shoot("AccountPage-side-panel");

    click("signInButton");
    QQuickItem* invitation = waitFor("invitation");
    ASSERT_TRUE(invitation);
    EXPECT_EQ(invitation->property("text").toString(), QStringLiteral("Cloud sign-in is not configured in this build"));
    for (const char* name : {"appleButton", "googleButton", "submitButton"})
        EXPECT_FALSE(waitFor(QString::fromLatin1(name))->isEnabled()) << name;
    shoot("SignIn-card-not-configured");

    // Presses on the disabled buttons reach nothing: no busy card, no error dialog. The card shows
    // the screen's top; its end is scrolled to.
    click("appleButton");
    QQuickItem* scroll = waitFor("signInScroll");
    ASSERT_TRUE(scroll);
    auto* flick = scroll->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(flick);
    flick->setProperty("contentY", std::max(0.0, flick->property("contentHeight").toReal() - flick->height()));
    click("submitButton");
    ASSERT_TRUE(find("signInScreen")) << "the card closed";
    QCoreApplication::processEvents(); // a disabled button takes no press: nothing starts, now or later
    EXPECT_FALSE(find("busyCard"));
    EXPECT_FALSE(find("alertText"));

    const QStringList ours = warnings.warnings().filter(QRegularExpression("^(?!.*StartupGate\\.qml)"));
    EXPECT_TRUE(ours.isEmpty()) << ours.join("\n").toStdString();
}

} // namespace
} // namespace vireo
