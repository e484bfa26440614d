// Signed in, against the authentication emulator and the fake sync server: the welcome block's
// "Sign in" opens the sign-in screen on a card over home (Escape closes it); signing in there
// closes the card, and the welcome block offers sign-in no more. A provider the build cannot
// sign in with is refused in the interface language.
#include "tests/cloud/cloudtestsupport.h"
#include "tests/fakes/sync/fakesyncserver.h"
#include "tests/journeys/journey.h"

#include <gtest/gtest.h>

namespace vireo::test {
namespace {

using namespace std::chrono_literals;

class SignedIn : public Journey {
protected:
    void SetUp() override {
        Journey::SetUp();
        const QUrl emulator = authEmulator();
        ASSERT_TRUE(emulator.isValid()) << "the authentication emulator is not running";
        clearEmulatorAccounts();
        ASSERT_NE(sync.start(), 0);
        sync.setDocument(nlohmann::ordered_json::object());
        BuildSettings build = fakes->settings();
        build.cloud.apiKey = QString::fromLatin1(kEmulatorApiKey);
        build.cloud.projectId = QString::fromLatin1(kEmulatorProject);
        build.cloudAuthHost = emulator.authority();
        build.syncHost = sync.baseUrl().toString();
        BuildSettings::overrideForProcess(build);
    }

    // The item lies on the card dialog, over the home frame.
    bool onCard(QQuickItem* item) {
        for (QQuickItem* i = item; i; i = i->parentItem())
            if (i->objectName() == QLatin1String("card")) return true;
        return false;
    }

    FakeSyncServer sync;
};

TEST_F(SignedIn, TheWelcomeBlocksSignInOpensTheCardOverHomeAndHidesOnceSignedIn) {
    const QString email = QStringLiteral("ada@example.com");
    const QString password = QStringLiteral("s3cret-pass");
    ASSERT_FALSE(createEmulatorUser(email, password).isEmpty());
    speak(QStringLiteral("de"));
    ASSERT_TRUE(open());

    // Signed out, the welcome block offers sign-in beside the wizard.
    ASSERT_TRUE(waitFor("welcomeBlock"));
    ASSERT_TRUE(waitFor("welcomeSignIn")) << "signed out, no sign-in offer";
    ASSERT_NO_FATAL_FAILURE(shoot("signed-out"));

    // "Sign in" opens the sign-in screen on a card over home, not in the side panel.
    ASSERT_NO_FATAL_FAILURE(click("welcomeSignIn"));
    QQuickItem* screen = waitFor("signInScreen");
    ASSERT_TRUE(screen) << "the offer opened no sign-in screen";
    EXPECT_TRUE(onCard(screen)) << "the sign-in screen is not on a card";
    EXPECT_FALSE(find("settingsNavigator")) << "the side panel opened";
    EXPECT_TRUE(find("homeShell")) << "home is not under the card";
    ASSERT_NO_FATAL_FAILURE(shoot("sign-in-card"));
    ASSERT_NO_FATAL_FAILURE(pressKey(Qt::Key_Escape));
    ASSERT_TRUE(waitGone("signInScreen")) << "Escape leaves the card open";
    ASSERT_TRUE(find("welcomeSignIn"));

    // Signed in on the card, the card closes and the offer goes. On the way, Google, which this
    // build has no client for, says so in German, and Escape leaves the card open.
    ASSERT_NO_FATAL_FAILURE(click("welcomeSignIn"));
    ASSERT_TRUE(waitFor("signInScreen"));
    ASSERT_NO_FATAL_FAILURE(click("googleButton"));
    QQuickItem* alert = waitFor("alertText");
    ASSERT_TRUE(alert) << "the Google button showed no failure";
    EXPECT_EQ(alert->property("text").toString(),
              QStringLiteral("Message: Die Google-Anmeldung ist in dieser Version nicht eingerichtet"));
    ASSERT_NO_FATAL_FAILURE(shoot("google-not-configured"));
    ASSERT_NO_FATAL_FAILURE(pressKey(Qt::Key_Escape));
    ASSERT_TRUE(waitGone("alertText")) << "Escape leaves the failure open";
    ASSERT_TRUE(waitFor("signInScreen")) << "Escape went past the failure and closed the card";
    ASSERT_TRUE(waitGone("busyCard")) << "the screen stays busy after the failure";
    ASSERT_NO_FATAL_FAILURE(fill("emailField", email));
    ASSERT_NO_FATAL_FAILURE(fill("passwordField", password));
    // The button lies below the card's fold.
    ASSERT_NO_FATAL_FAILURE(reveal(find("submitButton")));
    ASSERT_NO_FATAL_FAILURE(shoot("sign-in-filled"));
    ASSERT_NO_FATAL_FAILURE(click("submitButton"));
    ASSERT_TRUE(waitGone("signInScreen", 30s)) << "the sign-in did not close the card";
    EXPECT_FALSE(find("alertText")) << "the sign-in failed";
    ASSERT_TRUE(waitGone("welcomeSignIn")) << "signed in, the welcome block still offers sign-in";
    EXPECT_TRUE(find("welcomeAddPlaylist")) << "the welcome block lost its wizard button";
    ASSERT_NO_FATAL_FAILURE(shoot("signed-in"));

    // The settings menu names the account.
    ASSERT_NO_FATAL_FAILURE(click("settingsButton"));
    ASSERT_TRUE(waitUntil([&] { return find("accountValue") && find("accountValue")->property("text").toString() == email; }))
        << "the menu does not show the signed-in account";
    ASSERT_NO_FATAL_FAILURE(shoot("menu-signed-in"));
    // A failed sign-in is logged, as every one is; nothing else is an error.
    EXPECT_EQ(errorLines(), QStringList{QStringLiteral("App: Message = Google sign-in is not configured in this build")})
        << errorLines().join(u'\n').toStdString();
}

} // namespace
} // namespace vireo::test
