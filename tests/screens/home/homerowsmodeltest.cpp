// The rows model behind the home pages: in-place updates and a long row in a real view.
#include "core/records/channellistitem.h"
#include "screens/home/homerowsmodel.h"
#include "tests/screens/home/homefakes.h"
#include "tests/viewsupport.h"
#include "ui/l10n/apptexts.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QPointer>
#include <QQuickWindow>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vireo::test {
namespace {

// The two formatters are kept bare because the tests in this file do not check resume subtitles.
HomeRowTexts plainTexts() {
    HomeRowTexts t;
    t.recentlyAdded = "Recently added";
    t.recentlyWatched = "Recently Watched";
    t.myList = "My list";
    t.trendingMovies = "Trending movies";
    t.trendingTvShows = "Trending tv shows";
    t.resumeWatching = "Resume watching";
    t.minutesRemaining = [](qint64 m) { return QString::number(m); };
    t.resumeSeasonEpisode = [](qint64, qint64) { return QString(); };
    return t;
}

// Starts a home state over one movie, one series and one group of 5000 channels. On the home page
// this makes three rows, which the tests address by index: 0 featured, 1 recently added, 2
// channels.
struct RowsModelTest : ::testing::Test {
    HomeFakes fakes;
    TestClock clock;
    std::unique_ptr<HomeStateImpl> state;
    void SetUp() override {
        // The last argument is the date the row is sorted by: the series with 6 is newer than the
        // movie with 5 and comes first when the two are merged.
        fakes.movies->recentAnswers.value = {movie(1, "m1", 5)};
        fakes.series->recentAnswers.value = {series(2, "s1", 6)};
        QList<Channel> many;
        for (int i = 0; i < 5000; ++i) {
            Channel c;
            c.id = ContentId{"XC_a", ExternalId(IntExternalId{i})};
            c.name = QStringLiteral("Channel %1").arg(i);
            many << c;
        }
        const ChannelFilter group = ChannelGroup{"g", "Big group"};
        fakes.channels->filters.value = {group};
        // The fake looks channels up by the filter's text, so the key must come from the same
        // filter that is listed above; otherwise the row would be empty.
        fakes.channels->channelsByFilter[toText(group)] = many;
        fakes.playlists->setAll({playlistNamed("XC_a")});
        state = std::make_unique<HomeStateImpl>(fakes.deps(), clock);
        // The state loads in the background, so the tests must not begin before the channel row
        // and the recent series are there. A failed assertion here also keeps the test body from
        // running.
        ASSERT_TRUE(waitUntil([&] { return state->channelRows().size() == 1 && !state->series().recent.isEmpty(); }));
    }
};

// The home page's rows in a window, over a rows model made from the fakes.
struct RowsWindowTest : RowsModelTest {
    // The order matters: the singleton must be installed before any QML is created, and the rows
    // model must exist before it is handed to the window. Failure is only reported here, so
    // callers still have to assert that the window exists.
    void showHomePage() {
        // The view reads the home state as its singleton.
        HomeStateImpl::installSingleton(state.get());
        TileDeps tiles;
        // The featured row's header shows the item as given.
        tiles.makeHeader = [](const VodItem& item) { return new VodHeaderViewModel(VodHeaderViewModel::Deps{}, item); };
        rows = std::make_unique<HomeRowsModel>(state.get(), plainTexts(), HomeRowsModel::HomePage, tiles);
        // Lets the engine find the Vireo.Screens.Home module that the inline QML imports from the
        // program's resources.
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import Vireo.Screens.Home
            Window {
                id: window
                required property HomeRowsModel rows
                width: 1280; height: 720; visible: true
                HomeContentSection { anchors.fill: parent; rows: window.rows }
            })", QUrl(QStringLiteral("qrc:/rowstest.qml")));
        // The window declares "rows" as a required property, so it has to be given at creation;
        // setting it afterwards would be too late and creation would fail.
        window.reset(component.createWithInitialProperties({{QStringLiteral("rows"), QVariant::fromValue<QObject*>(rows.get())}}));
        EXPECT_TRUE(window) << component.errorString().toStdString();
    }
    // Taken down from the user to the used: the window reads both the rows and the singleton, and
    // the rows point at the state. The state itself belongs to the base fixture and is destroyed
    // last.
    void TearDown() override {
        window.reset();
        rows.reset();
        HomeStateImpl::uninstallSingleton();
    }

    AppTexts texts{QStringList{QStringLiteral("en")}};
    QQmlEngine engine;
    std::unique_ptr<HomeRowsModel> rows;
    // Declared after the engine and the rows, so that reverse destruction would also remove the
    // window before them.
    std::unique_ptr<QObject> window;
};

TEST_F(RowsModelTest, AReloadThatChangesNothingKeepsEveryRowAndItsTiles) {
    HomeRowsModel rows(state.get(), plainTexts());
    // Waiting for the row count alone is not enough, because the test compares the channel tiles
    // and needs the full list in place first.
    ASSERT_TRUE(waitUntil([&] {
        return rows.rowCount() == 3 && rows.data(rows.index(2), HomeRowsModel::ItemsRole).value<RowItemsModel*>()->count() == 5000;
    }));
    EXPECT_EQ(rows.data(rows.index(0), HomeRowsModel::KindRole).toString(), "featured");
    EXPECT_EQ(rows.data(rows.index(2), HomeRowsModel::KindRole).toString(), "channels");
    // Remembers the address of each row's tile model. Equal addresses after the reload prove that
    // the rows were kept and not replaced by equal ones.
    QList<QObject*> before;
    for (int i = 0; i < rows.rowCount(); ++i) before << rows.data(rows.index(i), HomeRowsModel::ItemsRole).value<QObject*>();

    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);
    // The channel row is fetched anew (a new list of the same channels): its tiles stay.
    auto* channels = rows.data(rows.index(2), HomeRowsModel::ItemsRole).value<RowItemsModel*>();
    QSignalSpy channelResets(channels, &QAbstractItemModel::modelReset);
    QSignalSpy channelUpdates(channels, &QAbstractItemModel::dataChanged);
    // The channels have been fetched before, so the reload is recognised by the counter rising
    // above this value.
    const int channelCalls = fakes.channels->channelCalls;
    state->favouritesChanged().push(CategoryType::movies); // nothing favourite: the same rows
    ASSERT_TRUE(waitUntil([&] { return fakes.channels->channelCalls > channelCalls; }));
    // Either signal ends the wait. If the row were reset instead of updated, the test would then
    // fail at the reset count below with its message, not here by running out of time.
    ASSERT_TRUE(waitUntil([&] { return !channelUpdates.isEmpty() || !channelResets.isEmpty(); }));
    // Makes the rebuild happen now, so that the comparisons below cannot pass merely because it
    // was still to come.
    rows.rebuildNow();
    for (int i = 0; i < rows.rowCount(); ++i) EXPECT_EQ(rows.data(rows.index(i), HomeRowsModel::ItemsRole).value<QObject*>(), before[i]);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(channelResets.count(), 0) << "a reload of the same channels rebuilt every card";
    EXPECT_EQ(channels->count(), 5000);
    EXPECT_TRUE(channels->channelItem(0).isValid()) << "the reloaded cards lost where their channels are listed";

    // A new favourite adds one row in place.
    Movie fav = movie(3, "fav");
    fav.favoriteData = FavoriteData{true, 1};
    // The same signal as before now has a different result: the favourite brings a "My list" row,
    // so the count goes from 3 to 4 by a single insertion, and the rows around it stay.
    fakes.movies->favouriteAnswers.value = {fav};
    QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
    state->favouritesChanged().push(CategoryType::movies);
    ASSERT_TRUE(waitUntil([&] { return rows.rowCount() == 4; }));
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(resets.count(), 0);
}

// What a tile's click and menu act on: the item as its row lists it, through what the wiring
// handed in; nothing for an index outside the row or an item of another kind.
TEST_F(RowsModelTest, TilesHandTheirItemToTheMenusAndTheDetailsPage) {
    QList<QString> opened;
    // The first callback in the braces receives the item whose details are to be opened; the test
    // records its key. The second entry is left empty.
    HomeRowsModel rows(state.get(), plainTexts(), HomeRowsModel::HomePage,
                       {[&](const VodItem& item) { opened << vodOf(item).identifier.key(); }, {}});
    ASSERT_TRUE(waitUntil([&] {
        return rows.rowCount() == 3 && rows.data(rows.index(2), HomeRowsModel::ItemsRole).value<RowItemsModel*>()->count() == 5000;
    }));
    auto* featured = rows.data(rows.index(0), HomeRowsModel::ItemsRole).value<RowItemsModel*>();
    auto* channels = rows.data(rows.index(2), HomeRowsModel::ItemsRole).value<RowItemsModel*>();
    ASSERT_EQ(featured->count(), 2);
    // This row mixes movies and series, so it has no single category type and answers -1.
    EXPECT_EQ(featured->categoryType(), -1);

    // The series (newer) comes first in the merged row.
    const QVariantMap first = featured->vodItem(0);
    EXPECT_EQ(first.value("type").toInt(), int(CategoryType::series));
    EXPECT_EQ(first.value("key").toString(), series(2, "s1", 6).identifier.key());
    EXPECT_EQ(featured->vodItem(1).value("type").toInt(), int(CategoryType::movies));
    // The index counts in the merged order, so 1 is the movie even though it is the only movie in
    // the row.
    featured->openDetails(1);
    EXPECT_EQ(opened, QList<QString>{movie(1, "m1", 5).identifier.key()});

    // The last tile is used because it shows that an index reaches the right channel at the far
    // end of the long list.
    const QVariant listed = channels->channelItem(4999);
    ASSERT_TRUE(listed.canConvert<ChannelListItem>());
    EXPECT_EQ(listed.value<ChannelListItem>().channel.name, "Channel 4999");
    // The item also carries the filter its row was built from. The filters are compared through
    // their text form.
    EXPECT_EQ(toText(listed.value<ChannelListItem>().filter), toText(ChannelFilter(ChannelGroup{"g", "Big group"})));

    // These are the nearest indexes outside the row on either side, as the valid ones run from 0
    // to 4999.
    for (int outside : {-1, 5000}) EXPECT_FALSE(channels->channelItem(outside).isValid()) << outside;
    EXPECT_TRUE(featured->vodItem(2).isEmpty());
    EXPECT_FALSE(featured->channelItem(0).isValid()) << "a movie is no channel";
    EXPECT_TRUE(channels->vodItem(0).isEmpty()) << "a channel is no movie";
    // An index past the end is ignored: the list still holds the one key from the call above.
    featured->openDetails(5);
    EXPECT_EQ(opened.size(), 1);
}

// A poster shows the cover, else the backdrop; a landscape tile (resume, trending) the backdrop,
// else the cover. An empty address counts as none.
TEST(RowTilePictures, PostersUprightLandscapeTilesWide) {
    struct Case {
        std::optional<QString> cover, backdrop;
        const char* poster;
        const char* wide;
    } cases[] = {
        {QStringLiteral("c.jpg"), QStringLiteral("b.jpg"), "c.jpg", "b.jpg"},
        {QStringLiteral("c.jpg"), std::nullopt, "c.jpg", "c.jpg"},
        {QStringLiteral("c.jpg"), QString(), "c.jpg", "c.jpg"},
        {QString(), QStringLiteral("b.jpg"), "b.jpg", "b.jpg"},
        {std::nullopt, std::nullopt, "", ""},
    };
    QList<VodRef> items;
    for (const Case& c : cases) {
        // The size is read before the movie is appended, so the ids run from 1 to 5 and no two
        // items are the same movie.
        Movie m = movie(int(items.size()) + 1, "m");
        m.visual.cover = c.cover;
        m.visual.backdrop = c.backdrop;
        items << VodRef(m);
    }
    // The row needs no home state here, because its items are handed over directly through
    // setSource().
    RowItemsModel row(nullptr, plainTexts());
    row.setSource(std::make_shared<ListPagedResult<VodRef>>(items));
    for (int i = 0; i < int(items.size()); ++i) {
        EXPECT_EQ(row.data(row.index(i), RowItemsModel::ImageRole).toString(), QString::fromUtf8(cases[i].poster)) << i;
        EXPECT_EQ(row.data(row.index(i), RowItemsModel::WideImageRole).toString(), QString::fromUtf8(cases[i].wide)) << i;
    }
}

// Ids follow the position, starting at 1. Two lists made here therefore have the same ids at the
// same places, and differ just in names and length; the tests below rely on that to tell a kept
// item from a changed one.
PagedResultPtr<VodRef> moviesNamed(const QStringList& names) {
    QList<VodRef> items;
    for (const QString& name : names) items << VodRef(movie(int(items.size()) + 1, name));
    return std::make_shared<ListPagedResult<VodRef>>(items);
}

// A row's tiles change in place whatever the new length: a reset would rebuild every tile under
// the pointer. The first list comes in as insertions.
TEST(RowItemsInPlace, ANewListOfAnyLengthChangesTheTilesInPlace) {
    struct Case {
        // The cases cover a first list, growing, shrinking, equal length and emptying. For 3 to 4,
        // the first three tiles are updated and one is inserted; for 4 to 2, two are updated and
        // two removed.
        int before, after;
    } cases[] = {{0, 3}, {3, 4}, {4, 2}, {2, 2}, {2, 0}};
    for (const Case& c : cases) {
        RowItemsModel row(nullptr, plainTexts());
        // With nothing before, no source is set at all, so the case 0 to 3 exercises the very
        // first setSource() of a row.
        if (c.before > 0) row.setSource(moviesNamed(QStringList(c.before, QStringLiteral("old"))));
        QSignalSpy resets(&row, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&row, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&row, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&row, &QAbstractItemModel::dataChanged);
        row.setSource(moviesNamed(QStringList(c.after, QStringLiteral("new"))));
        EXPECT_EQ(resets.count(), 0) << c.before << " -> " << c.after;
        EXPECT_EQ(inserted.count(), c.after > c.before ? 1 : 0) << c.before << " -> " << c.after;
        EXPECT_EQ(removed.count(), c.after < c.before ? 1 : 0) << c.before << " -> " << c.after;
        // The tiles present in both lists are announced by one dataChanged. When either length is
        // 0 there are none, and no such signal may come.
        EXPECT_EQ(changed.count(), std::min(c.before, c.after) > 0 ? 1 : 0) << c.before << " -> " << c.after;
        EXPECT_EQ(row.count(), c.after);
        // The last tile is the telling one: an inserted tile when the row grew (index 3 for 3 to
        // 4), an updated one when it shrank (index 1 for 4 to 2).
        if (c.after > 0) EXPECT_EQ(row.data(row.index(c.after - 1), RowItemsModel::TitleRole).toString(), "new");
    }
}

// The featured row's pages follow its items in place: a page whose item stays keeps its header,
// another item at a place gets a header of its own (the earlier one is freed), pages come and go
// at the end. A header is made when its page is first shown.
TEST(FeaturedHeaders, FollowTheRowInPlace) {
    // Counts the headers made, which shows whether one was built before it was asked for.
    int made = 0;
    TileDeps tiles;
    tiles.makeHeader = [&made](const VodItem& item) {
        ++made;
        return new VodHeaderViewModel(VodHeaderViewModel::Deps{}, item);
    };
    RowItemsModel row(nullptr, plainTexts(), nullptr, tiles);
    row.showHeaders();
    VodHeadersModel* headers = row.headers();
    ASSERT_TRUE(headers);
    // Reading HeaderRole is what makes a missing header, so calling this stands for showing the
    // page. Calls made just to look have that effect as well.
    auto header = [&](int page) {
        return headers->data(headers->index(page), VodHeadersModel::HeaderRole).value<VodHeaderViewModel*>();
    };
    row.setSource(moviesNamed({"a", "b"}));
    ASSERT_EQ(headers->count(), 2);
    EXPECT_EQ(made, 0) << "a header was made before its page showed";
    // A QPointer becomes null when its object is destroyed, so the test can see a header being
    // freed without owning it.
    QPointer<VodHeaderViewModel> first = header(0), second = header(1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->title(), "a");
    EXPECT_EQ(header(0), first.data()) << "a page's header was made again";

    QSignalSpy resets(headers, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(headers, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(headers, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(headers, &QAbstractItemModel::dataChanged);
    // The same first item, another second one, a third.
    QList<VodRef> next{VodRef(movie(1, "a")), VodRef(movie(7, "c")), VodRef(movie(8, "d"))};
    // Item 1 stays at page 0, item 7 replaces item 2 at page 1, and item 8 is new at the end.
    // Hence one dataChanged for row 1 and one insertion.
    row.setSource(std::make_shared<ListPagedResult<VodRef>>(next));
    ASSERT_EQ(headers->count(), 3);
    EXPECT_EQ(header(0), first.data());
    EXPECT_EQ(header(1)->title(), "c");
    EXPECT_EQ(header(2)->title(), "d");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().at(0).value<QModelIndex>().row(), 1);
    EXPECT_EQ(inserted.count(), 1);
    // Objects given to deleteLater() are not destroyed until the event loop gets to them. This
    // handles those deletions at once; without it the old header could still be alive at the check
    // below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(second) << "the header of the item that went was kept";

    // The remaining "a" has id 1 again, so page 0 is kept and pages 1 and 2 leave in a single
    // removal.
    row.setSource(moviesNamed({"a"}));
    EXPECT_EQ(headers->count(), 1);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(RowsWindowTest, ARowOf5000ChannelsBuildsOnlyTheTilesOnScreen) {
    showHomePage();
    ASSERT_TRUE(window);
    auto* quickWindow = qobject_cast<QQuickWindow*>(window.get());
    ASSERT_TRUE(quickWindow);
    // Counts an item and everything below it in the visual tree. It is a std::function because a
    // lambda cannot call itself by its own name.
    std::function<int(QQuickItem*, const char*)> countIn = [&](QQuickItem* item, const char* name) {
        int n = item->objectName() == QLatin1String(name) ? 1 : 0;
        for (QQuickItem* child : item->childItems()) n += countIn(child, name);
        return n;
    };
    auto count = [&](const char* name) { return countIn(quickWindow->contentItem(), name); };
    // At least one card must be there first; with none drawn, the upper limit below would hold
    // without proving anything.
    ASSERT_TRUE(waitUntil([&] { return count("channelCard") > 0; })) << "the channel row was not drawn";
    EXPECT_LT(count("channelCard"), 20) << "only the cards in view (and a small margin) exist";
}

// The featured carousel follows its row: a reload of as many items shows the new items in the
// same pages, and a row that empties takes its pages down without a header for nothing.
TEST_F(RowsWindowTest, TheFeaturedCarouselFollowsItsRowAndBuildsNoHeaderForNothing) {
    // Starts before the page is built, so that warnings raised during its creation are caught too.
    QmlWarningCapture warnings;
    showHomePage();
    ASSERT_TRUE(window);
    auto* root = qobject_cast<QQuickWindow*>(window.get())->contentItem();
    // Searches depth first and returns the first item with the name, or null when there is none.
    std::function<QQuickItem*(QQuickItem*, const QString&)> findIn = [&](QQuickItem* item, const QString& name) -> QQuickItem* {
        if (item->objectName() == name) return item;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = findIn(child, name)) return found;
        return nullptr;
    };
    // The title is looked for inside the given page, since other pages may hold an item of the
    // same name. A page or title that is not there yet gives an empty text, so waiting can simply
    // ask again.
    auto titleOfPage = [&](const QString& page) {
        QQuickItem* p = findIn(root, page);
        QQuickItem* title = p ? findIn(p, QStringLiteral("vodHeaderTitle")) : nullptr;
        return title ? title->property("text").toString() : QString();
    };
    ASSERT_TRUE(waitUntil([&] { return titleOfPage("featuredPage0") == "s1"; })) << "the first page shows the newest item";
    QPointer<QQuickItem> page = findIn(root, "featuredPage0");

    // The new series has date 7 against the movie's 5, so it takes the first place, and the row
    // still has two items. The page should therefore change its content and not be rebuilt.
    fakes.series->recentAnswers.value = {series(4, "s2", 7)};
    state->refreshTick().push(1);
    ASSERT_TRUE(waitUntil([&] { return titleOfPage("featuredPage0") == "s2"; })) << "the page kept the earlier item";
    // If the page had been destroyed, the pointer would be null and could not equal the page found
    // now.
    EXPECT_EQ(page.data(), findIn(root, "featuredPage0")) << "the page was built anew";

    // Both lists must be emptied, as the featured row stays while either of them still has an
    // item.
    fakes.series->recentAnswers.value = {};
    fakes.movies->recentAnswers.value = {};
    state->refreshTick().push(2);
    ASSERT_TRUE(waitUntil([&] { return !findIn(root, "featuredCarousel"); })) << "the empty row stays";
    // Gives work that is still queued after the removal a chance to run, so that its warnings are
    // counted as well.
    QCoreApplication::processEvents();
    EXPECT_TRUE(warnings.warnings().isEmpty()) << warnings.warnings().join("\n").toStdString();
}

} // namespace
} // namespace vireo::test
