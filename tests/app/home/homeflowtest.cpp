// The newcomer's road in a real window against the local fake provider: the welcome block, the
// wizard (Xtream form and M3U address), the import with its banner, the filled rows with their
// artwork, the category pages and the item menus of the rows, the playlist picker and the side
// panel.
#include "core/registry/servicelocator.h"
#include "screens/home/homestateimpl.h"
#include "tests/app/startedapptest.h"
#include "ui/l10n/applocalizations.h"

#include <QPointer>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace vireo {
namespace {

using namespace std::chrono_literals;

class HomeFlow : public test::StartedAppTest {
protected:
    void SetUp() override {
        StartedAppTest::SetUp();
        startFakes({60, 40, 24, 3}).xtream.setBrokenArtwork({QStringLiteral("movie-2")});
    }

    // A press beside the card (above it) dismisses the card dialog.
    void closeCard(const QString& content) {
        settle();
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(20, 20));
        ASSERT_TRUE(test::waitUntil([&] { return !find(content); })) << content.toStdString() << " stays";
    }
    void type(const QString& name, const QString& text) { ASSERT_NO_FATAL_FAILURE(fill(name + "Input", text)); }
    void rightClick(QQuickItem* item) { ASSERT_NO_FATAL_FAILURE(click(item, Qt::RightButton)); }
    QQuickItem* findIn(QQuickItem* outer, const QString& name) { return find(name, outer); }
    HomeStateImpl* home() { return dynamic_cast<HomeStateImpl*>(serviceLocator().get<HomeState>().get()); }
    int rowCount() {
        QQuickItem* rows = find("homeRows");
        return rows ? rows->property("count").toInt() : 0;
    }
    test::FakeXtreamServer& server() { return fakes->xtream; }
};

TEST_F(HomeFlow, NewcomerAddsPlaylistsInTheWizardAndSwitchesThemInThePlaylistPicker) {
    ASSERT_TRUE(open());

    // First start: the welcome block, nothing else.
    if (!waitFor("welcomeBlock")) {
        shoot("no-welcome");
        QStringList seen;
        for (const char* name : {"homeShell", "section_home", "welcomeBlock", "homeRows", "appPage"})
            for (QObject* o : test::findAll(window, name)) {
                auto* item = qobject_cast<QQuickItem*>(o);
                seen << QStringLiteral("%1 visible=%2 opacity=%3 size=%4x%5").arg(name).arg(item && item->isVisible())
                            .arg(item ? item->opacity() : -1).arg(item ? item->width() : -1).arg(item ? item->height() : -1);
            }
        seen << QStringLiteral("known=%1 playlists=%2 qmlKnown=%3").arg(home()->playlistsKnown()).arg(home()->playlists().size())
                    .arg(home()->property("playlistsKnown").toBool());
        FAIL() << "no welcome block: " << seen.join("; ").toStdString() << warnings.warnings().join("\n").toStdString();
    }
    EXPECT_FALSE(find("homeRows"));
    shoot("welcome");

    // The wizard, Xtream form.
    click("welcomeAddPlaylist");
    if (!waitFor("playlistSourceChooser")) {
        shoot("no-wizard");
        FAIL() << "no wizard: " << test::findAll(window, "playlistSourceChooser").size() << " "
               << test::findAll(window, "cardDialog").size() << " " << warnings.warnings().join("\n").toStdString();
    }
    shoot("wizard-chooser");
    click("chooseXtream");
    ASSERT_TRUE(waitFor("providerCredentialsForm"));
    type("playlistName", "Fake TV");
    type("host", "127.0.0.1");
    type("port", QString::number(server().port()));
    type("username", server().user());
    type("password", server().password());
    shoot("wizard-xtream-form");
    click("wizardAction");
    ASSERT_TRUE(waitFor("playlistLoadPage")) << "the account check did not pass";
    shoot("wizard-load-page");
    click("wizardAction");
    ASSERT_TRUE(test::waitUntil([&] { return !find("addPlaylistWizard"); }, 20s)) << "the wizard did not close";
    ASSERT_TRUE(test::waitUntil([&] { return home()->currentPlaylist().has_value(); }));
    const QString first = home()->currentPlaylistId();
    EXPECT_EQ(home()->currentPlaylistName(), "Fake TV");

    // The import runs under the banner, then the rows fill.
    ASSERT_TRUE(waitFor("refreshBanner", 10s)) << "no refresh banner during the import";
    shoot("importing");
    ASSERT_TRUE(test::waitUntil([&] { return !home()->movies().recent.isEmpty() && !home()->series().recent.isEmpty(); }, 90s));
    ASSERT_TRUE(test::waitUntil([&] { return !find("refreshBanner"); }, 60s));
    ASSERT_TRUE(test::waitUntil([&] { return rowCount() >= 2; }));
    ASSERT_TRUE(waitFor("vodTile"));
    // Artwork arrives over HTTP; the broken picture of movie 2 leaves its title showing.
    ASSERT_TRUE(test::waitUntil([&] {
        const auto pictures = test::findAll(window, "remoteImagePicture");
        return std::count_if(pictures.begin(), pictures.end(),
                             [](QObject* o) { return o->property("status").toInt() == 1; }) >= 4;
    }));
    shoot("home-rows");

    ASSERT_NO_FATAL_FAILURE(openSection("movies"));
    ASSERT_TRUE(waitFor("homeRow_category"));
    ASSERT_TRUE(waitFor("categoryTile"));
    shoot("movies");

    // A category row's "See all" opens the category's page with its movies.
    QQuickItem* categoryRow = waitFor("homeRow_category");
    const QString categoryName = categoryRow->property("title").toString();
    QQuickItem* seeAll = findIn(categoryRow, "seeAll");
    ASSERT_TRUE(seeAll);
    ASSERT_NO_FATAL_FAILURE(reveal(categoryRow));
    test::click(window, seeAll);
    ASSERT_TRUE(waitFor("categoryVodPage")) << "See all opened no category page";
    EXPECT_EQ(waitFor("categoryVodTitle")->property("text").toString(), categoryName);
    ASSERT_TRUE(waitFor("categoryVodTile0")) << "the category page shows none of its movies";
    shoot("category-page-see-all");
    closeCard("categoryVodPage");

    // A category tile opens the page of its category too.
    QQuickItem* tile = waitFor("categoryTile");
    const QString tileName = tile->property("title").toString();
    ASSERT_NO_FATAL_FAILURE(reveal(tile));
    test::click(window, tile);
    ASSERT_TRUE(waitFor("categoryVodPage")) << "a category tile opened no category page";
    EXPECT_EQ(waitFor("categoryVodTitle")->property("text").toString(), tileName);
    ASSERT_TRUE(waitFor("categoryVodTile0"));
    closeCard("categoryVodPage");

    ASSERT_NO_FATAL_FAILURE(openSection("series"));
    ASSERT_TRUE(waitFor("homeRow_category"));
    shoot("series");
    ASSERT_NO_FATAL_FAILURE(openSection("home"));

    // A poster's secondary button opens its menu at the pointer and opens nothing else; its
    // entry makes the item a favourite.
    QQuickItem* poster = waitFor("vodTile");
    ASSERT_TRUE(poster);
    ASSERT_NO_FATAL_FAILURE(reveal(poster));
    ASSERT_NO_FATAL_FAILURE(rightClick(poster));
    QQuickItem* entry = waitFor("contextMenuItem0");
    ASSERT_TRUE(entry) << "no menu on a poster's secondary button";
    EXPECT_EQ(entry->property("text").toString(), AppLocalizations::of().addToMyList());
    EXPECT_FALSE(find("vodDetailsPage")) << "the secondary button counted as a click";
    shoot("home-poster-menu");
    click("contextMenuItem0");
    ASSERT_TRUE(test::waitUntil([&] { return !find("contextMenuItem0"); }));
    ASSERT_TRUE(test::waitUntil([&] { return !home()->movies().favourites.isEmpty() || !home()->series().favourites.isEmpty(); }))
        << "the entry stored no favourite";

    // The favourite's poster in the new "My list" row: its "more" button shows while the pointer
    // is over it and opens the menu, which reads the stored favourite.
    QQuickItem* myList = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        myList = nullptr;
        for (QObject* o : test::findAll(window, "homeRow_vod"))
            if (auto* row = qobject_cast<QQuickItem*>(o);
                row && isShown(row) && row->property("title").toString() == AppLocalizations::of().myList())
                myList = row;
        return myList != nullptr;
    }));
    poster = findIn(myList, "vodTile");
    ASSERT_TRUE(poster);
    ASSERT_NO_FATAL_FAILURE(reveal(poster));
    QTest::mouseMove(window, centre(poster));
    QQuickItem* more = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (more = findIn(poster, "vodTileMore")) != nullptr; })) << "no more button on hover";
    shoot("home-poster-hover");
    test::click(window, more);
    entry = waitFor("contextMenuItem0");
    ASSERT_TRUE(entry) << "the more button opened no menu";
    EXPECT_FALSE(find("vodDetailsPage")) << "the more button counted as a click on the poster";
    EXPECT_EQ(entry->property("text").toString(), AppLocalizations::of().removeFromMyList());
    // A press beside the menu (on the empty middle of the top bar) closes it.
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(window->width() * 3 / 5, 40));
    ASSERT_TRUE(test::waitUntil([&] { return !find("contextMenuItem0"); }));

    // A channel card's secondary button opens the channel's menu card, not the live-TV section.
    QQuickItem* card = waitFor("channelCard");
    ASSERT_TRUE(card);
    ASSERT_NO_FATAL_FAILURE(reveal(card));
    ASSERT_NO_FATAL_FAILURE(rightClick(card));
    if (!waitFor("channelMenuCard")) {
        shoot("no-channel-menu");
        FAIL() << "no menu on a channel card's secondary button at " << centre(card).x() << "," << centre(card).y();
    }
    EXPECT_TRUE(waitFor("channelMenuEntry_hide"));
    EXPECT_EQ(home()->section(), HomeScreenEnum::home) << "the secondary button played the channel";
    shoot("home-channel-menu");
    closeCard("channelMenuCard");

    // A second playlist through the picker's add tile and the M3U address form.
    click("currentPlaylistBadge");
    ASSERT_TRUE(waitFor("playlistPicker"));
    click("pickerAddTile");
    click("chooseM3u");
    ASSERT_TRUE(waitFor("m3uUrlForm"));
    type("playlistName", "");
    type("serverUrl", QStringLiteral("http://127.0.0.1:%1/get.php?username=%2&password=%3&type=m3u_plus")
                          .arg(server().port())
                          .arg(server().user(), server().password()));
    shoot("wizard-m3u-form");
    click("wizardAction");
    ASSERT_TRUE(waitFor("playlistLoadPage"));
    click("loadSeries");
    click("wizardAction");
    ASSERT_TRUE(test::waitUntil([&] { return !find("addPlaylistWizard"); }, 20s));
    ASSERT_TRUE(test::waitUntil([&] { return home()->playlists().size() == 2; }));
    EXPECT_EQ(home()->playlists().last().name, "127.0.0.1") << "a blank name becomes the host";

    // The picker shows both; choosing the other one switches the home.
    click("currentPlaylistBadge");
    ASSERT_TRUE(waitFor("pickerTile_1"));
    shoot("PlaylistPicker");
    const QString other = home()->playlists()[home()->playlists()[0].id == first ? 1 : 0].id;
    click(home()->playlists()[0].id == other ? "pickerTile_0" : "pickerTile_1");
    ASSERT_TRUE(test::waitUntil([&] { return home()->currentPlaylistId() == other; }));
    ASSERT_TRUE(test::waitUntil([&] { return !find("playlistPicker"); }));

    // The side panel opens on the settings menu, which lists both playlists.
    click("settingsButton");
    ASSERT_TRUE(waitFor("settingsPage"));
    ASSERT_TRUE(waitFor("playlistRow1"));
    shoot("side-panel");
    // Its entries act: the wizard opens from it, and its close button closes the panel.
    click("addPlaylistRow");
    ASSERT_TRUE(waitFor("playlistSourceChooser"));
    click("wizardClose");
    ASSERT_TRUE(test::waitUntil([&] { return !find("addPlaylistWizard"); }));
    click("settingsButton");
    click("settingsClose");
    ASSERT_TRUE(test::waitUntil([&] { return !find("settingsPage"); }));
}

} // namespace
} // namespace vireo
