// The item menus over the real catalogue services and a store in a temporary folder: which
// entries each place offers and what they store, and the pop-up menu of a movie by its route.
#include "core/channels/channelmenu.h"
#include "core/registry/servicelocator.h"
#include "screens/menus/itemmenus.h"
#include "screens/menus/registration.h"
#include "tests/screens/settings/settingsfixture.h"
#include "ui/contentkind.h"
#include "ui/contextmenuhost.h"
#include "ui/dialogs/dialoghost.h"
#include "ui/l10n/apptexts.h"

#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>

namespace vireo::test {
namespace {

// The texts are filled in by position, so their order has to match the fields of ItemMenuTexts. A
// swapped pair would still compile and just show the wrong labels.
ItemMenuTexts english() {
    return {QStringLiteral("Epg"), QStringLiteral("Remove from group"), QStringLiteral("Add to group"),
            QStringLiteral("Add to my list"), QStringLiteral("Remove from my list"), QStringLiteral("Remove from history"),
            QStringLiteral("Hide"), QStringLiteral("Select a group"), QStringLiteral("No description")};
}

// Lists the action names in row order, so comparing the result checks both which entries exist and
// how they are arranged.
QStringList actionsOf(const QAbstractItemModel* entries) {
    QStringList out;
    for (int row = 0; row < entries->rowCount(); ++row) out << entries->index(row, 0).data(MenuEntryModel::Action).toString();
    return out;
}

// Stores one channel, id 1 in category 100, and one movie, id 200 in category 101, before each
// test. The menus work on the catalogue services of the base fixture, so what an entry does can be
// read back through those services.
class ItemMenusTest : public ::testing::Test, public CatalogueFixture {
protected:
    void SetUp() override {
        Channel c;
        c.id = id(1);
        c.name = QStringLiteral("News");
        c.categories = {id(100)};
        valueOf(channels->storeAll({c}));
        channel = c;
        Movie m;
        m.identifier = id(200);
        m.name.raw = QStringLiteral("Alpha");
        m.categories = {id(101)};
        valueOf(movies->storeAll({m}));
    }
    // The time is fixed, so a test can compare the date stored with a favourite exactly.
    VodMenuViewModel::Deps vodDeps() { return {movies, series, [] { return qint64(1700000000000); }, english()}; }
    // The menu card of a listed channel; its group picker answers with the next of pickedGroups
    // and its programme list records the channel.
    std::unique_ptr<ChannelMenuViewModel> channelMenu(const ChannelListItem& item) {
        ChannelMenuViewModel::Deps deps{channels, GuideDeps{}, english(), {}, {}};
        deps.guide.now = [] { return qint64(1700000000000); };
        // Both callbacks capture the fixture, so a menu must not outlive the test. This one
        // records the name instead of opening a list.
        deps.openProgrammes = [this](const ChannelListItem& listed) { programmesOf.append(listed.channel.name); };
        // Each addToGroup run takes one answer from the front. A test has to queue at least as
        // many answers as it makes runs, since takeFirst() must not be called on an empty list.
        deps.pickGroup = [this] { return QtFuture::makeReadyFuture(pickedGroups.takeFirst()); };
        return std::make_unique<ChannelMenuViewModel>(item, std::move(deps));
    }
    // Reads the channel back from the store through its category, so the checks see what was saved
    // and not a copy in memory. It must still find the channel after it has been hidden. With no
    // result, value(0) gives a default channel instead of failing.
    Channel stored() { return valueOf(channels->channels(ChannelFilter(Category{CategoryType::live, id(100), {}, 0, {}}), true)).value(0); }
    ChannelGroup makeGroup(const QString& gid, const QString& name) {
        return valueOf(channels->updateGroup(CreateGroup{ChannelGroup{gid, name}}));
    }
    // The name in the filter is left empty, so the group is found by its id alone.
    QList<Channel> inGroup(const QString& gid) { return valueOf(channels->channels(ChannelFilter(ChannelGroup{gid, {}}))); }

    Channel channel;
    QList<std::optional<ChannelFilter>> pickedGroups;
    QStringList programmesOf;
};

// The entries depend on the channel and on the list it is shown in. A guide name that is not blank
// adds epg, a favourite turns the add entry into a remove entry, and a playback adds
// removeFromHistory. removeFromGroup needs a group with an id.
TEST_F(ItemMenusTest, ChannelEntriesFitWhereTheChannelIsListed) {
    const Category category{CategoryType::live, id(100), QStringLiteral("News"), 0, {}};
    struct Case {
        const char* name;
        std::optional<QString> epgName;
        ChannelFilter filter;
        bool favourite;
        bool played;
        QStringList expected;
    } cases[] = {
        {"plain, in a category", std::nullopt, category, false, false, {"addToGroup", "addToMyList", "hide"}},
        {"blank guide name", QStringLiteral("  "), category, false, false, {"addToGroup", "addToMyList", "hide"}},
        {"favourite with a playback and a guide name", QStringLiteral("news.de"), SpecialChannelList{Kind::favorites},
         true, true, {"epg", "addToGroup", "removeFromMyList", "removeFromHistory", "hide"}},
        {"in a stored group", std::nullopt, ChannelGroup{QStringLiteral("g1"), QStringLiteral("Mine")}, false, false,
         {"removeFromGroup", "addToGroup", "addToMyList", "hide"}},
        // Search results list channels under a group without an id that only carries the row's title.
        {"in the search results", std::nullopt, ChannelGroup{QString(), QStringLiteral("Live TV channels")}, false, false,
         {"addToGroup", "addToMyList", "hide"}},
    };
    for (const Case& c : cases) {
        // Each case changes its own copy, and nothing is stored, so the cases do not influence one
        // another.
        Channel ch = channel;
        ch.epgName = c.epgName;
        if (c.favourite) ch.favorite = FavoriteData{true, 1};
        if (c.played) ch.playback = Playback{5, {}, {}};
        EXPECT_EQ(actionsOf(channelMenu(ChannelListItem{ch, c.filter})->entries()), c.expected) << c.name;
    }
    auto menu = channelMenu(ChannelListItem{channel, category});
    EXPECT_EQ(menu->title(), QStringLiteral("News"));
    // Row 1 is addToMyList for the plain channel, as in the first case above. The label comes from
    // the texts given to the menu, the action name from its own role.
    EXPECT_EQ(menu->entries()->index(1, 0).data(MenuEntryModel::Label).toString(), QStringLiteral("Add to my list"));
}

TEST_F(ItemMenusTest, ChannelEntriesStoreAndThenClose) {
    makeGroup(QStringLiteral("g1"), QStringLiteral("Mine"));
    makeGroup(QStringLiteral("g2"), QStringLiteral("Other"));
    const Category category{CategoryType::live, id(100), QStringLiteral("News"), 0, {}};

    // Makes a new menu for each action from the channel as it is stored now, so every run sees the
    // result of the one before. finished may come during run() or later, so the count is checked
    // before waiting.
    auto run = [&](const ChannelFilter& filter, const QString& action) {
        std::unique_ptr<ChannelMenuViewModel> menu = channelMenu(ChannelListItem{stored(), filter});
        QSignalSpy finished(menu.get(), &ChannelMenuViewModel::finished);
        menu->run(action);
        EXPECT_TRUE(finished.count() > 0 || finished.wait(10000)) << action.toStdString();
    };
    run(category, QStringLiteral("addToMyList"));
    ASSERT_TRUE(stored().favorite);
    EXPECT_TRUE(stored().favorite->isFavorite);
    EXPECT_EQ(stored().favorite->date, 1700000000000);
    run(category, QStringLiteral("removeFromMyList"));
    // Removing a favourite keeps its record and sets the flag to false. Code that asks whether a
    // channel is a favourite has to look at the flag and not just at whether the record is there.
    EXPECT_FALSE(stored().favorite->isFavorite);

    // A group from the picker, whatever list the channel was opened from; a special list or a
    // dismissed picker adds nothing. Each answer closes the card.
    std::unique_ptr<ChannelMenuViewModel> menu = channelMenu(ChannelListItem{stored(), category});
    QSignalSpy finished(menu.get(), &ChannelMenuViewModel::finished);
    // The answers are used in this order, one for each run below: a special list, a dismissed
    // picker and a real group. Just the last may add the channel.
    pickedGroups = {ChannelFilter(SpecialChannelList{Kind::favorites}), std::nullopt,
                    ChannelFilter(ChannelGroup{QStringLiteral("g2"), QStringLiteral("Other")})};
    // The three runs start without waiting for one another, so one menu has to cope with several
    // picks in progress and report finished for each.
    for (int i = 0; i < 3; ++i) menu->run(QStringLiteral("addToGroup"));
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 3; }));
    // The stored group is awaited separately from the signals, so the test does not assume that
    // the write is visible once the card has closed.
    ASSERT_TRUE(waitUntil([&] { return inGroup(QStringLiteral("g2")).size() == 1; }));
    EXPECT_TRUE(inGroup(QStringLiteral("g1")).isEmpty());

    run(ChannelGroup{QStringLiteral("g2"), QStringLiteral("Other")}, QStringLiteral("removeFromGroup"));
    ASSERT_TRUE(waitUntil([&] { return inGroup(QStringLiteral("g2")).isEmpty(); }));

    // Gives the channel a playback first, so that there is something to remove. Unlike a
    // favourite, the record is then gone altogether.
    valueOf(channels->updateUserData(id(1), PlaybackChange{std::nullopt, Playback{1000, {}, {}}}));
    ASSERT_TRUE(stored().playback);
    run(category, QStringLiteral("removeFromHistory"));
    EXPECT_FALSE(stored().playback);
    run(category, QStringLiteral("hide"));
    ASSERT_TRUE(stored().visibility);
    EXPECT_FALSE(stored().visibility->isVisible);

    // The programme list: the card closes, then the list of the channel opens.
    menu = channelMenu(ChannelListItem{stored(), SpecialChannelList{Kind::favorites}});
    QSignalSpy closed(menu.get(), &ChannelMenuViewModel::finished);
    // This handler runs while finished is being sent and finds the list still empty, which proves
    // the order: the card closes first and the programmes open after it.
    QObject::connect(menu.get(), &ChannelMenuViewModel::finished, [this] { EXPECT_TRUE(programmesOf.isEmpty()); });
    menu->run(QStringLiteral("epg"));
    // Checked without running the event loop, so both the closing and the opening happen inside
    // run(). The stored channel has no guide name, so run() goes by the action name and not by the
    // entries on display.
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(programmesOf, QStringList{QStringLiteral("News")});
}

// The menu is built from an id and has no entries until load() has read the item. Reading is
// asynchronous, so the spies set up after load() still catch its signals.
TEST_F(ItemMenusTest, VodMenuReadsTheStoredItem) {
    auto open = [&](const ContentId& movie) {
        auto menu = std::make_unique<VodMenuViewModel>(CategoryType::movies, movie, vodDeps());
        menu->load();
        return menu;
    };
    auto menu = open(id(200));
    EXPECT_EQ(menu->entries()->rowCount(), 0) << "no entries before the stored item is read";
    QSignalSpy ready(menu.get(), &VodMenuViewModel::readyChanged);
    ASSERT_TRUE(ready.wait(10000));
    EXPECT_TRUE(menu->isReady());
    // The tester stays attached for the rest of the menu's use and ends the run if the model
    // breaks the item model rules, so it also covers the update after the second load.
    QAbstractItemModelTester tester(menu->entries(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(actionsOf(menu->entries()), QStringList{QStringLiteral("addToMyList")});
    EXPECT_EQ(menu->entries()->index(0, 0).data(MenuEntryModel::Label).toString(), QStringLiteral("Add to my list"));
    menu->run(QStringLiteral("addToMyList"));
    ASSERT_TRUE(waitUntil([&] { return valueOf(movies->favorites()).size() == 1; }));
    EXPECT_EQ(valueOf(movies->favorites()).value(0).favoriteData->date, 1700000000000);

    // Read again, it follows the stored favourite, changing its entry in place.
    QSignalSpy resets(menu->entries(), &QAbstractItemModel::modelReset);
    // The menu does not follow the store by itself: the new state appears after another load().
    // The row is then changed without a model reset, so a view keeps its delegates, and
    // readyChanged stays at one signal.
    menu->load();
    ASSERT_TRUE(waitUntil([&] { return actionsOf(menu->entries()) == QStringList{QStringLiteral("removeFromMyList")}; }));
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(ready.count(), 1);
    menu->run(QStringLiteral("removeFromMyList"));
    ASSERT_TRUE(waitUntil([&] { return valueOf(movies->favorites()).isEmpty(); }));

    // Nothing is stored under id 999. The menu reports this through failed, and it stays not ready
    // and empty.
    auto missing = open(id(999));
    QSignalSpy failed(missing.get(), &VodMenuViewModel::failed);
    EXPECT_TRUE(failed.wait(10000));
    EXPECT_FALSE(missing->isReady());
    EXPECT_EQ(missing->entries()->rowCount(), 0);
}

TEST_F(ItemMenusTest, TheVodMenuOpensByItsRouteForAMovieOrSeries) {
    AppTexts texts{QStringList{QStringLiteral("en")}};
    // The services are registered under the types by which the registration looks them up. They
    // are the fixture's own, so the menu opened by route reads the movie stored in SetUp.
    ServiceLocator registry;
    registry.registerInstance<ChannelService>(channels);
    registry.registerInstance<MovieService>(movies);
    registry.registerInstance<SeriesService>(series);
    registry.registerFactory<GuideDeps>([] {
        auto guide = std::make_shared<GuideDeps>();
        guide->now = [] { return qint64(1700000000000); };
        return guide;
    });
    DialogHost dialogs(nullptr);
    ContextMenuHost menus(nullptr);
    registerItemMenus(dialogs, menus, registry);
    // The contents are made in the layer's engine.
    QQmlEngine engine;
    // The import path lets the engine find the QML modules bundled in the resources, which the
    // menu contents need.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent layerComponent(&engine);
    layerComponent.setData("import QtQuick\nItem { width: 200 }\n", QUrl(QStringLiteral("qrc:/itemmenustest.qml")));
    // Declared after the engine, so the layer is destroyed before it. QML items must not outlive
    // the engine that made them.
    std::unique_ptr<QQuickItem> layer(qobject_cast<QQuickItem*>(layerComponent.create()));
    ASSERT_TRUE(layer) << layerComponent.errorString().toStdString();
    // A view has to be attached before a menu is opened, because the contents are made in the
    // engine of that view.
    menus.attachView(layer.get());
    QSignalSpy made(&menus, &ContextMenuHost::menuMade);

    // As a view passes them: the kind as a number, the key as a text.
    EXPECT_TRUE(menus.open(Route::VodMenu, {{kVodTypeArgument, double(ContentKind::Movies)}, {kVodKeyArgument, id(200).key()}}));
    // The menu is made during open(), so the signal can be read at once. Just the reading of the
    // stored item comes later.
    ASSERT_EQ(made.count(), 1);
    auto* content = made.at(0).at(0).value<QQuickItem*>();
    ASSERT_TRUE(content);
    auto* menu = content->property("viewModel").value<VodMenuViewModel*>();
    ASSERT_TRUE(menu);
    // The content is the parent of the view model, so closing the menu and deleting the content
    // frees the view model with it.
    EXPECT_EQ(menu->parent(), content);
    ASSERT_TRUE(waitUntil([&] { return content->property("ready").toBool(); })) << "the content reads the stored item";
    EXPECT_EQ(actionsOf(menu->entries()), QStringList{QStringLiteral("addToMyList")});

    // Routes that must be refused: a kind other than movie or series, a key that cannot be parsed
    // and a missing kind. The second expects just the start of the message, so the wording of the
    // parse error is left open.
    const struct {
        const char* what;
        QVariantMap arguments;
        const char* logged;
    } cases[] = {
        {"a live channel", {{kVodTypeArgument, int(ContentKind::Live)}, {kVodKeyArgument, id(1).key()}},
         "The route VodMenu did not open: The route VodMenu was opened for neither a movie nor a series"},
        {"a key that does not parse", {{kVodTypeArgument, int(ContentKind::Series)}, {kVodKeyArgument, QStringLiteral("no key")}},
         "The route VodMenu did not open: "},
        {"no kind", {{kVodKeyArgument, id(200).key()}}, "The route VodMenu was opened without its \"type\""},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so a message logged by an earlier case cannot satisfy a
        // later one.
        LogCapture log;
        EXPECT_FALSE(menus.open(Route::VodMenu, c.arguments)) << c.what;
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.logged))) << c.what;
    }
    // The count is still one from the successful opening, so the refused routes made no menu, not
    // even one that was thrown away again.
    EXPECT_EQ(made.count(), 1);
}

} // namespace
} // namespace vireo::test
