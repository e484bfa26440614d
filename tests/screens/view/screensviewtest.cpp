// The category page, the item menus and the search screen in a real window over a playlist
// imported from the fake provider.
#include "core/categories/categoryservice.h"
#include "core/channels/channelservice.h"
#include "core/records/channellistitem.h"
#include "core/vod/vodservice.h"
#include "tests/screens/view/screensviewfixture.h"

#include <QSignalSpy>

namespace vireo::test {
namespace {

using namespace std::chrono_literals;

class CategoryVodPageView : public ScreensView {
protected:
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
    ASSERT_TRUE(waitUntil([&] { return grid->property("count").toInt() == 1000; }, 20s));
    ASSERT_TRUE(item(QStringLiteral("categoryVodTile0")));
    EXPECT_FALSE(find(QStringLiteral("categoryVodTile400"))); // far below: not built
    shoot(QStringLiteral("CategoryVodPage"));

    QMetaObject::invokeMethod(grid, "positionViewAtEnd");
    QQuickItem* last = item(QStringLiteral("categoryVodTile999"));
    ASSERT_TRUE(last);
    shoot(QStringLiteral("CategoryVodPage-end"));
}

class ContextMenuView : public ScreensView {
protected:
    XtreamCatalogueSize catalogue() const override { return {6, 4, 0, 1}; }
    Channel firstChannel() {
        auto list = serviceLocator().get<ChannelService>()->search(1, QStringLiteral("Channel"));
        EXPECT_TRUE(waitFor(list, 20s));
        EXPECT_FALSE(list.result().value().isEmpty());
        return list.result().value().value(0);
    }
    // The favourites, with their user data (search results carry none).
    QList<Channel> favourites() {
        auto list = serviceLocator().get<ChannelService>()->channels(ChannelFilter(SpecialChannelList{Kind::favorites}));
        EXPECT_TRUE(waitFor(list, 20s));
        return list.result().isSuccess() ? list.result().value() : QList<Channel>();
    }
};

TEST_F(ContextMenuView, ChannelCardOffersWhatFitsAndStores) {
    auto channels = serviceLocator().get<ChannelService>();
    auto group = channels->updateGroup(CreateGroup{ChannelGroup{QStringLiteral("g1"), QStringLiteral("Evening")}});
    ASSERT_TRUE(waitFor(group, 20s));
    const Channel channel = firstChannel();
    // As a search result lists it: under the results' title group, which has no id.
    const ChannelListItem listed{channel, ChannelGroup{QString(), QStringLiteral("Live TV channels")}};

    call("openChannelMenu", {QVariant::fromValue(listed)});
    ASSERT_TRUE(item(QStringLiteral("channelMenuEntry_addToMyList")));
    EXPECT_EQ(item(QStringLiteral("channelMenuTitle"))->property("text").toString(), channel.name);
    EXPECT_FALSE(find(QStringLiteral("channelMenuEntry_removeFromGroup")));
    EXPECT_TRUE(find(QStringLiteral("channelMenuEntry_hide")));
    shoot(QStringLiteral("ContextMenu-channel"));

    click(window.get(), item(QStringLiteral("channelMenuEntry_addToMyList")));
    ASSERT_TRUE(gone(QStringLiteral("channelMenuCard")));
    ASSERT_TRUE(waitUntil([&] {
        const QList<Channel> f = favourites();
        return f.size() == 1 && f[0].id == channel.id && f[0].favorite && f[0].favorite->isFavorite;
    }, 20s));

    // Add to group: the picker lists the group; pressing it stores the channel there and closes the card.
    call("openChannelMenu", {QVariant::fromValue(ChannelListItem{favourites().value(0), listed.filter})});
    EXPECT_TRUE(item(QStringLiteral("channelMenuEntry_removeFromMyList")));
    click(window.get(), item(QStringLiteral("channelMenuEntry_addToGroup")));
    QQuickItem* entry = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (int i = 0; i < 4 && !entry; ++i)
            if (QQuickItem* e = find(QStringLiteral("filterEntry%1").arg(i)); e && e->property("text").toString() == QStringLiteral("Evening"))
                entry = e;
        return entry != nullptr;
    }, 20s));
    shoot(QStringLiteral("ContextMenu-groupPicker"));
    click(window.get(), entry);
    ASSERT_TRUE(gone(QStringLiteral("channelMenuCard")));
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
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem* host = findItem(window.get(), QStringLiteral("contextMenu"));
        return host && host->property("pointer").toPointF() == QPointF(pointer);
    }));
    call("openVodMenu", {int(CategoryType::movies), movie.identifier.key()});
    QQuickItem* entry = item(QStringLiteral("contextMenuItem0"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->property("text").toString(), QStringLiteral("Add to my list"));
    QQuickItem* card = entry->parentItem()->parentItem();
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
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem* e = find(QStringLiteral("contextMenuItem0"));
        return e && e->property("text").toString() == QStringLiteral("Remove from my list");
    }, 20s));
    // A press beside it closes it and runs nothing.
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(100, 100));
    ASSERT_TRUE(gone(QStringLiteral("contextMenuItem0")));
    auto f = movies->favorites();
    ASSERT_TRUE(waitFor(f, 20s));
    EXPECT_EQ(f.result().value().size(), 1);
}

} // namespace
} // namespace vireo::test
