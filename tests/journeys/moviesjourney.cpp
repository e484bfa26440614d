// Movies: the categories row in its two rows and the trending tiles in their landscape pictures, a
// carousel dot that only turns the page, a category's page whose poster's menu adds the movie to
// "My list", a poster that opens its details on top of the page and back to the page where it
// was scrolled to, and the movie's menu in "My list" taking it off again.
#include "tests/journeys/journey.h"
#include "ui/l10n/applocalizations.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

namespace vireo::test {
namespace {

using namespace std::chrono_literals;

// A picture of the movie database: a wide one in two blues, an upright one in two reds, banded,
// so that a poster cropped into a landscape frame shows.
FakeResponse picture(bool wide) {
    QImage image(wide ? QSize(640, 360) : QSize(300, 450), QImage::Format_RGB32);
    image.fill(wide ? QColor(40, 90, 160) : QColor(160, 50, 60));
    QPainter painter(&image);
    for (int x = 0; x < image.width(); x += 64) painter.fillRect(QRect(x, 0, 24, image.height()), wide ? QColor(90, 150, 220) : QColor(220, 120, 110));
    painter.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return FakeResponse{200, buffer.data(), "image/png"};
}

class Movies : public Journey {
protected:
    // Thirty movies a category: the category's page scrolls.
    XtreamCatalogueSize catalogue() const override { return {20, 120, 4, 4}; }

    void SetUp() override {
        Journey::SetUp();
        // This week's trending movies are three of the playlist's (by their movie-database ids).
        Json trending = Json::array();
        for (int i : {0, 3, 6}) {
            const qint64 id = 500 + i;
            trending.push_back(FakeTmdbServer::movieEntry(id, FakeXtreamCatalogue::movieName(i), FakeXtreamCatalogue::movieName(i)));
            fakes->tmdb.setResponse(QStringLiteral("/t/p/w1280/b%1.jpg").arg(id), picture(true));
            fakes->tmdb.setResponse(QStringLiteral("/t/p/w780/p%1.jpg").arg(id), picture(false));
        }
        fakes->tmdb.setTrending(FakeTmdbServer::Kind::movie, trending);
    }

    // The shown items of that name inside outer.
    QList<QQuickItem*> shownIn(QQuickItem* outer, const QString& name) {
        QList<QQuickItem*> out;
        for (QObject* o : findAll(window, name))
            if (auto* item = qobject_cast<QQuickItem*>(o); item && isShown(item) && outer->isAncestorOf(item)) out.append(item);
        return out;
    }
};

TEST_F(Movies, CategoriesInTwoRowsACategorysPageItsMenuAndDetailsOnTopOfIt) {
    ASSERT_TRUE(open());
    ASSERT_NO_FATAL_FAILURE(addXtreamPlaylist());
    // The interface's language, chosen by the started application.
    const AppLocalizations& texts = AppLocalizations::of();
    ASSERT_NO_FATAL_FAILURE(openSection("movies"));

    // The trending movies head the page; their tiles show the wide picture, not the poster.
    QQuickItem* trendingRow = waitFor("homeRow_trending");
    ASSERT_TRUE(trendingRow) << "no trending row";
    ASSERT_NO_FATAL_FAILURE(reveal(trendingRow));
    ASSERT_TRUE(waitUntil([&] { return shownIn(trendingRow, "trendingTile").size() == 3; })) << "the grid shows not all three";
    for (QQuickItem* tile : shownIn(trendingRow, "trendingTile"))
        EXPECT_TRUE(tile->property("wideImage").toString().contains(QLatin1String("/w1280/b"))) << tile->property("wideImage").toString().toStdString();
    QSet<int> trendingRows;
    for (QQuickItem* tile : shownIn(trendingRow, "trendingTile")) trendingRows.insert(qRound(tile->mapToScene(QPointF(0, 0)).y()));
    EXPECT_EQ(trendingRows.size(), 3) << "the trending grid lays its tiles in fewer than three rows";
    ASSERT_NO_FATAL_FAILURE(shoot("trending"));

    // The categories row: its four categories in two rows, both inside the row.
    QQuickItem* categoriesRow = waitFor("homeRow_categories");
    ASSERT_TRUE(categoriesRow);
    ASSERT_NO_FATAL_FAILURE(reveal(categoriesRow));
    QList<QQuickItem*> categoryTiles;
    ASSERT_TRUE(waitUntil([&] { return (categoryTiles = shownIn(categoriesRow, "categoryTile")).size() == 4; }));
    QSet<int> rowsAt;
    const qreal rowBottom = categoriesRow->mapToScene(QPointF(0, categoriesRow->height())).y();
    for (QQuickItem* tile : categoryTiles) {
        rowsAt.insert(qRound(tile->mapToScene(QPointF(0, 0)).y()));
        EXPECT_LE(tile->mapToScene(QPointF(0, tile->height())).y(), rowBottom + 0.5) << "a tile lies below its row";
    }
    EXPECT_EQ(rowsAt.size(), 2) << "the categories lie in " << rowsAt.size() << " rows";
    ASSERT_NO_FATAL_FAILURE(shoot("categories-two-rows"));

    // A dot of the carousel turns its page and opens nothing.
    QQuickItem* pages = waitFor("featuredPages");
    ASSERT_TRUE(pages);
    ASSERT_NO_FATAL_FAILURE(reveal(waitFor("featuredCarousel")));
    ASSERT_NO_FATAL_FAILURE(click("carouselDot1"));
    ASSERT_TRUE(waitUntil([&] {
        return pages->property("currentIndex").toInt() == 1
               && qAbs(pages->property("contentX").toReal() - pages->width()) < 0.5;
    })) << "the dot did not turn the page";
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_FALSE(find("vodDetailsPage")) << "a press on a dot opened the item's page as well";
    ASSERT_NO_FATAL_FAILURE(shoot("carousel-second-page"));

    // A category's page: the poster tiles of the home rows.
    QQuickItem* category = categoryTiles.first();
    const QString categoryName = category->property("title").toString();
    ASSERT_NO_FATAL_FAILURE(reveal(category));
    ASSERT_NO_FATAL_FAILURE(click(category));
    ASSERT_TRUE(waitFor("categoryVodPage")) << "the category tile opened no page";
    EXPECT_EQ(waitFor("categoryVodTitle")->property("text").toString(), categoryName);
    QQuickItem* grid = waitFor("categoryVodGrid");
    ASSERT_TRUE(grid);
    ASSERT_TRUE(waitUntil([&] { return grid->property("count").toInt() == 30; })) << grid->property("count").toInt();
    ASSERT_NO_FATAL_FAILURE(shoot("category-page"));

    // The "more" button of a poster, shown under the pointer, opens its menu; its entry adds the
    // movie to my list.
    QQuickItem* poster = waitFor("categoryVodTile2");
    ASSERT_TRUE(poster);
    const QString favourite = poster->property("title").toString();
    ASSERT_NO_FATAL_FAILURE(settle());
    QTest::mouseMove(window, centre(poster));
    QQuickItem* more = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (more = find("vodTileMore", poster)) != nullptr; })) << "no more button under the pointer";
    ASSERT_NO_FATAL_FAILURE(click(more));
    QQuickItem* entry = waitFor("contextMenuItem0");
    ASSERT_TRUE(entry) << "the more button opened no menu";
    EXPECT_EQ(entry->property("text").toString(), texts.addToMyList());
    ASSERT_NO_FATAL_FAILURE(shoot("poster-menu"));
    ASSERT_NO_FATAL_FAILURE(click(entry));
    ASSERT_TRUE(waitGone("contextMenuCard"));

    // Scrolled down, a poster opens its details on top of the page.
    QQuickItem* further = nullptr;
    for (int i = 20; i < 30 && !further; ++i) {
        further = find(QStringLiteral("categoryVodTile%1").arg(i));
        if (!further) {
            grid->setProperty("contentY", grid->property("contentY").toReal() + 200);
            ASSERT_NO_FATAL_FAILURE(settle());
        }
    }
    ASSERT_TRUE(further) << "the page does not scroll to its last posters";
    ASSERT_NO_FATAL_FAILURE(reveal(further));
    const qreal scrolled = grid->property("contentY").toReal();
    ASSERT_GT(scrolled, 0);
    const QString opened = further->property("title").toString();
    ASSERT_NO_FATAL_FAILURE(click(further));
    QQuickItem* details = waitFor("vodDetailsPage");
    ASSERT_TRUE(details) << "the poster opened no details";
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_FALSE(find("categoryVodPage")) << "the category's page lies over the details";
    EXPECT_TRUE(waitUntil([&] { return find("detailsTopTitle") && find("detailsTopTitle")->property("text").toString() == opened; }))
        << find("detailsTopTitle")->property("text").toString().toStdString();
    ASSERT_NO_FATAL_FAILURE(shoot("details-over-category"));

    // Back: the category's page where it was.
    ASSERT_NO_FATAL_FAILURE(click("detailsBack"));
    ASSERT_TRUE(waitGone("vodDetailsPage"));
    ASSERT_TRUE(waitFor("categoryVodPage")) << "back did not return to the category's page";
    ASSERT_NO_FATAL_FAILURE(settle());
    grid = waitFor("categoryVodGrid");
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->property("contentY").toReal(), scrolled) << "the page lost its place";
    ASSERT_NO_FATAL_FAILURE(shoot("category-page-again"));

    // The page closed, "My list" holds the movie.
    pressKey(Qt::Key_Escape);
    ASSERT_TRUE(waitGone("categoryVodPage")) << "Escape left the category's page open";
    QQuickItem* myList = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QObject* o : findAll(window, "homeRow_vod"))
            if (auto* row = qobject_cast<QQuickItem*>(o); row && isShown(row) && row->property("title").toString() == texts.myList())
                return (myList = row) != nullptr;
        return false;
    })) << "no row " << texts.myList().toStdString();
    ASSERT_NO_FATAL_FAILURE(reveal(myList));
    ASSERT_TRUE(waitUntil([&] {
        const QList<QQuickItem*> tiles = shownIn(myList, "vodTile");
        return tiles.size() == 1 && tiles[0]->property("title").toString() == favourite;
    })) << favourite.toStdString() << " is not in my list";
    ASSERT_NO_FATAL_FAILURE(shoot("my-list"));

    // Its secondary button there opens its menu, which offers to remove it; the entry takes it
    // off the list, and the row goes.
    QQuickItem* listed = shownIn(myList, "vodTile").value(0);
    QTest::mouseMove(window, centre(listed));
    ASSERT_NO_FATAL_FAILURE(click(listed, Qt::RightButton));
    entry = waitFor("contextMenuItem0");
    ASSERT_TRUE(entry) << "the secondary button opened no menu";
    EXPECT_EQ(entry->property("text").toString(), texts.removeFromMyList());
    EXPECT_FALSE(find("vodDetailsPage")) << "the secondary button counted as a click";
    ASSERT_NO_FATAL_FAILURE(settle());
    ASSERT_NO_FATAL_FAILURE(shoot("my-list-menu"));
    ASSERT_NO_FATAL_FAILURE(click(entry));
    ASSERT_TRUE(waitGone("contextMenuCard"));
    ASSERT_TRUE(waitUntil([&] {
        for (QObject* o : findAll(window, "homeRow_vod"))
            if (auto* row = qobject_cast<QQuickItem*>(o); row && isShown(row) && row->property("title").toString() == texts.myList())
                return false;
        return true;
    })) << "the row " << texts.myList().toStdString() << " stayed";
}

} // namespace
} // namespace vireo::test
