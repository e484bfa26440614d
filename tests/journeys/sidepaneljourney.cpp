// The side panel: every page of the settings menu is opened and left by its own back button and
// by Escape, one page at a time, back to the menu, which Escape then closes. On the way the
// pages' dialogs, card and menu open and close by the keys too: the input dialog takes the typing
// at once and submits on Enter, Escape closes the value picker, the seek menu, the colour card
// and the error dialog and leaves the page under them. In German and in Turkish.
#include "tests/journeys/journey.h"

#include <gtest/gtest.h>

namespace vireo::test {
namespace {

using namespace std::chrono_literals;

class SidePanel : public Journey {
protected:
    // The page shown on top of the panel's navigator.
    QString topPage() {
        QQuickItem* navigator = find(QStringLiteral("settingsNavigator"));
        auto* page = navigator ? navigator->property("currentItem").value<QQuickItem*>() : nullptr;
        return page ? page->objectName() : QString();
    }
    bool onTop(const QString& page) { return waitUntil([&] { return settled() && topPage() == page; }); }

    // From the page on top, a row of it (scrolled into view) opens the next page.
    void openFrom(const QString& row, const QString& page) {
        QQuickItem* item = waitFor(row);
        ASSERT_TRUE(item) << "no " << row.toStdString();
        ASSERT_NO_FATAL_FAILURE(reveal(item));
        ASSERT_NO_FATAL_FAILURE(click(item));
        ASSERT_TRUE(onTop(page)) << row.toStdString() << " did not open " << page.toStdString() << ", on top: "
                                 << topPage().toStdString();
    }
    // Back one page, by the back button or by Escape.
    void back(bool byEscape, const QString& below) {
        if (byEscape)
            ASSERT_NO_FATAL_FAILURE(pressKey(Qt::Key_Escape));
        else
            ASSERT_NO_FATAL_FAILURE(click("backButton"));
        ASSERT_TRUE(onTop(below)) << (byEscape ? "Escape" : "the back button") << " did not go back to "
                                  << below.toStdString() << ", on top: " << topPage().toStdString();
        ASSERT_TRUE(find(QStringLiteral("settingsNavigator"))) << "the panel closed";
    }
    // A page of the menu, shot once, left by its back button and then by Escape.
    void visit(const QString& row, const QString& page, const QString& shot) {
        ASSERT_NO_FATAL_FAILURE(openFrom(row, page));
        ASSERT_NO_FATAL_FAILURE(shoot(shot));
        ASSERT_NO_FATAL_FAILURE(back(false, QStringLiteral("settingsPage")));
        ASSERT_NO_FATAL_FAILURE(openFrom(row, page));
        ASSERT_NO_FATAL_FAILURE(back(true, QStringLiteral("settingsPage")));
    }
    // Escape closes what lies over the page on top and leaves the page.
    void escapeCloses(const QString& shown, const QString& page) {
        ASSERT_TRUE(waitFor(shown)) << shown.toStdString() << " does not show";
        ASSERT_NO_FATAL_FAILURE(settle());
        ASSERT_NO_FATAL_FAILURE(pressKey(Qt::Key_Escape));
        ASSERT_TRUE(waitGone(shown)) << "Escape leaves " << shown.toStdString() << " open";
        ASSERT_TRUE(onTop(page)) << "Escape went past " << shown.toStdString();
    }

    void walk(const QString& language) {
        speak(language);
        ASSERT_TRUE(open());
        ASSERT_NO_FATAL_FAILURE(addXtreamPlaylist());

        ASSERT_NO_FATAL_FAILURE(click("settingsButton"));
        ASSERT_TRUE(onTop(QStringLiteral("settingsPage")));
        ASSERT_NO_FATAL_FAILURE(shoot("menu"));

        ASSERT_NO_FATAL_FAILURE(visit(QStringLiteral("accountRow"), QStringLiteral("myAccountPage"), QStringLiteral("account")));

        // The playlist's editor and, from it, its visibility pages, back one page at a time.
        ASSERT_NO_FATAL_FAILURE(visit(QStringLiteral("playlistRow0"), QStringLiteral("playlistEditorPage"), QStringLiteral("playlist-editor")));
        ASSERT_NO_FATAL_FAILURE(openFrom(QStringLiteral("playlistRow0"), QStringLiteral("playlistEditorPage")));
        ASSERT_NO_FATAL_FAILURE(openFrom(QStringLiteral("categoriesRow0"), QStringLiteral("categoryVisibilityPage")));
        ASSERT_NO_FATAL_FAILURE(shoot("category-visibility"));
        ASSERT_NO_FATAL_FAILURE(back(false, QStringLiteral("playlistEditorPage")));
        ASSERT_NO_FATAL_FAILURE(openFrom(QStringLiteral("hiddenRow0"), QStringLiteral("contentVisibilityPage")));
        ASSERT_NO_FATAL_FAILURE(shoot("hidden-items"));
        ASSERT_NO_FATAL_FAILURE(back(true, QStringLiteral("playlistEditorPage")));
        ASSERT_NO_FATAL_FAILURE(openFrom(QStringLiteral("categoriesRow1"), QStringLiteral("categoryVisibilityPage")));
        ASSERT_NO_FATAL_FAILURE(back(true, QStringLiteral("playlistEditorPage")));
        ASSERT_NO_FATAL_FAILURE(back(true, QStringLiteral("settingsPage")));

        // The provider's guide source: its name through the input dialog, typed at once and
        // submitted by Enter; the interval picker, which Escape closes.
        ASSERT_NO_FATAL_FAILURE(visit(QStringLiteral("sourceRow0"), QStringLiteral("epgSourcePage"), QStringLiteral("guide-source")));
        ASSERT_NO_FATAL_FAILURE(openFrom(QStringLiteral("sourceRow0"), QStringLiteral("epgSourcePage")));
        ASSERT_NO_FATAL_FAILURE(click("sourceNameRow"));
        QQuickItem* field = waitFor("inputField");
        ASSERT_TRUE(field) << "the name row opened no input dialog";
        ASSERT_TRUE(waitUntil([&] { return field->hasActiveFocus(); })) << "the input dialog's field is not focused";
        ASSERT_NO_FATAL_FAILURE(shoot("name-dialog"));
        ASSERT_NO_FATAL_FAILURE(pressKey(Qt::Key_A, Qt::ControlModifier));
        ASSERT_NO_FATAL_FAILURE(typeText(QStringLiteral("Rehber")));
        ASSERT_NO_FATAL_FAILURE(pressKey(Qt::Key_Return));
        ASSERT_TRUE(waitGone("inputDialog")) << "Enter did not submit";
        ASSERT_TRUE(waitUntil([&] { return find("epgSourceTitle") && find("epgSourceTitle")->property("text").toString() == QStringLiteral("Rehber"); }))
            << "the submitted name is not stored";
        ASSERT_NO_FATAL_FAILURE(click("sourceIntervalRow"));
        ASSERT_NO_FATAL_FAILURE(shoot("interval-picker"));
        ASSERT_NO_FATAL_FAILURE(escapeCloses(QStringLiteral("valuePicker"), QStringLiteral("epgSourcePage")));
        ASSERT_NO_FATAL_FAILURE(back(true, QStringLiteral("settingsPage")));

        ASSERT_NO_FATAL_FAILURE(visit(QStringLiteral("addSourceRow"), QStringLiteral("addEpgSourcePage"), QStringLiteral("add-source")));
        ASSERT_NO_FATAL_FAILURE(visit(QStringLiteral("historyRow"), QStringLiteral("historyPage"), QStringLiteral("history")));

        // The player settings: the seek menu and the colour card close by Escape.
        ASSERT_NO_FATAL_FAILURE(visit(QStringLiteral("playerSettingsRow"), QStringLiteral("playerSettingsPage"), QStringLiteral("player-settings")));
        ASSERT_NO_FATAL_FAILURE(openFrom(QStringLiteral("playerSettingsRow"), QStringLiteral("playerSettingsPage")));
        ASSERT_NO_FATAL_FAILURE(click("fastForwardRow"));
        ASSERT_NO_FATAL_FAILURE(shoot("seek-menu"));
        ASSERT_NO_FATAL_FAILURE(escapeCloses(QStringLiteral("seekChoice10"), QStringLiteral("playerSettingsPage")));
        ASSERT_NO_FATAL_FAILURE(click("subtitlesBackgroundRow"));
        ASSERT_NO_FATAL_FAILURE(shoot("colour-card"));
        ASSERT_NO_FATAL_FAILURE(escapeCloses(QStringLiteral("colorPicker"), QStringLiteral("playerSettingsPage")));
        ASSERT_NO_FATAL_FAILURE(back(false, QStringLiteral("settingsPage")));

        // A build without the legal pages' address says so in an error dialog that Escape closes.
        ASSERT_NO_FATAL_FAILURE(click("termsRow"));
        ASSERT_NO_FATAL_FAILURE(shoot("legal-pages-missing"));
        ASSERT_NO_FATAL_FAILURE(escapeCloses(QStringLiteral("alertText"), QStringLiteral("settingsPage")));

        ASSERT_NO_FATAL_FAILURE(visit(QStringLiteral("creditsRow"), QStringLiteral("creditsPage"), QStringLiteral("credits")));

        // On the menu, Escape closes the panel.
        ASSERT_NO_FATAL_FAILURE(pressKey(Qt::Key_Escape));
        ASSERT_TRUE(waitGone("settingsNavigator")) << "Escape on the menu leaves the panel open";
        ASSERT_TRUE(waitFor("homeShell"));
        ASSERT_NO_FATAL_FAILURE(shoot("closed"));
        EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join(u'\n').toStdString();
    }
};

TEST_F(SidePanel, EveryPageOpensAndGoesBackByItsButtonAndByEscapeInGerman) { walk(QStringLiteral("de")); }

TEST_F(SidePanel, EveryPageOpensAndGoesBackByItsButtonAndByEscapeInTurkish) { walk(QStringLiteral("tr")); }

} // namespace
} // namespace vireo::test
