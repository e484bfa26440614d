// The wizard's errors: "Next" on an empty Xtream form, with a wrong password, and on an M3U address
// without a password each shows the error dialog with its message; corrected, the same form goes
// on to the load page. In German and in Turkish, entered through the playlist picker.
#include "tests/journeys/journey.h"
#include "ui/l10n/applocalizations.h"

#include <gtest/gtest.h>

namespace vireo::test {
namespace {

using namespace std::chrono_literals;

class WizardErrors : public Journey {
protected:
    // "Next" of the shown form: the error dialog reads "Error", "Message: " and a message that
    // the check gives (matched in full); "Ok" closes it and leaves the form as it was.
    void nextFails(const QRegularExpression& message, const QString& step) {
        ASSERT_NO_FATAL_FAILURE(click("wizardAction"));
        QQuickItem* text = waitFor("alertText");
        ASSERT_TRUE(text) << "no error dialog after " << step.toStdString();
        QObject* dialog = text;
        while (dialog && !dialog->inherits("QQuickDialog")) dialog = dialog->parent();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->property("title").toString(), "Error");
        const QString shown = text->property("text").toString();
        ASSERT_TRUE(shown.startsWith("Message: ")) << shown.toStdString();
        EXPECT_TRUE(message.match(shown.mid(9)).hasMatch()) << shown.toStdString();
        ASSERT_NO_FATAL_FAILURE(shoot(step));
        QQuickItem* ok = find("alertAction");
        ASSERT_TRUE(ok);
        EXPECT_EQ(ok->property("text").toString(), "Ok");
        ASSERT_NO_FATAL_FAILURE(click(ok));
        ASSERT_TRUE(waitGone("alertText")) << "Ok leaves the error dialog open";
        EXPECT_FALSE(find("playlistLoadPage")) << step.toStdString() << " went on to the load page";
        QQuickItem* action = find("wizardAction");
        ASSERT_TRUE(action);
        EXPECT_TRUE(action->isEnabled()) << "Next stays dead after " << step.toStdString();
    }

    void walk() {
        ASSERT_TRUE(open());
        // In through the top bar's badge and the picker's add tile, whose label is whole.
        ASSERT_TRUE(waitFor("welcomeBlock"));
        ASSERT_NO_FATAL_FAILURE(click("currentPlaylistBadge"));
        QQuickItem* addLabel = waitFor("pickerTileName");
        ASSERT_TRUE(addLabel) << "the badge opened no playlist picker";
        EXPECT_EQ(addLabel->property("text").toString(), AppLocalizations::of().addPlaylist());
        EXPECT_FALSE(addLabel->property("truncated").toBool()) << "the add tile cuts its label";
        ASSERT_NO_FATAL_FAILURE(shoot("picker"));
        ASSERT_NO_FATAL_FAILURE(click("pickerAddTile"));
        ASSERT_TRUE(waitFor("playlistSourceChooser"));
        ASSERT_NO_FATAL_FAILURE(shoot("chooser"));

        // The Xtream form: nothing typed, then a wrong password, then the right one.
        ASSERT_NO_FATAL_FAILURE(click("chooseXtream"));
        ASSERT_TRUE(waitFor("providerCredentialsForm"));
        ASSERT_NO_FATAL_FAILURE(nextFails(QRegularExpression(".+"), "xtream-empty"));
        ASSERT_NO_FATAL_FAILURE(fillAccountForm("Fake TV", fakes->xtream.port(), fakes->xtream.user(), "wrong"));
        ASSERT_NO_FATAL_FAILURE(nextFails(QRegularExpression("^Server info is null$"), "xtream-wrong-password"));
        EXPECT_EQ(find("hostInput")->property("text").toString(), "127.0.0.1") << "the form was emptied";
        ASSERT_NO_FATAL_FAILURE(fill("passwordInput", fakes->xtream.password()));
        ASSERT_NO_FATAL_FAILURE(click("wizardAction"));
        ASSERT_TRUE(waitFor("playlistLoadPage")) << "the corrected form does not go on";
        ASSERT_NO_FATAL_FAILURE(expectLoadSwitchesOn());
        ASSERT_NO_FATAL_FAILURE(shoot("xtream-load-page"));

        // Back to the chooser, the M3U form: an address without a password, then with it.
        ASSERT_NO_FATAL_FAILURE(click("wizardBack"));
        ASSERT_TRUE(waitFor("providerCredentialsForm"));
        ASSERT_NO_FATAL_FAILURE(click("wizardBack"));
        ASSERT_TRUE(waitFor("playlistSourceChooser"));
        ASSERT_NO_FATAL_FAILURE(click("chooseM3u"));
        ASSERT_TRUE(waitFor("m3uUrlForm"));
        const QString address = QStringLiteral("http://127.0.0.1:%1/get.php?username=%2").arg(fakes->xtream.port()).arg(fakes->xtream.user());
        ASSERT_NO_FATAL_FAILURE(fill("serverUrlInput", address));
        ASSERT_NO_FATAL_FAILURE(nextFails(QRegularExpression("^Password not found in url$"), "m3u-no-password"));
        ASSERT_NO_FATAL_FAILURE(fill("serverUrlInput", address + "&password=" + fakes->xtream.password()));
        ASSERT_NO_FATAL_FAILURE(click("wizardAction"));
        ASSERT_TRUE(waitFor("playlistLoadPage")) << "the corrected address does not go on";
        ASSERT_NO_FATAL_FAILURE(expectLoadSwitchesOn());
        ASSERT_NO_FATAL_FAILURE(shoot("m3u-load-page"));
    }
};

TEST_F(WizardErrors, EachFormShowsItsFailureAndGoesOnOnceCorrectedInGerman) {
    speak("de");
    walk();
}

TEST_F(WizardErrors, EachFormShowsItsFailureAndGoesOnOnceCorrectedInTurkish) {
    speak("tr");
    walk();
}

} // namespace
} // namespace vireo::test
