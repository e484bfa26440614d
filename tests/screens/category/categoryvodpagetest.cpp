// The category page's view model over the real movie and series services and a store in a
// temporary folder: the newest first, items mapped only when asked for, live categories and
// earlier loads.
#include "core/registry/servicelocator.h"
#include "screens/category/categoryvodpageviewmodel.h"
#include "screens/category/registration.h"
#include "tests/screens/settings/settingsfixture.h"
#include "ui/dialogs/dialoghost.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace vireo::test {
namespace {

// Stores the catalogue, builds the page's model over it and records in "opened" the items that the
// page asks to open.
class CategoryVodPageTest : public ::testing::Test, public CatalogueFixture {
protected:
    static Category category(CategoryType type, qint64 n, const QString& name) { return Category{type, id(n), name, 0, {}}; }
    // The index drives every field: movie i gets number 1000 + i and modification date 10 + i, so
    // a higher index is newer. With 1000 movies the newest is "Movie 999", dated 1009. Covers
    // differ too, so a row's picture can be matched to its movie.
    void storeMovies(int count, qint64 categoryNumber) {
        QList<Movie> list;
        for (int i = 0; i < count; ++i) {
            Movie m;
            m.identifier = id(1000 + i);
            m.name.raw = QStringLiteral("Movie %1").arg(i);
            m.lastModificationDate = 10 + i;
            m.categories = {id(categoryNumber)};
            m.visual.cover = QStringLiteral("http://127.0.0.1:1/cover%1.jpg").arg(i);
            list.append(m);
        }
        valueOf(movies->storeAll(list));
    }
    std::unique_ptr<CategoryVodPageViewModel> make(const Category& c) {
        return std::make_unique<CategoryVodPageViewModel>(
            c, CategoryVodPageViewModel::Deps{movies, series, [this](const VodItem& item) { opened.append(item); }});
    }
    static void loadAndWait(CategoryVodPageViewModel& model) {
        // The spy is attached before load(), so a signal sent during the call is counted as well;
        // waiting happens only if none has come yet. A failed ASSERT leaves just this helper, and
        // the calling test goes on.
        QSignalSpy loaded(&model, &CategoryVodPageViewModel::loaded);
        model.load();
        ASSERT_TRUE(loaded.count() > 0 || loaded.wait(10000));
    }
    QString title(CategoryVodPageViewModel& model, int row) {
        return model.items()->data(model.items()->index(row), CategoryVodModel::TitleRole).toString();
    }
    QList<VodItem> opened;
};

TEST_F(CategoryVodPageTest, ListsTheCategoryNewestFirstAndOpensAnItem) {
    storeMovies(1000, 7);
    // A series in another category, used by the second page below; it must not show up among the
    // movies of category 7.
    Series other;
    other.identifier = id(50);
    other.name.raw = QStringLiteral("Elsewhere");
    other.categories = {id(8)};
    valueOf(series->storeAll({other}));

    auto model = make(category(CategoryType::movies, 7, QStringLiteral("Action")));
    EXPECT_EQ(model->title(), QStringLiteral("Action"));
    loadAndWait(*model);
    EXPECT_FALSE(model->loading());
    ASSERT_EQ(model->items()->count(), 1000);
    // Newest first turns the storing order around: row 0 is the last movie stored and row 999 the
    // first.
    EXPECT_EQ(title(*model, 0), QStringLiteral("Movie 999"));
    EXPECT_EQ(title(*model, 999), QStringLiteral("Movie 0"));
    EXPECT_EQ(model->items()->data(model->items()->index(999), CategoryVodModel::ImageRole).toString(),
              QStringLiteral("http://127.0.0.1:1/cover0.jpg"));

    model->open(1);
    ASSERT_EQ(opened.size(), 1);
    ASSERT_TRUE(std::holds_alternative<Movie>(opened[0]));
    // Row 1 is the second newest, "Movie 998" with number 1998.
    EXPECT_EQ(std::get<Movie>(opened[0]).identifier, id(1000 + 998));
    // Rows end at 999, so this index is one past the last and must be ignored.
    model->open(1000); // outside the grid
    EXPECT_EQ(opened.size(), 1);

    auto seriesPage = make(category(CategoryType::series, 8, QStringLiteral("Drama")));
    loadAndWait(*seriesPage);
    ASSERT_EQ(seriesPage->items()->count(), 1);
    EXPECT_EQ(title(*seriesPage, 0), QStringLiteral("Elsewhere"));
}

// The live category has the same number as the stored movies, yet stays empty, since the type
// decides which service is asked. The loaded signal has to come in both cases, or the page would
// wait for ever.
TEST_F(CategoryVodPageTest, ALiveOrUnknownCategoryShowsAnEmptyGrid) {
    storeMovies(3, 7);
    LogCapture log;
    auto live = make(category(CategoryType::live, 7, QStringLiteral("News")));
    loadAndWait(*live);
    EXPECT_EQ(live->items()->count(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Illegal state, invalid type found")));

    auto empty = make(category(CategoryType::movies, 99, QStringLiteral("Nothing")));
    loadAndWait(*empty);
    EXPECT_EQ(empty->items()->count(), 0);
}

TEST_F(CategoryVodPageTest, OnlyTheLatestLoadIsShown) {
    storeMovies(20, 7);
    auto model = make(category(CategoryType::movies, 7, QStringLiteral("Action")));
    QSignalSpy loaded(model.get(), &CategoryVodPageViewModel::loaded);
    QSignalSpy counted(model->items(), &CategoryVodModel::countChanged);
    // Checks the model's rules on each change and aborts the test at the first breach, such as
    // rows changing without their begin and end calls.
    QAbstractItemModelTester tester(model->items(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Attached before the first load, so the zero at the end of the test covers all three loads.
    QSignalSpy resets(model->items(), &QAbstractItemModel::modelReset);
    model->load();
    // Started at once, so the first load is outdated before it can answer; its result has to be
    // dropped without a signal.
    model->load();
    // Accepts one or more here; the exact count is checked after a late answer has had time to
    // arrive.
    ASSERT_TRUE(waitUntil([&] { return loaded.count() >= 1; }));
    // Give the earlier answer every chance to arrive after the latest one.
    ASSERT_TRUE(waitFor(movies->byCategory(id(7))));
    QCoreApplication::processEvents();
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(counted.count(), 1);
    EXPECT_EQ(model->items()->count(), 20);

    // A load again takes the tiles away and brings the new answer's, without a reset.
    QSignalSpy removed(model->items(), &QAbstractItemModel::rowsRemoved);
    loadAndWait(*model);
    // All 20 tiles leave in a single removal, not one by one.
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(model->items()->count(), 20);
    EXPECT_EQ(title(*model, 0), QStringLiteral("Movie 19"));
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(CategoryVodPageTest, TheCategoryCardOpensByItsRouteWithTheCategorysKindKeyAndName) {
    // The route's page finds its services through this registry, so both have to be there before
    // it is opened.
    ServiceLocator registry;
    registry.registerInstance<MovieService>(movies);
    registry.registerInstance<SeriesService>(series);
    RouteNavigator navigator(QStringLiteral("test navigator"));
    DialogHost dialogs(nullptr);
    registerCategoryPages(dialogs, navigator, registry);
    // As a view passes them: the kind as a number, the key and the name as texts.
    const QVariantMap arguments{{kCategoryTypeArgument, double(ContentKind::Movies)},
                                {kCategoryKeyArgument, id(7).key()},
                                {kCategoryNameArgument, QStringLiteral("Action")}};
    // No view is attached, so the accepted request is kept until one comes and already counts as
    // open.
    EXPECT_TRUE(dialogs.open(Route::CategoryVod, arguments)) << "waits for the view";
    LogCapture log;
    // A copy with one argument taken out, so the refusal can only come from the missing name.
    QVariantMap unnamed = arguments;
    unnamed.remove(kCategoryNameArgument);
    EXPECT_FALSE(dialogs.open(Route::CategoryVod, unnamed));
    EXPECT_TRUE(log.contains(QStringLiteral("The route CategoryVod was opened without its \"name\"")));
    // Still the one from the first call: a refused route leaves nothing behind.
    EXPECT_EQ(dialogs.openCount(), 1);
}

} // namespace
} // namespace vireo::test
