// A second playlist through the picker's add tile and the M3U form, on a provider of its own; the
// picker then switches between the two. The badge, the movie categories and the movies' rows by
// category follow the chosen playlist; the home's own rows (featured, recently added) keep showing
// the newest of every playlist.
#include "tests/journeys/journey.h"

#include <QAbstractItemModel>
#include <gtest/gtest.h>

namespace vireo::test {
namespace {

using namespace std::chrono_literals;

class SecondPlaylist : public Journey {
protected:
    void SetUp() override {
        Journey::SetUp();
        other.setCatalogue(kOtherSize);
        ASSERT_NE(other.start(), 0);
    }

    // The newest series of every playlist stands first in the home's featured row.
    static QString newestSeries(const XtreamCatalogueSize& size) { return FakeXtreamCatalogue::seriesName(size.series - 1); }

    QString badge() { return find("currentPlaylistBadgeText")->property("text").toString(); }
    QString featured() {
        QQuickItem* page = find("featuredPage0");
        QQuickItem* title = page ? find("vodHeaderTitle", page) : nullptr;
        return title ? title->property("text").toString() : QString();
    }
    // The shown category tiles of the movies section.
    int movieCategories() {
        QQuickItem* section = find("section_movies");
        int shown = 0;
        for (QObject* o : findAll(window, QStringLiteral("categoryTile")))
            if (auto* tile = qobject_cast<QQuickItem*>(o); tile && isShown(tile) && section->isAncestorOf(tile)) ++shown;
        return shown;
    }
    // The rows of the movies section that each list the movies of one category.
    int movieCategoryRows() {
        QQuickItem* rows = find("homeRows", find("section_movies"));
        auto* model = rows ? rows->property("model").value<QAbstractItemModel*>() : nullptr;
        if (!model) return -1;
        const int kind = model->roleNames().key("kind");
        int count = 0;
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 0).data(kind).toString() == QLatin1String("category")) ++count;
        return count;
    }
    // The picker's tile of the playlist of that name.
    QQuickItem* pickerTile(const QString& name) {
        QQuickItem* found = nullptr;
        waitUntil([&] {
            for (int i = 0; QQuickItem* tile = find(QStringLiteral("pickerTile_%1").arg(i)); ++i)
                if (tile->property("tileName").toString() == name) return (found = tile) != nullptr;
            return false;
        });
        return found;
    }
    // The picker switches to the named playlist: the badge shows its letter in its colour, the
    // movies section its categories and a row for each.
    void switchTo(const QString& name, const XtreamCatalogueSize& size, const QString& step) {
        ASSERT_NO_FATAL_FAILURE(click("currentPlaylistBadge"));
        QQuickItem* tile = pickerTile(name);
        ASSERT_TRUE(tile) << "the picker lists no " << name.toStdString();
        if (step == "other") ASSERT_NO_FATAL_FAILURE(shoot("picker-both"));
        const QColor colour = tile->property("circleColor").value<QColor>();
        ASSERT_NO_FATAL_FAILURE(click(tile));
        ASSERT_TRUE(waitGone("playlistPicker")) << "the picker stays open";
        // A playlist added a moment ago may still be importing (its kinds a few seconds apart).
        ASSERT_TRUE(waitGone("refreshBanner", 90s)) << "the import does not end";
        EXPECT_TRUE(waitUntil([&] { return badge() == name.left(1).toUpper(); })) << "the badge reads " << badge().toStdString();
        EXPECT_EQ(find("currentPlaylistBadge")->property("background").value<QQuickItem*>()->property("color").value<QColor>(), colour)
            << "the badge is not in the playlist's colour";
        EXPECT_TRUE(waitUntil([&] { return featured() == newestSeries(kFirstSize); }))
            << "the home features " << featured().toStdString() << ", not the newest of every playlist";
        ASSERT_NO_FATAL_FAILURE(shoot(step + "-home"));
        ASSERT_NO_FATAL_FAILURE(openSection("movies"));
        // The categories row lies below the fold: its tiles are made once it scrolls into view.
        QQuickItem* categoriesRow = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (categoriesRow = find("homeRow_categories", find("section_movies"))) != nullptr; }))
            << "the movies section has no categories row";
        ASSERT_NO_FATAL_FAILURE(reveal(categoriesRow));
        EXPECT_TRUE(waitUntil([&] { return movieCategories() == size.categories; }))
            << "the movies section shows " << movieCategories() << " categories, not " << size.categories;
        EXPECT_TRUE(waitUntil([&] { return movieCategoryRows() == size.categories; }))
            << "the movies section has " << movieCategoryRows() << " category rows, not " << size.categories;
        ASSERT_NO_FATAL_FAILURE(shoot(step + "-movies"));
        ASSERT_NO_FATAL_FAILURE(openSection("home"));
    }

    static constexpr XtreamCatalogueSize kFirstSize{60, 12, 8, 4}; // the harness's provider
    static constexpr XtreamCatalogueSize kOtherSize{10, 6, 3, 2};
    FakeXtreamServer other;
};

TEST_F(SecondPlaylist, AddedThroughTheM3uFormThePickerSwitchesHomeCategoriesAndBadge) {
    ASSERT_TRUE(open());
    ASSERT_NO_FATAL_FAILURE(addXtreamPlaylist());
    ASSERT_EQ(fakes->xtream.catalogue().size().series, kFirstSize.series);
    EXPECT_EQ(badge(), "F");
    ASSERT_TRUE(waitUntil([&] { return featured() == newestSeries(kFirstSize); }));
    ASSERT_NO_FATAL_FAILURE(shoot("first-home"));

    // The picker's add tile, the M3U form with the other provider's address.
    ASSERT_NO_FATAL_FAILURE(click("currentPlaylistBadge"));
    ASSERT_TRUE(pickerTile("Fake TV"));
    ASSERT_NO_FATAL_FAILURE(click("pickerAddTile"));
    ASSERT_NO_FATAL_FAILURE(click("chooseM3u"));
    ASSERT_TRUE(waitFor("m3uUrlForm"));
    ASSERT_NO_FATAL_FAILURE(fill("playlistNameInput", "Kino"));
    ASSERT_NO_FATAL_FAILURE(fill("serverUrlInput", QStringLiteral("http://127.0.0.1:%1/get.php?username=%2&password=%3&type=m3u_plus")
                                                       .arg(other.port()).arg(other.user(), other.password())));
    ASSERT_NO_FATAL_FAILURE(shoot("m3u-form"));
    ASSERT_NO_FATAL_FAILURE(click("wizardAction"));
    ASSERT_TRUE(waitFor("playlistLoadPage")) << "the M3U address was not accepted";
    ASSERT_NO_FATAL_FAILURE(click("wizardAction"));
    ASSERT_TRUE(waitGone("addPlaylistWizard")) << "the wizard did not close";
    EXPECT_EQ(badge(), "F") << "adding a playlist changed the current one";
    ASSERT_TRUE(waitGone("refreshBanner", 90s)) << "the import does not end";

    ASSERT_NO_FATAL_FAILURE(switchTo("Kino", kOtherSize, "other"));
    ASSERT_NO_FATAL_FAILURE(switchTo("Fake TV", kFirstSize, "first-again"));
}

} // namespace
} // namespace vireo::test
