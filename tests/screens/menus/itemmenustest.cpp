// The item menus over the real catalogue services and a store in a temporary folder: which
// entries each place offers and what they store.
#include "core/channels/channelmenu.h"
#include "screens/menus/itemmenus.h"
#include "tests/screens/settings/settingsfixture.h"

#include <QSignalSpy>

namespace vireo::test {
namespace {

ItemMenuTexts english() {
    return {QStringLiteral("Epg"), QStringLiteral("Remove from group"), QStringLiteral("Add to group"),
            QStringLiteral("Add to my list"), QStringLiteral("Remove from my list"), QStringLiteral("Remove from history"),
            QStringLiteral("Hide"), QStringLiteral("Select a group"), QStringLiteral("No description")};
}

QStringList actionsOf(const QVariantList& entries) {
    QStringList out;
    for (const QVariant& e : entries) out << e.toMap().value(QStringLiteral("action")).toString();
    return out;
}

QStringList actionsOf(const QAbstractItemModel* entries) {
    QStringList out;
    for (int row = 0; row < entries->rowCount(); ++row) out << entries->index(row, 0).data(MenuEntryModel::Action).toString();
    return out;
}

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
    std::unique_ptr<ItemMenus> menus() {
        return std::make_unique<ItemMenus>(ItemMenus::Deps{movies, series, [] { return qint64(1700000000000); }, english()});
    }
    // The menu card of a listed channel; its group picker answers with the next of pickedGroups
    // and its programme list records the channel.
    std::unique_ptr<ChannelMenuViewModel> channelMenu(const ChannelListItem& item) {
        ChannelMenuViewModel::Deps deps{channels, GuideDeps{}, english(), {}, {}};
        deps.guide.now = [] { return qint64(1700000000000); };
        deps.openProgrammes = [this](const ChannelListItem& listed) { programmesOf.append(listed.channel.name); };
        deps.pickGroup = [this] { return QtFuture::makeReadyFuture(pickedGroups.takeFirst()); };
        return std::make_unique<ChannelMenuViewModel>(item, std::move(deps));
    }
    Channel stored() { return valueOf(channels->channels(ChannelFilter(Category{CategoryType::live, id(100), {}, 0, {}}), true)).value(0); }
    ChannelGroup makeGroup(const QString& gid, const QString& name) {
        return valueOf(channels->updateGroup(CreateGroup{ChannelGroup{gid, name}}));
    }
    QList<Channel> inGroup(const QString& gid) { return valueOf(channels->channels(ChannelFilter(ChannelGroup{gid, {}}))); }

    Channel channel;
    QList<std::optional<ChannelFilter>> pickedGroups;
    QStringList programmesOf;
};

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
        Channel ch = channel;
        ch.epgName = c.epgName;
        if (c.favourite) ch.favorite = FavoriteData{true, 1};
        if (c.played) ch.playback = Playback{5, {}, {}};
        EXPECT_EQ(actionsOf(channelMenu(ChannelListItem{ch, c.filter})->entries()), c.expected) << c.name;
    }
    auto menu = channelMenu(ChannelListItem{channel, category});
    EXPECT_EQ(menu->title(), QStringLiteral("News"));
    EXPECT_EQ(menu->entries()->index(1, 0).data(MenuEntryModel::Label).toString(), QStringLiteral("Add to my list"));
}

TEST_F(ItemMenusTest, ChannelEntriesStoreAndThenClose) {
    makeGroup(QStringLiteral("g1"), QStringLiteral("Mine"));
    makeGroup(QStringLiteral("g2"), QStringLiteral("Other"));
    const Category category{CategoryType::live, id(100), QStringLiteral("News"), 0, {}};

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
    EXPECT_FALSE(stored().favorite->isFavorite);

    // A group from the picker, whatever list the channel was opened from; a special list or a
    // dismissed picker adds nothing. Each answer closes the card.
    std::unique_ptr<ChannelMenuViewModel> menu = channelMenu(ChannelListItem{stored(), category});
    QSignalSpy finished(menu.get(), &ChannelMenuViewModel::finished);
    pickedGroups = {ChannelFilter(SpecialChannelList{Kind::favorites}), std::nullopt,
                    ChannelFilter(ChannelGroup{QStringLiteral("g2"), QStringLiteral("Other")})};
    for (int i = 0; i < 3; ++i) menu->run(QStringLiteral("addToGroup"));
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 3; }));
    ASSERT_TRUE(waitUntil([&] { return inGroup(QStringLiteral("g2")).size() == 1; }));
    EXPECT_TRUE(inGroup(QStringLiteral("g1")).isEmpty());

    run(ChannelGroup{QStringLiteral("g2"), QStringLiteral("Other")}, QStringLiteral("removeFromGroup"));
    ASSERT_TRUE(waitUntil([&] { return inGroup(QStringLiteral("g2")).isEmpty(); }));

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
    QObject::connect(menu.get(), &ChannelMenuViewModel::finished, [this] { EXPECT_TRUE(programmesOf.isEmpty()); });
    menu->run(QStringLiteral("epg"));
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(programmesOf, QStringList{QStringLiteral("News")});
}

TEST_F(ItemMenusTest, VodMenuReadsTheStoredItem) {
    auto factoryPtr = menus();
    ItemMenus& factory = *factoryPtr;
    auto open = [&] {
        std::unique_ptr<VodMenuViewModel> menu(factory.vodMenu(ContentKind::Movies, id(200).key()));
        QSignalSpy ready(menu.get(), &VodMenuViewModel::ready);
        menu->load();
        EXPECT_TRUE(ready.wait(10000));
        return menu;
    };
    auto menu = open();
    EXPECT_EQ(actionsOf(menu->entries()), QStringList{QStringLiteral("addToMyList")});
    EXPECT_EQ(menu->entries().value(0).toMap().value(QStringLiteral("text")).toString(), QStringLiteral("Add to my list"));
    menu->run(QStringLiteral("addToMyList"));
    ASSERT_TRUE(waitUntil([&] {
        auto fav = valueOf(movies->favorites());
        return fav.size() == 1;
    }));
    // Made a favourite elsewhere: the next menu offers to remove it.
    EXPECT_EQ(actionsOf(open()->entries()), QStringList{QStringLiteral("removeFromMyList")});

    std::unique_ptr<VodMenuViewModel> missing(factory.vodMenu(ContentKind::Movies, id(999).key()));
    QSignalSpy failed(missing.get(), &VodMenuViewModel::failed);
    missing->load();
    EXPECT_TRUE(failed.wait(10000));
    EXPECT_EQ(factory.vodMenu(ContentKind::Live, id(1).key()), nullptr);
    EXPECT_EQ(factory.vodMenu(ContentKind::Movies, QStringLiteral("no key")), nullptr);
}

} // namespace
} // namespace vireo::test
