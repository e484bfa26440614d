// The category page, the item menus and the search section in a real window over a playlist
// imported from the fake provider.
#include "core/categories/categoryservice.h"
#include "core/channels/channelservice.h"
#include "core/records/channellistitem.h"
#include "core/vod/vodservice.h"
#include "app/home/homeframe.h"
#include "player/livetv/livetvprovider.h"
#include "player/mpv/mpvplayercontroller.h"
#include "player/prefs/playerpreferences.h"
#include "screens/home/homestateimpl.h"
#include "screens/search/searchviewmodel.h"
#include "tests/fakes/xtream/fakemediafiles.h"
#include "tests/screens/view/screensviewfixture.h"

#include <QAbstractItemModel>
#include <QSignalSpy>

namespace vireo::test {
namespace {

using namespace std::chrono_literals;

// Opens pages and menus, presses and types in them, then asks the services whether the result was
// stored. Each fixture picks its own catalogue size, and the base set-up imports it and shows the
// window before a test body runs. Items are looked up by object name, and loading, storing and
// closing finish later than the call that starts them, so nearly each step waits for its outcome.
// The search fixture swaps the test home page for the application's own, creates a player before
// the root view is installed and adds the home frame afterwards.
class CategoryVodPageView : public ScreensView {
protected:
    // The second number is the count of movies: the test expects 1000 of them in the first movie
    // category's grid.
    XtreamCatalogueSize catalogue() const override { return {4, 1000, 2, 1}; }
};

TEST_F(CategoryVodPageView, ThousandMoviesOpenAtOnceAndScrollToTheEnd) {
    auto categories = serviceLocator().get<CategoryService>();
    auto stored = categories->categories(playlist.id, CategoryType::movies);
    ASSERT_TRUE(waitFor(stored, 20s));
    ASSERT_TRUE(stored.result().isSuccess());
    ASSERT_FALSE(stored.result().value().isEmpty());
    const Category category = stored.result().value().first();

    call("openCategory", {int(category.type), category.id.key(), category.name});
    QQuickItem* grid = item(QStringLiteral("categoryVodGrid"));
    ASSERT_TRUE(grid);
    EXPECT_EQ(item(QStringLiteral("categoryVodTitle"))->property("text").toString(), category.name);
    // The grid item exists before its rows have arrived, so the count is waited for before any
    // tile is looked up.
    ASSERT_TRUE(waitUntil([&] { return grid->property("count").toInt() == 1000; }, 20s));
    ASSERT_TRUE(item(QStringLiteral("categoryVodTile0")));
    EXPECT_FALSE(find(QStringLiteral("categoryVodTile400"))); // far below: not built
    shoot(QStringLiteral("CategoryVodPage"));

    // Tiles are built as they come near the view. Tile 999 can be found only after this jump, and
    // the wait in item() gives the grid time to build it.
    QMetaObject::invokeMethod(grid, "positionViewAtEnd");
    QQuickItem* last = item(QStringLiteral("categoryVodTile999"));
    ASSERT_TRUE(last);
    shoot(QStringLiteral("CategoryVodPage-end"));
}

class ContextMenuView : public ScreensView {
protected:
    XtreamCatalogueSize catalogue() const override { return {6, 4, 0, 1}; }
    Channel firstChannel() {
        // The checks are EXPECT because an ASSERT cannot return from a function with a result.
        // With an empty list, value(0) gives a default channel instead of reading past the end.
        auto list = serviceLocator().get<ChannelService>()->search(1, QStringLiteral("Channel"));
        EXPECT_TRUE(waitFor(list, 20s));
        EXPECT_FALSE(list.result().value().isEmpty());
        return list.result().value().value(0);
    }
    // The favourites, with their user data (search results carry none).
    QList<Channel> favourites() {
        auto list = serviceLocator().get<ChannelService>()->channels(ChannelFilter(SpecialChannelList{Kind::favorites}));
        EXPECT_TRUE(waitFor(list, 20s));
        // A failed query counts as an empty list, so a caller that polls simply tries again on its
        // next pass.
        return list.result().isSuccess() ? list.result().value() : QList<Channel>();
    }
};

TEST_F(ContextMenuView, ChannelCardOffersWhatFitsAndStores) {
    auto channels = serviceLocator().get<ChannelService>();
    // The group is stored before any menu opens, so that the picker has "Evening" to offer later.
    auto group = channels->updateGroup(CreateGroup{ChannelGroup{QStringLiteral("g1"), QStringLiteral("Evening")}});
    ASSERT_TRUE(waitFor(group, 20s));
    const Channel channel = firstChannel();
    // As a search result lists it: under the results' title group, which has no id.
    const ChannelListItem listed{channel, ChannelGroup{QString(), QStringLiteral("Live TV channels")}};

    call("openChannelMenu", {QVariant::fromValue(listed)});
    ASSERT_TRUE(item(QStringLiteral("channelMenuEntry_addToMyList")));
    EXPECT_EQ(item(QStringLiteral("channelMenuTitle"))->property("text").toString(), channel.name);
    // The wait for the first entry has shown that the card is built, so an entry missing now is
    // one that was left out, not one still to come.
    EXPECT_FALSE(find(QStringLiteral("channelMenuEntry_removeFromGroup")));
    EXPECT_TRUE(find(QStringLiteral("channelMenuEntry_hide")));
    shoot(QStringLiteral("ContextMenu-channel"));

    click(window.get(), item(QStringLiteral("channelMenuEntry_addToMyList")));
    ASSERT_TRUE(gone(QStringLiteral("channelMenuCard")));
    // The card closes without waiting for the store, so each pass runs a new query. The id and the
    // flag are both checked: one favourite alone could be another channel.
    ASSERT_TRUE(waitUntil([&] {
        const QList<Channel> f = favourites();
        return f.size() == 1 && f[0].id == channel.id && f[0].favorite && f[0].favorite->isFavorite;
    }, 20s));

    // Add to group, the picker dismissed by a press beside it: nothing is stored and the card closes too.
    call("openChannelMenu", {QVariant::fromValue(listed)});
    click(window.get(), item(QStringLiteral("channelMenuEntry_addToGroup")));
    ASSERT_TRUE(item(QStringLiteral("filterEntry0")));
    // Two cards have to be open at once, the picker's over the channel's. A press sent before both
    // report it could reach the wrong card or one still opening.
    ASSERT_TRUE(waitUntil([&] {
        const QList<QObject*> cards = findAll(window.get(), QStringLiteral("cardDialog"));
        return cards.size() == 2 && std::all_of(cards.begin(), cards.end(), [](QObject* c) { return c->property("opened").toBool(); });
    })) << "the picker's card does not open over the channel's";
    // The point lies in the window's top left corner, away from both cards.
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(8, 8));
    ASSERT_TRUE(gone(QStringLiteral("filterEntry0")));
    EXPECT_TRUE(gone(QStringLiteral("channelMenuCard"))) << "the channel's card stayed open after the picker was dismissed";

    // Add to group: the picker lists the group; pressing it stores the channel there and closes the card.
    call("openChannelMenu", {QVariant::fromValue(ChannelListItem{favourites().value(0), listed.filter})});
    // This item comes from favourites(), so it carries the mark that turns the entry into a
    // removal. The search result used before has no user data and would still offer the addition.
    EXPECT_TRUE(item(QStringLiteral("channelMenuEntry_removeFromMyList")));
    click(window.get(), item(QStringLiteral("channelMenuEntry_addToGroup")));
    QQuickItem* entry = nullptr;
    // The entry is recognised by its text, so its place in the picker does not matter. The first
    // four names are tried on each pass until the list is filled.
    ASSERT_TRUE(waitUntil([&] {
        for (int i = 0; i < 4 && !entry; ++i)
            if (QQuickItem* e = find(QStringLiteral("filterEntry%1").arg(i)); e && e->property("text").toString() == QStringLiteral("Evening"))
                entry = e;
        return entry != nullptr;
    }, 20s));
    shoot(QStringLiteral("ContextMenu-groupPicker"));
    click(window.get(), entry);
    ASSERT_TRUE(gone(QStringLiteral("channelMenuCard")));
    // The filter names the group by its id "g1" alone and leaves the title empty. One channel
    // found there shows that the press reached the store.
    ASSERT_TRUE(waitUntil([&] {
        auto in = channels->channels(ChannelFilter(ChannelGroup{QStringLiteral("g1"), {}}));
        return waitFor(in, 20s) && in.result().isSuccess() && in.result().value().size() == 1;
    }, 20s));
}

TEST_F(ContextMenuView, VodMenuOpensAtThePointerAndTogglesMyList) {
    auto movies = serviceLocator().get<MovieService>();
    auto listed = movies->search(1, QStringLiteral("Movie"));
    ASSERT_TRUE(waitFor(listed, 20s));
    ASSERT_FALSE(listed.result().value().isEmpty());
    const Movie movie = listed.result().value().first();

    // The pointer in the lower right quarter: the menu opens above and to the left of it.
    const QPoint pointer(1000, 600);
    QTest::mouseMove(window.get(), pointer);
    // The menu's host keeps the last pointer position it was told of. Opening the menu before the
    // move has arrived would place it at an older point.
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem* host = findItem(window.get(), QStringLiteral("contextMenu"));
        return host && host->property("pointer").toPointF() == QPointF(pointer);
    }));
    call("openVodMenu", {int(CategoryType::movies), movie.identifier.key()});
    QQuickItem* entry = item(QStringLiteral("contextMenuItem0"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->property("text").toString(), QStringLiteral("Add to my list"));
    // The entry, in its menu, in the pop-up's content item, in the pop-up.
    QQuickItem* card = entry->parentItem()->parentItem()->parentItem();
    // The pop-up may still be finding its size and place. With the pointer at (1000, 600), its
    // right edge has to end between 992 and 1008 and its bottom edge between 592 and 608.
    ASSERT_TRUE(waitUntil([&] {
        const QRectF r = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        return qAbs(r.right() - pointer.x()) <= 8 && qAbs(r.bottom() - pointer.y()) <= 8;
    })) << card->mapRectToScene(QRectF(0, 0, card->width(), card->height())).right();
    shoot(QStringLiteral("ContextMenu-vod"));

    click(window.get(), entry);
    ASSERT_TRUE(gone(QStringLiteral("contextMenuItem0")));
    ASSERT_TRUE(waitUntil([&] {
        auto f = movies->favorites();
        return waitFor(f, 20s) && f.result().isSuccess() && f.result().value().size() == 1;
    }, 20s));

    // The stored item is read again: now it offers the removal.
    call("openVodMenu", {int(CategoryType::movies), movie.identifier.key()});
    // The entry is looked up again on each pass: the pointer from the first opening belongs to a
    // menu that has closed and may no longer exist.
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem* e = find(QStringLiteral("contextMenuItem0"));
        return e && e->property("text").toString() == QStringLiteral("Remove from my list");
    }, 20s));
    // A press beside it closes it and runs nothing.
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(100, 100));
    ASSERT_TRUE(gone(QStringLiteral("contextMenuItem0")));
    // The open menu offered the removal, so a favourite that is still there shows that the press
    // beside it did not run the entry.
    auto f = movies->favorites();
    ASSERT_TRUE(waitFor(f, 20s));
    EXPECT_EQ(f.result().value().size(), 1);
}

// The search section of the application's home frame, with libmpv behind the live-TV section.
class SearchView : public ScreensView {
protected:
    XtreamCatalogueSize catalogue() const override { return {4, 24, 10, 1}; }
    QUrl homePage() const override { return AppRoot::Deps{}.homePage; }
    void SetUp() override {
        // Qt takes the graphics API before the first window is made, and the base set-up makes
        // that window.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL); // the live preview draws with OpenGL
        QString error;
        // The media files are written and handed to the server before the base set-up starts it.
        ASSERT_TRUE(writeFakeMediaFiles(dir.filePath(QStringLiteral("media")), 4, &error)) << error.toStdString();
        server.setMediaDir(dir.filePath(QStringLiteral("media")));
        ScreensView::SetUp();
        // A failed ASSERT in the base leaves just that function. Without this check the code would
        // go on to install the home frame with a player that may be null.
        if (HasFatalFailure()) return;
        installHomeFrame(player, serviceLocator()); // its texts come from the root's localisation
    }
    void prepareRoot(AppRoot::Deps& setup) override {
        prefsStore = std::make_unique<PreferencesStore>(dir.filePath(QStringLiteral("player.ini")));
        prefs = std::make_unique<PlayerPreferences>(*prefsStore);
        MpvEngineOptions options;
        // mpv's "null" audio output plays without a sound device.
        options.extraProperties = {{QStringLiteral("ao"), QStringLiteral("null")}};
        player = std::make_shared<MpvPlayerController>(QStringLiteral("Vireo/test"), *prefs, options);
        // A failure here ends this function alone; the base set-up then sees it and stops before
        // installing the root.
        ASSERT_TRUE(waitUntil([&] { return player->isReady(); }, 20s));
        setup.providers.homeState = serviceLocator().get<HomeState>();
        // The root gets a plain pointer and does not own the preferences, so they have to stay
        // alive until the base tear-down has finished.
        setup.providers.playerPreferences = prefs.get();
        setup.providers.playerController = player;
    }
    // The order matters: playback stops while the window still exists, the window and the services
    // go next, then the player, and last the preferences it was built on. The player is null when
    // set-up failed early.
    void TearDown() override {
        if (player) player->stop();
        ScreensView::TearDown();
        player.reset();
        prefs.reset();
    }

    // The cast reaches the implementation for its section() and gives null for another type. The
    // service locator keeps the ownership, so the pointer is for use within a test.
    HomeStateImpl* homeState() { return dynamic_cast<HomeStateImpl*>(serviceLocator().get<HomeState>().get()); }
    // Types into the window's focused item, a key at a time, as a keyboard would.
    void type(const QString& text) {
        for (const QChar ch : text) {
            // Only ASCII letters have a key code equal to their capital: "k" becomes Key_K, and
            // "K" the same key with Shift. "ı", "É" and "2" go out as Key_unknown, and the field
            // takes them from the event's text.
            const bool letter = ch.unicode() < 128 && ch.isLetter();
            const Qt::Key key = letter ? Qt::Key(ch.toUpper().unicode()) : ch == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Click, window.get(), key, QString(ch), ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
        }
    }
    // Clicks into the field and waits until it has the keyboard focus; selects what it holds.
    QQuickItem* focusField() {
        QQuickItem* field = item(QStringLiteral("searchField"));
        if (!field) return nullptr;
        // The window has to be active before the click, or the field may not get the active focus
        // that typed keys follow.
        window->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        click(window.get(), field);
        EXPECT_TRUE(waitUntil([&] { return field->hasActiveFocus(); }, 20s)) << "the field takes no focus"
            << (window->activeFocusItem() ? window->activeFocusItem()->metaObject()->className() : "none") << " "
            << (window->activeFocusItem() && window->activeFocusItem()->parent() ? window->activeFocusItem()->parent()->objectName().toStdString() : "")
            << (window->activeFocusItem() && window->activeFocusItem()->parent() ? window->activeFocusItem()->parent()->metaObject()->className() : "") << " active " << window->isActive()
            << " at " << field->mapToScene(QPointF(0, 0)).y() << " visible " << field->isVisible() << " " << field->height();
        // With the old text selected, the next type() replaces it: after "istanbul", typing
        // "STRASSE" leaves "STRASSE" and not both words joined.
        QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
        return field;
    }
    // The rows' titles and, per row, the titles of its tiles.
    QStringList rows() {
        QStringList out;
        // A missing list counts as no rows, so rows() gives an empty list while the section is
        // still being built.
        QQuickItem* list = find(QStringLiteral("searchRows"));
        const int n = list ? list->property("count").toInt() : 0;
        for (int i = 0; i < n; ++i) {
            QQuickItem* row = find(QStringLiteral("searchRow%1").arg(i));
            // The marker takes the place of the missing row and ends the list, so a comparison
            // fails and its message says which row was absent.
            if (!row) return out << QStringLiteral("(row %1 not drawn)").arg(i);
            auto* items = row->property("items").value<QAbstractItemModel*>();
            QStringList titles;
            // The titles come from the row's model and not from its tiles, so those scrolled out
            // of sight are included. A row without a model gives its title and nothing after the
            // colon.
            for (int j = 0; items && j < items->rowCount(); ++j) titles << items->index(j, 0).data(Qt::UserRole + 1).toString();
            out << row->property("title").toString() + QStringLiteral(": ") + titles.join(QStringLiteral(", "));
        }
        return out;
    }
    bool rowsAre(const QStringList& expected) {
        return waitUntil([&] { return rows() == expected; }, 20s);
    }
    // The first shown tile of the given name drawn inside the row.
    QQuickItem* tileIn(const QString& rowName, const QString& tileName) {
        QQuickItem* found = nullptr;
        // Tiles in different rows share one name, so a search of the whole window could return a
        // tile of another row. This walk goes depth first through the row's own child items and
        // passes over hidden or zero-width ones.
        const std::function<QQuickItem*(QQuickItem*)> walk = [&](QQuickItem* i) -> QQuickItem* {
            if (i->objectName() == tileName && i->isVisible() && i->width() > 0) return i;
            for (QQuickItem* child : i->childItems())
                if (QQuickItem* f = walk(child)) return f;
            return nullptr;
        };
        // The result of the wait is not used: on a timeout the pointer is still null, and the
        // callers check for that.
        waitUntil([&] {
            QQuickItem* row = find(rowName);
            return row && (found = walk(row)) != nullptr;
        }, 20s);
        return found;
    }
    // The point is in scene coordinates, which the mouse functions take as window positions. A
    // tile of 160 by 90 at (100, 200) gives (180, 245).
    QPoint centre(QQuickItem* i) { return i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint(); }

    // Each member is built from the one before it. Members are destroyed in reverse order, so even
    // without a full tear-down the player goes before its preferences and these before their
    // store.
    std::unique_ptr<PreferencesStore> prefsStore;
    std::unique_ptr<PlayerPreferences> prefs;
    std::shared_ptr<MpvPlayerController> player;
};

TEST_F(SearchView, SearchFindsTitlesInAnyLetterCaseAndOpensWhatWasFound) {
    // The home frame's search button opens the section.
    click(window.get(), item(QStringLiteral("searchButton")));
    // The section is read from the home state, which the button changes, before anything is looked
    // for on the page.
    ASSERT_TRUE(waitUntil([&] { return homeState()->section() == HomeScreenEnum::search; }, 20s));
    QQuickItem* field = focusField();
    ASSERT_TRUE(field);

    // Typed in small letters, found with its capital dotted İ.
    type(QStringLiteral("istanbul"));
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("istanbul"));
    // Each fifth of the 24 movies has this title, starting at 4, which makes five. They are
    // expected in number order, while a plain text order would put 14 before 4. The list has one
    // row, so no channel or show may match.
    ASSERT_TRUE(rowsAre({QStringLiteral("Movies: İstanbul Hatırası 4, İstanbul Hatırası 9, İstanbul Hatırası 14, "
                                        "İstanbul Hatırası 19, İstanbul Hatırası 24")})) << rows().join(QLatin1Char('|')).toStdString();
    // Five hits are far below the limit of 50 for this query, so the row above is the full result
    // and not a shortened one.
    EXPECT_EQ(SearchViewModel::limitFor(QStringLiteral("istanbul")), 50);
    shoot(QStringLiteral("Search-movies"));

    // "ß" asked for as "SS" in capitals.
    focusField();
    type(QStringLiteral("STRASSE"));
    // The match cannot go letter by letter: the seven letters typed stand for the six of "Straße".
    ASSERT_TRUE(rowsAre({QStringLiteral("Tv shows: Die Straße der Träume 5")})) << rows().join(QLatin1Char('|')).toStdString();

    // The provider's Turkish channels ("Kanalı") in capitals with the dotless I; a movie's menu at
    // the pointer and a channel's card without a removal from the results' title group.
    focusField();
    type(QStringLiteral("KANALI"));
    // Only the start of the first row is compared, since other channels with "Kanalı" in their
    // names may follow.
    ASSERT_TRUE(waitUntil([&] { return rows().value(0).startsWith(QStringLiteral("Live TV channels: TR: Kanalı 2 HD")); }, 20s))
        << rows().join(QLatin1Char('|')).toStdString();
    QQuickItem* card = tileIn(QStringLiteral("searchRow0"), QStringLiteral("channelCard"));
    ASSERT_TRUE(card);
    shoot(QStringLiteral("Search-channels"));
    QTest::mouseMove(window.get(), centre(card));
    QTest::mouseClick(window.get(), Qt::RightButton, {}, centre(card));
    ASSERT_TRUE(item(QStringLiteral("channelMenuEntry_hide")));
    // Playing a channel switches to the live-TV section, as the end of this test shows, so staying
    // in the search means that the press opened the card and did nothing more.
    EXPECT_EQ(homeState()->section(), HomeScreenEnum::search) << "the secondary button played the channel";
    EXPECT_FALSE(find(QStringLiteral("channelMenuEntry_removeFromGroup")));
    shoot(QStringLiteral("Search-ContextMenu-channel"));
    click(window.get(), item(QStringLiteral("channelMenuEntry_addToMyList")));
    ASSERT_TRUE(gone(QStringLiteral("channelMenuCard")));
    // The name is compared as well as the count, which ties the stored favourite to the first
    // tile, the one that was pressed.
    ASSERT_TRUE(waitUntil([&] {
        auto f = serviceLocator().get<ChannelService>()->channels(ChannelFilter(SpecialChannelList{Kind::favorites}));
        return waitFor(f, 20s) && f.result().isSuccess() && f.result().value().size() == 1 &&
               f.result().value()[0].name == QStringLiteral("TR: Kanalı 2 HD");
    }, 20s));

    // A movie: its menu at the pointer, and a press opens it.
    focusField();
    type(QStringLiteral("AMÉLIE"));
    // The comma after "Amélie 2" asks for at least one more movie in the row, without naming it.
    ASSERT_TRUE(waitUntil([&] { return rows().value(0).startsWith(QStringLiteral("Movies: Amélie 2, ")); }, 20s))
        << rows().join(QLatin1Char('|')).toStdString();
    QQuickItem* poster = tileIn(QStringLiteral("searchRow0"), QStringLiteral("vodTile"));
    ASSERT_TRUE(poster);
    // The pointer is moved to the poster first, because the menu opens at the position last
    // reported to its host.
    QTest::mouseMove(window.get(), centre(poster));
    QTest::mouseClick(window.get(), Qt::RightButton, {}, centre(poster));
    QQuickItem* entry = item(QStringLiteral("contextMenuItem0"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->property("text").toString(), QStringLiteral("Add to my list"));
    shoot(QStringLiteral("Search-ContextMenu-movie"));
    // The bottom left corner lies outside the menu, so this press just closes it. The query has
    // not changed, and the same poster can be clicked next.
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(20, 780));
    ASSERT_TRUE(gone(QStringLiteral("contextMenuItem0")));
    click(window.get(), poster);
    QQuickItem* opened = item(QStringLiteral("vodDetailsPage"));
    ASSERT_TRUE(opened);
    auto* details = opened->property("viewModel").value<QObject*>();
    ASSERT_TRUE(details);
    // The page appears before its details are loaded, so the title is waited for.
    EXPECT_TRUE(waitUntil([&] { return details->property("title").toString() == QStringLiteral("Amélie 2"); }, 20s))
        << details->property("title").toString().toStdString();
    // The details page covers the search section. It has to be gone before the field below can
    // take the next click.
    AppRoot::appInstance()->navigator()->pop();
    ASSERT_TRUE(gone(QStringLiteral("vodDetailsPage")));

    // A channel plays in the live-TV section; coming back shows the query and the rows as left.
    focusField();
    // The query now narrows the row to one channel, so the tile pressed next cannot be another.
    // The space at its end is part of the text expected back later.
    type(QStringLiteral("kanalı 2 "));
    ASSERT_TRUE(rowsAre({QStringLiteral("Live TV channels: TR: Kanalı 2 HD")})) << rows().join(QLatin1Char('|')).toStdString();
    // The rows have changed since the tile was last looked up, so the old pointer may refer to a
    // deleted item.
    card = tileIn(QStringLiteral("searchRow0"), QStringLiteral("channelCard"));
    ASSERT_TRUE(card);
    click(window.get(), card);
    ASSERT_TRUE(waitUntil([&] { return homeState()->section() == HomeScreenEnum::liveTv; }, 20s));
    LiveTvScreenViewModel* live = serviceLocator().get<LiveTvProvider>()->screen();
    // The section can switch before the player's screen has its channel, so the name has its own
    // wait.
    ASSERT_TRUE(waitUntil([&] { return live->currentChannelName() == QStringLiteral("TR: Kanalı 2 HD"); }, 20s))
        << live->currentChannelName().toStdString();
    click(window.get(), item(QStringLiteral("searchButton")));
    ASSERT_TRUE(waitUntil([&] { return homeState()->section() == HomeScreenEnum::search; }, 20s));
    // Nothing is typed after the return, so the text and the row below have to come from what the
    // section kept.
    EXPECT_EQ(item(QStringLiteral("searchField"))->property("text").toString(), QStringLiteral("kanalı 2 "));
    EXPECT_TRUE(rowsAre({QStringLiteral("Live TV channels: TR: Kanalı 2 HD")}));
}

} // namespace
} // namespace vireo::test
