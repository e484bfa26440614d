// The lists of the home state: the current playlist, the reloads by subject, stale answers.
#include "tests/screens/home/homefakes.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vireo::test {
namespace {

// Shared setup for the list tests. A test fills the fakes first and then calls make(), because the
// state starts loading while it is built. The state is a local of the test body, so it is
// destroyed before the fakes and the clock it refers to.
struct HomeStateLists : ::testing::Test {
    HomeFakes fakes;
    TestClock clock{1'700'000'000'000};

    // Builds the state and runs the event loop once, so that work queued during construction is
    // done before the test looks. Answers that need more than one pass are awaited with waitUntil
    // in the tests themselves.
    std::unique_ptr<HomeStateImpl> make() {
        auto state = std::make_unique<HomeStateImpl>(fakes.deps(), clock);
        QCoreApplication::processEvents();
        return state;
    }
    static QStringList names(const QList<Movie>& items) {
        QStringList out;
        for (const auto& m : items) out << m.name.raw;
        return out;
    }
};

// The fake has a movie ready, so an empty recent list together with zero calls shows that the
// service was not asked at all, rather than asked with no result. playlistsKnown() separates
// "there are none" from "not loaded yet".
TEST_F(HomeStateLists, NoPlaylistLeavesEveryListEmptyAndStoresNothing) {
    fakes.movies->recentAnswers.value = {movie(1, "A")};
    fakes.playlists->setAll({});
    auto state = make();
    EXPECT_FALSE(state->currentPlaylist());
    EXPECT_TRUE(state->playlistsKnown());
    EXPECT_TRUE(state->movies().recent.isEmpty());
    EXPECT_EQ(fakes.movies->recentAnswers.calls, 0);
    EXPECT_FALSE(fakes.store->contains("latestSelectedPlaylistInHome"));
}

// With XC_a and XC_b present, a stored XC_b is taken as it is. A stored XC_gone matches no
// playlist and falls back to the first, XC_a, and so does having nothing stored.
TEST_F(HomeStateLists, InitialChoiceIsTheStoredIdElseTheFirst) {
    struct Case { std::optional<QString> stored; QString expected; };
    const Case cases[] = {{QStringLiteral("XC_b"), "XC_b"}, {QStringLiteral("XC_gone"), "XC_a"}, {std::nullopt, "XC_a"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        // Fresh fakes for each case, because the state writes its choice back to the preferences
        // and the next case would otherwise start from it.
        HomeFakes local;
        local.playlists->setAll({playlistNamed("XC_a"), playlistNamed("XC_b")});
        // The save has to finish before the state is built, since the initial choice is read from
        // the preferences.
        if (c.stored) ASSERT_TRUE(waitFor(local.preferences->saveLatestPlaylist(c.stored)));
        HomeStateImpl state(local.deps(), clock);
        QCoreApplication::processEvents();
        ASSERT_TRUE(state.currentPlaylist());
        EXPECT_EQ(state.currentPlaylist()->id, c.expected);
        // The choice is written back even when it was a fallback, so the stale XC_gone is replaced
        // by XC_a.
        EXPECT_EQ(local.preferences->latestSelectedPlaylist(), c.expected);
    }
}

TEST_F(HomeStateLists, DeletingPlaylistsMovesToTheFirstThenToNone) {
    fakes.playlists->setAll({playlistNamed("XC_a"), playlistNamed("XC_b")});
    fakes.movies->recentAnswers.value = {movie(1, "A")};
    auto state = make();
    // Start on the second playlist, so that removing it really changes the current one. Deleting a
    // playlist that is not current would not exercise the fallback.
    state->selectPlaylistById("XC_b");
    ASSERT_TRUE(waitUntil([&] { return !state->movies().recent.isEmpty(); }));
    QList<qint64> ticks;
    QObject context;
    // Subscribed after the first load has arrived, so the list holds just the ticks caused by the
    // deletions below.
    auto sub = state->refreshTick().subscribe(&context, [&](qint64 t) { ticks << t; });

    fakes.playlists->setAll({playlistNamed("XC_a")});
    QCoreApplication::processEvents();
    EXPECT_EQ(state->currentPlaylist()->id, "XC_a");
    EXPECT_EQ(ticks.size(), 1) << "the new current playlist reloads everything";

    // With no playlist left there is nothing to fall back to: the current playlist becomes empty
    // and the lists loaded for the old one must be cleared, not left on screen.
    fakes.playlists->setAll({});
    QCoreApplication::processEvents();
    EXPECT_FALSE(state->currentPlaylist());
    EXPECT_TRUE(state->playlists().isEmpty());
    EXPECT_TRUE(state->movies().recent.isEmpty());
    EXPECT_TRUE(state->categories().isEmpty());
    // The stored id goes too, so that a later start does not look for a deleted playlist. The
    // store may be written after the state has changed, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return !fakes.store->contains("latestSelectedPlaylistInHome"); }));
}

// Playlists are compared by id alone. Selecting another object with the id XC_a is no change, so
// the call count stays as it was.
TEST_F(HomeStateLists, SelectingTheCurrentPlaylistReloadsNothingAndARenameKeepsTheOldName) {
    fakes.playlists->setAll({playlistNamed("XC_a", "Old")});
    auto state = make();
    const int before = fakes.movies->recentAnswers.calls;
    state->selectPlaylist(playlistNamed("XC_a", "Other name, same id"));
    EXPECT_EQ(fakes.movies->recentAnswers.calls, before);

    // After a rename in the store, playlists() shows the new name while currentPlaylist() keeps
    // the copy taken when it was selected. Code that needs the present name has to read it from
    // the list.
    fakes.playlists->setAll({playlistNamed("XC_a", "New")});
    QCoreApplication::processEvents();
    EXPECT_EQ(state->currentPlaylist()->name, "Old");
    EXPECT_EQ(state->playlists().first().name, "New");
}

// A pushed subject reloads the lists that depend on it, whatever content type it carries: pushing
// movies to favouritesChanged also reloads the series favourites and the channel rows. Trending
// and recent movies reload just for a playlist change or a tick.
TEST_F(HomeStateLists, EachSubjectReloadsItsListsOnly) {
    fakes.playlists->setAll({playlistNamed("XC_a")});
    auto state = make();
    // Snapshot of the call counters, in the same order as the columns of the table below. A new
    // list needs an entry here and a column in each row.
    auto counts = [&] {
        return std::vector<int>{fakes.categories->byType[0].calls, fakes.channels->filters.calls,
                                fakes.movies->trendingAnswers.calls, fakes.movies->favouriteAnswers.calls,
                                fakes.movies->historyAnswers.calls, fakes.movies->recentAnswers.calls,
                                fakes.series->favouriteAnswers.calls, fakes.series->historyAnswers.calls};
    };
    struct Case { const char* name; std::function<void()> push; std::vector<int> added; };
    const Case cases[] = {
        //                                  cat chan mTr mFav mHis mRec sFav sHis
        {"favourites", [&] { state->favouritesChanged().push(CategoryType::movies); }, {0, 1, 0, 1, 0, 0, 1, 0}},
        {"playback", [&] { state->playbackChanged().push(CategoryType::movies); }, {0, 1, 0, 0, 1, 0, 0, 1}},
        {"visibility", [&] { state->visibilityChanged().push(CategoryType::live); }, {1, 1, 0, 0, 0, 0, 0, 0}},
        {"playlist", [&] { state->refreshAll(); }, {1, 1, 1, 1, 1, 1, 1, 1}},
        {"tick", [&] { state->refreshTick().push(1); }, {1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = counts();
        c.push();
        // The counters are read after the event loop has run, so reloads that are queued rather
        // than started inside push() are counted as well.
        QCoreApplication::processEvents();
        const auto after = counts();
        for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i] - before[i], c.added[i]) << "list " << i;
    }
}

// The answers are given oldest first or mixed, so a list passed on unsorted would fail. Favourites
// dated none, 10 and 30 must come out as new, old, undated: an item without a date goes last.
TEST_F(HomeStateLists, ListsAreSortedNewestFirstAndHiddenCategoriesLeftOut) {
    auto fav = [](Movie m, std::optional<qint64> date) {
        if (date) m.favoriteData = FavoriteData{true, *date};
        return m;
    };
    auto played = [](Movie m, qint64 date) {
        m.playback = Playback{date, std::chrono::minutes(100), std::chrono::minutes(5)};
        return m;
    };
    fakes.movies->favouriteAnswers.value = {fav(movie(1, "undated"), std::nullopt), fav(movie(2, "old"), 10), fav(movie(3, "new"), 30)};
    fakes.movies->historyAnswers.value = {played(movie(4, "h-old"), 5), played(movie(5, "h-new"), 50)};
    fakes.movies->recentAnswers.value = {movie(6, "r-old", 1), movie(7, "r-new", 9)};
    // Of the three categories, the one with isVisible false is dropped. The two left keep live
    // before movies.
    Category hidden = category(CategoryType::movies, 2, "Hidden");
    hidden.visibility = VisibilityData{false, 1};
    Category shown = category(CategoryType::movies, 3, "Shown");
    shown.visibility = VisibilityData{true, 1};
    fakes.categories->byType[int(CategoryType::live)].value = {category(CategoryType::live, 1, "News")};
    fakes.categories->byType[int(CategoryType::movies)].value = {hidden, shown};
    fakes.playlists->setAll({playlistNamed("XC_a")});
    auto state = make();
    // History and categories arrive through separate requests, so both sizes are awaited before
    // the contents are compared.
    ASSERT_TRUE(waitUntil([&] { return state->movies().history.size() == 2 && state->categories().size() == 2; }));
    EXPECT_EQ(names(state->movies().favourites), (QStringList{"new", "old", "undated"}));
    EXPECT_EQ(names(state->movies().history), (QStringList{"h-new", "h-old"}));
    EXPECT_EQ(names(state->movies().recent), (QStringList{"r-new", "r-old"}));
    EXPECT_EQ(state->categories()[0].name, "News");
    EXPECT_EQ(state->categories()[1].name, "Shown");
}

TEST_F(HomeStateLists, AnAnswerForAPlaylistNoLongerCurrentIsDropped) {
    fakes.playlists->setAll({playlistNamed("XC_a"), playlistNamed("XC_b")});
    auto& live = fakes.categories->byType[int(CategoryType::live)];
    // Held answers stay pending until released by index, which lets the test choose the order in
    // which they arrive. Index 0 is the request made for XC_a, index 1 the one for XC_b.
    live.hold = true;
    fakes.channels->filters.hold = true;
    auto state = make();
    state->selectPlaylistById("XC_b");
    // Both requests must be pending at this point, otherwise the releases below would not be a
    // race between two playlists.
    ASSERT_EQ(live.waiting(), 2);
    ASSERT_EQ(fakes.channels->filters.waiting(), 2);
    QSignalSpy spy(state.get(), &HomeStateImpl::categoriesChanged);

    // The new playlist's answer comes first, the old one's after it: the old one is dropped.
    live.release(1, {category(CategoryType::live, 2, "B news")});
    fakes.channels->filters.release(1, {ChannelGroup{"g", "B group"}});
    ASSERT_TRUE(waitUntil([&] { return spy.count() == 1; }));
    live.release(0, {category(CategoryType::live, 1, "A news")});
    // The late answer has two groups where the valid one has one, so both the row count and the
    // name would reveal it if it were applied.
    fakes.channels->filters.release(0, {ChannelGroup{"g", "A group"}, ChannelGroup{"h", "A other"}});
    // Checking that nothing happened means something only after the late answers have had their
    // chance to be delivered, so the loop runs before the state is compared.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    ASSERT_EQ(state->categories().size(), 1);
    EXPECT_EQ(state->categories()[0].name, "B news");
    ASSERT_EQ(state->channelRows().size(), 1);
    EXPECT_EQ(std::get<ChannelGroup>(state->channelRows()[0]->filter).name, "B group");
    EXPECT_EQ(spy.count(), 1);
}

// Of the three filters, the special list and the group become rows and the category does not. Two
// channel fetches for two rows show that no row is loaded twice and that the skipped category
// costs no request.
TEST_F(HomeStateLists, ChannelRowsSkipCategoriesAndFetchEachRowOnce) {
    fakes.channels->filters.value = {SpecialChannelList{Kind::favorites}, ChannelGroup{"g", "Sport"},
                                     category(CategoryType::live, 1, "News")};
    fakes.playlists->setAll({playlistNamed("XC_a")});
    auto state = make();
    ASSERT_TRUE(waitUntil([&] { return state->channelRows().size() == 2; }));
    EXPECT_EQ(fakes.channels->channelCalls, 2);
    EXPECT_TRUE(std::holds_alternative<SpecialChannelList>(state->channelRows()[0]->filter));
}

} // namespace
} // namespace vireo::test
