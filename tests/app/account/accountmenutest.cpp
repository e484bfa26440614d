// The account page as the started application opens it: the settings button, the settings menu's
// account row, the page in the side panel and its sign-in card. This build has no cloud
// settings, so the sign-in screen says so and sends nothing.
#include "tests/app/startedapptest.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace vireo {
namespace {

using namespace std::chrono_literals;

using AccountPageInTheApp = test::StartedAppTest;

TEST_F(AccountPageInTheApp, AccountPageOpensFromTheSettingsMenuAndItsSignInSaysTheBuildHasNoCloud) {
    ASSERT_TRUE(open());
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
    // In the interface language (German, the start's fallback here).
    EXPECT_EQ(invitation->property("text").toString(), QStringLiteral("Die Cloud-Anmeldung ist in dieser Version nicht eingerichtet"));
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
}

} // namespace
} // namespace vireo
