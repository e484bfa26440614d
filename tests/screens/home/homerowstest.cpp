// The rows of the home, movies and series pages and the texts their tiles show.
#include "tests/screens/home/homefakes.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace vireo::test {
namespace {

using namespace std::chrono_literals;

// Unlike bare numbers, these formatters return whole phrases, so a subtitle shows both which text
// was chosen and the values put into it.
HomeRowTexts texts() {
    HomeRowTexts t;
    t.recentlyAdded = "Recently added";
    t.recentlyWatched = "Recently Watched";
    t.myList = "My list";
    t.trendingMovies = "Trending movies";
    t.trendingTvShows = "Trending tv shows";
    t.resumeWatching = "Resume watching";
    t.minutesRemaining = [](qint64 m) { return QString::number(m) + " minutes remaining"; };
    t.resumeSeasonEpisode = [](qint64 s, qint64 e) { return QStringLiteral("Resume: S%1E%2").arg(s).arg(e); };
    return t;
}

// The id is built from season and number, so season 2 episode 7 becomes 207, which stays distinct
// while numbers are below 100. A played episode lasts 40 minutes and its position is 40 minus what
// is left: by default 30 left, so position 10. Without a date it has no playback at all.
Episode episode(qint64 season, qint64 num, std::optional<qint64> playedAt, std::chrono::minutes left = 30min) {
    Episode e;
    e.season = season;
    e.num = num;
    e.identifier = ContentId{"XC_a", ExternalId(IntExternalId{season * 100 + num})};
    if (playedAt) e.playback = Playback{*playedAt, 40min, 40min - left};
    return e;
}

// "Kind:Title(n)" for each row.
QStringList describe(const QList<HomeRow>& rows) {
    // Each alternative of a row is a pointer, so the visitor picks the text by the type pointed
    // to. A VodRow is written as "Resume" when its type is pendingVod and as "Vod" otherwise;
    // whatever matches no earlier branch is treated as a channel row.
    QStringList out;
    for (const auto& row : rows) {
        out << std::visit(
            [](const auto& r) -> QString {
                using R = std::decay_t<decltype(*r)>;
                if constexpr (std::is_same_v<R, FeaturedRow>) return QStringLiteral("Featured:%1(%2)").arg(r->title).arg(r->items->length());
                else if constexpr (std::is_same_v<R, VodRow>)
                    return QStringLiteral("%1:%2(%3)").arg(r->type == SimpleVodViewType::pendingVod ? "Resume" : "Vod", r->title).arg(r->items->length());
                else if constexpr (std::is_same_v<R, TrendingRow>) return QStringLiteral("Trending:%1(%2)").arg(r->title).arg(r->items->length());
                else if constexpr (std::is_same_v<R, CategoriesRow>) return QStringLiteral("Categories(%1)").arg(r->categories.size());
                else if constexpr (std::is_same_v<R, VodCategoryRow>) return QStringLiteral("Category:") + r->category().name;
                else return QStringLiteral("Channels:") + filterDisplayName(r->filter, texts());
            },
            row);
    }
    return out;
}

struct HomeRowsTest : ::testing::Test {
    HomeFakes fakes;
    TestClock clock;
    std::unique_ptr<HomeStateImpl> state;
    // Builds a new row at each call and keeps none, so a test that needs the same row twice has to
    // hold on to it.
    CategoryRowCache categoryRow = [this](const Category& c) { return VodCategoryRow::of(c, fakes.movies.get(), fakes.series.get()); };

    // Answers must be put into the fakes before this call. It can be called repeatedly, as each
    // call makes a new state. The reload waits until a playlist is current, and the rows are
    // complete when it has finished.
    void load() {
        fakes.playlists->setAll({playlistNamed("XC_a")});
        state = std::make_unique<HomeStateImpl>(fakes.deps(), clock);
        ASSERT_TRUE(waitUntil([&] { return state->currentPlaylist().has_value(); }));
        ASSERT_TRUE(waitFor(state->reloadEverything()));
    }
};

TEST_F(HomeRowsTest, MoviesPageOrderAndConditions) {
    struct Case { const char* name; QList<Movie> trending, recent; QStringList expected; };
    // Trending movies win the featured place when there are some, and then the recent ones do not
    // appear on this page at all. Recent movies are featured just when nothing is trending.
    const Case cases[] = {
        {"nothing", {}, {}, {"Categories(0)"}},
        {"recent only", {}, {movie(1, "r")}, {"Featured:Recently added(1)", "Categories(0)"}},
        {"trending twice, no recent", {movie(2, "t")}, {movie(1, "r")},
         {"Featured:Trending movies(1)", "Trending:Trending movies(1)", "Categories(0)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes.movies->trendingAnswers.value = c.trending;
        fakes.movies->recentAnswers.value = c.recent;
        // A playlist with only live categories still gets an (empty) categories row.
        fakes.categories->byType[int(CategoryType::live)].value = {category(CategoryType::live, 9, "News")};
        load();
        EXPECT_EQ(describe(buildMoviesPageRows(*state, texts(), categoryRow)), c.expected);
    }
}

// The expected order is featured, my list, resume, trending, the list of categories and then one
// row for each series category. The movie category "Action" must not show up among them.
TEST_F(HomeRowsTest, SeriesPageHasEveryRowAndOneRowPerCategoryLoadedOnFirstUse) {
    Series played = series(1, "played");
    played.episodes = {episode(1, 1, 10)};
    Series fav = series(2, "fav");
    fav.favoriteData = FavoriteData{true, 5};
    fakes.series->trendingAnswers.value = {series(3, "hot")};
    fakes.series->favouriteAnswers.value = {fav};
    fakes.series->historyAnswers.value = {played};
    fakes.categories->byType[int(CategoryType::series)].value = {category(CategoryType::series, 7, "Drama"),
                                                                  category(CategoryType::series, 8, "Comedy")};
    fakes.categories->byType[int(CategoryType::movies)].value = {category(CategoryType::movies, 6, "Action")};
    // The key is made from playlist XC_a and id 7, the identity that category() gives "Drama"
    // above.
    fakes.series->byCategoryItems[ContentId{"XC_a", ExternalId(IntExternalId{7})}.key()] = {series(9, "in drama")};
    load();
    // All three categories are waited for, including the movie one; otherwise its absence from the
    // rows might just mean that it had not loaded yet.
    ASSERT_TRUE(waitUntil([&] { return state->categories().size() == 3; }));
    const auto rows = buildSeriesPageRows(*state, texts(), categoryRow);
    EXPECT_EQ(describe(rows), (QStringList{"Featured:Trending tv shows(1)", "Vod:My list(1)", "Resume:Recently Watched(1)",
                                           "Trending:Trending tv shows(1)", "Categories(2)", "Category:Drama", "Category:Comedy"}));
    // Index 5 is the sixth entry of the expected list, "Drama". std::get throws if another kind of
    // row stands there.
    auto drama = std::get<std::shared_ptr<VodCategoryRow>>(rows[5]);
    EXPECT_EQ(fakes.series->byCategoryCalls, 0) << "nothing is loaded before the row is drawn";
    auto items = drama->items();
    // Asked again while the first load may still be running: the call count below must be 1, so
    // both calls share one load.
    drama->items();
    ASSERT_TRUE(waitFor(items));
    EXPECT_EQ(fakes.series->byCategoryCalls, 1);
    ASSERT_EQ(items.result()->length(), 1);
    EXPECT_EQ(vodOf(items.result()->at(0)).name.raw, "in drama");

    // A live category cannot become such a row, and of() reports that with an AppError, here even
    // with both sources null.
    EXPECT_THROW(VodCategoryRow::of(category(CategoryType::live, 1, "x"), nullptr, nullptr), AppError);
}

TEST_F(HomeRowsTest, HomePageMergesMoviesAndSeriesNewestFirst) {
    Movie m1 = movie(1, "movie fav old");
    m1.favoriteData = FavoriteData{true, 10};
    Series s1 = series(2, "series fav new");
    s1.favoriteData = FavoriteData{true, 20};
    Movie watched = movie(3, "movie watched");
    watched.playback = Playback{100, 90min, 10min};
    Series binge = series(4, "series watched later");
    // A series counts by its latest played episode, here 200, which puts it before the movie
    // watched at 100. Going by the first episode, 50, would turn the order round.
    binge.episodes = {episode(1, 1, 50), episode(1, 2, 200)};
    fakes.movies->favouriteAnswers.value = {m1};
    fakes.series->favouriteAnswers.value = {s1};
    fakes.movies->historyAnswers.value = {watched};
    fakes.series->historyAnswers.value = {binge};
    fakes.movies->recentAnswers.value = {movie(5, "recent movie", 3)};
    fakes.series->recentAnswers.value = {series(6, "recent series", 8)};
    // Of the three filters, two become rows: the live category gets none on the home page, while
    // the group gets one although it has no channels. The wait below therefore expects 2.
    fakes.channels->filters.value = {SpecialChannelList{Kind::favorites}, ChannelGroup{"g", "Empty group"},
                                     category(CategoryType::live, 1, "News")};
    load();
    ASSERT_TRUE(waitUntil([&] { return state->series().recent.size() == 1 && state->channelRows().size() == 2; }));
    const auto rows = buildHomePageRows(*state, texts());
    EXPECT_EQ(describe(rows), (QStringList{"Featured:Recently added(2)", "Resume:Recently Watched(2)", "Vod:My list(2)",
                                           "Vod:Recently added(2)", "Channels:My list", "Channels:Empty group"}));
    // Rows that hold no movies or series give an empty name, so a wrong row index shows up as a
    // failed comparison.
    auto nameAt = [&](int row, int index) {
        return std::visit([&](const auto& r) -> QString {
            using R = std::decay_t<decltype(*r)>;
            if constexpr (std::is_same_v<R, FeaturedRow> || std::is_same_v<R, VodRow>) return vodOf(r->items->at(index)).name.raw;
            else return {};
        }, rows[row]);
    };
    EXPECT_EQ(nameAt(0, 0), "recent series");
    EXPECT_EQ(nameAt(1, 0), "series watched later");
    EXPECT_EQ(nameAt(2, 0), "series fav new");
    EXPECT_EQ(nameAt(2, 1), "movie fav old");
}

TEST(HomeTileTexts, ResumeSubtitlesAndEpisodes) {
    // The values are date, duration and position, so 5 minutes remain.
    Movie almostDone = movie(1, "m");
    almostDone.playback = Playback{1, 100min, 95min};
    Movie overrun = movie(2, "m");
    overrun.playback = Playback{1, 10min, 12min}; // position past the duration
    Series threeEpisodes = series(3, "s");
    // The first episode has the latest date, 5, but the one to resume is the played episode
    // furthest along, S2E7 with date 3.
    threeEpisodes.episodes = {episode(1, 1, 5), episode(1, 2, 1), episode(2, 7, 3)};
    Series nextOne = series(4, "s");
    // The third episode is the furthest one played and has just 2 minutes left, so it counts as
    // finished and the unplayed fourth is offered. The 30 minutes left in the case above are too
    // many for that.
    nextOne.episodes = {episode(1, 1, 5), episode(1, 2, 1), episode(1, 3, 3, 2min), episode(1, 4, std::nullopt)};
    Series lastShort = series(5, "s");
    // It also has 2 minutes left, but no episode follows it, so it is offered again.
    lastShort.episodes = {episode(1, 1, 5, 2min)};
    Series unplayed = series(6, "s");
    unplayed.episodes = {episode(1, 1, std::nullopt)};

    struct Case { const char* name; VodRef item; QString subtitle; };
    const Case cases[] = {
        {"95 of 100 minutes", almostDone, "5 minutes remaining"},
        {"never below zero", overrun, "0 minutes remaining"},
        {"movie never played", movie(7, "m"), "Resume watching"},
        {"dates 5, 1, 3 resume the third", threeEpisodes, "Resume: S2E7"},
        {"2 minutes left moves to the next", nextOne, "Resume: S1E4"},
        {"the last episode stays", lastShort, "Resume: S1E1"},
        {"no playback", unplayed, "Resume watching"},
        {"no episodes", series(8, "s"), "Resume watching"},
    };
    for (const auto& c : cases) EXPECT_EQ(resumeSubtitle(c.item, texts()), c.subtitle) << c.name;

    // This goes by date alone and so finds the first episode, whereas the subtitle above picks the
    // third one of the same series.
    EXPECT_EQ(latestPlayback(VodRef(threeEpisodes))->date, 5);
    EXPECT_FALSE(latestPlayback(VodRef(unplayed)));
    EXPECT_DOUBLE_EQ(latestPlayback(VodRef(almostDone))->progress(), 0.95);
}

TEST(HomeTileTexts, ProgrammeTimesAndRatings) {
    const QDate day(2024, 5, 1);
    // Builds local times, matching the local clock times expected below, so the result does not
    // depend on the time zone of the machine.
    auto at = [&](int h, int m) { return QDateTime(day, QTime(h, m)).toMSecsSinceEpoch(); };
    EpgProgram show;
    show.start = at(20, 0);
    show.end = at(21, 0);
    struct Case { qint64 now; double elapsed; };
    // At 20:15, 15 of 60 minutes have passed, which is 0.25. Before the start and after the end
    // the share is held at 0 and 1.
    for (const auto& c : {Case{at(20, 15), 0.25}, Case{at(19, 0), 0.0}, Case{at(22, 0), 1.0}}) {
        const auto times = ProgrammeTimes::of(show, c.now);
        EXPECT_EQ(times.start, "20:00");
        EXPECT_EQ(times.end, "21:00");
        EXPECT_DOUBLE_EQ(times.elapsed, c.elapsed);
    }
    const auto none = ProgrammeTimes::of(std::nullopt, at(20, 0));
    EXPECT_EQ(none.start, "00:00");
    EXPECT_EQ(none.end, "00:00");
    EXPECT_EQ(none.elapsed, 0.0);
    EpgProgram zero = show;
    // With equal start and end the length is zero, and dividing by it would not give a usable
    // number; the share must be 0 instead.
    zero.end = zero.start;
    EXPECT_EQ(ProgrammeTimes::of(zero, at(20, 0)).elapsed, 0.0) << "an empty programme is not a number";

    // A rating keeps at least one decimal, so 8 is shown as "8.0", and a second decimal is not
    // rounded away.
    EXPECT_EQ(ratingText(7.5), "7.5");
    EXPECT_EQ(ratingText(8.0), "8.0");
    EXPECT_EQ(ratingText(6.25), "6.25");
}

} // namespace
} // namespace vireo::test
