// The details page's view model against the fake Xtream server and the fake movie database, over a
// store in a temporary folder: the load from the store, the provider and the movie database, the
// related rows, other sources, play, resume, my list and the next episode of a series.
#include "tests/screens/details/detailsfixture.h"

namespace vireo::test {
namespace {

using namespace std::chrono_literals;

TEST_F(DetailsTest, AMovieLoadsFromTheStoreTheProviderAndTheMovieDatabaseAndResumes) {
    // Movie 1 of the fake catalogue (movie-database id 500), watched 61 of 90 minutes.
    Movie stored = movie(100001, QStringLiteral("Movie 1 (1990)"), 0, QStringLiteral("XC_1"));
    stored.visual.cover = QStringLiteral("http://provider.test/low.jpg");
    Movie elsewhere = movie(7, QStringLiteral("Movie 1 (1990)"), 0, QStringLiteral("XC_2"));
    Movie recommended = movie(8, QStringLiteral("Sequel"), 0, QStringLiteral("XC_1"));
    recommended.tmdbId = 501;
    await(movies.saveAll({stored, elsewhere, recommended}));
    await(movies.update(stored.identifier, UserDataChange(PlaybackChange{std::nullopt, {5, 90min, 61min}})));
    tmdb.setDetails(Kind::movie, 500, Json{{"id", 500}, {"title", "The First Movie"}, {"tagline", "It begins"}, {"overview", "All about it."}});
    tmdb.setPart(Kind::movie, 500, QStringLiteral("images"),
                 Json{{"backdrops", Json::array({Json{{"file_path", "/back.jpg"}, {"iso_639_1", nullptr}, {"vote_average", 5.0}}})},
                      {"logos", Json::array()}, {"posters", Json::array()}});
    tmdb.setPart(Kind::movie, 500, QStringLiteral("credits"),
                 Json{{"cast", Json::array({Json{{"id", 1}, {"name", "Ada Actor"}, {"character", "Hero"},
                                                 {"known_for_department", "Acting"}, {"profile_path", "/ada.jpg"}}})},
                      {"crew", Json::array()}});
    tmdb.setPart(Kind::movie, 500, QStringLiteral("recommendations"),
                 Json{{"page", 1}, {"results", Json::array({FakeTmdbServer::movieEntry(501, QStringLiteral("Sequel"), QStringLiteral("Sequel"))})}});

    VodDetailsViewModel& page = open(stored);
    // At once (the given item, or the stored one when the store answered at once): no picture
    // before the movie database's.
    EXPECT_EQ(page.backdrop(), QString());
    waitLoaded();

    EXPECT_EQ(page.title(), QStringLiteral("The First Movie"));
    EXPECT_EQ(page.backdrop(), QStringLiteral("https://images.test/t/p/original/back.jpg"));
    EXPECT_EQ(page.description(), QStringLiteral("All about it.")); // the movie database's overview
    EXPECT_EQ(page.originalName(), QStringLiteral("Original name: Movie 1 (1990)"));
    EXPECT_TRUE(page.hasTrailer());
    ASSERT_EQ(page.cast()->rowCount(), 1);
    EXPECT_EQ(page.cast()->index(0).data(CastListModel::NameRole).toString(), QStringLiteral("Ada Actor"));
    EXPECT_EQ(page.cast()->index(0).data(CastListModel::CharacterRole).toString(), QStringLiteral("Hero"));
    ASSERT_EQ(page.recommendationItems().size(), 1);
    EXPECT_EQ(vodOf(page.recommendationItems()[0]).identifier, recommended.identifier);
    EXPECT_EQ(page.recommendations()->index(0).data(VodTileListModel::TitleRole).toString(), QStringLiteral("Sequel"));
    EXPECT_TRUE(page.similarItems().isEmpty());
    ASSERT_EQ(page.otherSourcesCount(), 1);
    EXPECT_EQ(vodOf(page.otherSources()[0]).identifier, elsewhere.identifier);

    // Resume at the saved position.
    EXPECT_EQ(page.playLabel(), QStringLiteral("29 minutes remaining"));
    page.play();
    ASSERT_EQ(played.size(), 1);
    ASSERT_TRUE(std::holds_alternative<Movie>(played[0].content));
    ASSERT_TRUE(std::get<Movie>(played[0].content).playback);
    EXPECT_EQ(std::get<Movie>(played[0].content).playback->position, 61min);

    page.openTrailer();
    EXPECT_EQ(trailers, QStringList{QStringLiteral("trailer1")});
    // The other sources on their card: dismissed, nothing opens; the entry chosen opens its page.
    page.showOtherSources();
    QCoreApplication::processEvents();
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(vodOf(offered[0]).identifier, elsewhere.identifier);
    EXPECT_TRUE(opened.isEmpty());
    chosenSource = 0;
    page.showOtherSources();
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 1; }));
    EXPECT_EQ(vodOf(opened[0]).identifier, elsewhere.identifier);

    // My list: the label follows the stored answer.
    EXPECT_EQ(page.myListLabel(), QStringLiteral("Add to my list"));
    QSignalSpy changed(&page, &VodDetailsViewModel::itemChanged);
    page.toggleMyList();
    EXPECT_TRUE(waitUntil([&] { return page.myListLabel() == QStringLiteral("Remove from my list"); }));
}

TEST_F(DetailsTest, ASeriesShowsSeasonsAndEpisodesAndPlaysTheNextEpisode) {
    // Series 3 of the fake catalogue: three seasons of three episodes, sent as per-season arrays.
    Series stored = series(200003, QStringLiteral("Series 3"), 0, QStringLiteral("XC_1"));
    await(seriesRepo.saveAll({stored}));
    VodDetailsViewModel& page = open(stored);
    waitLoaded();
    const Series& loaded = std::get<Series>(page.item());
    ASSERT_EQ(loaded.episodes.size(), 9);
    EXPECT_EQ(page.seasons()->rowCount(), 3);
    EpisodeListModel& episodes = *page.episodes();
    ASSERT_EQ(episodes.rowCount(), 9);
    EXPECT_EQ(episodes.data(episodes.index(4), EpisodeListModel::LabelRole).toString(), QStringLiteral("Season 2 Episode 2"));
    EXPECT_EQ(page.firstEpisodeOfSeason(3), 6);
    EXPECT_TRUE(page.castMembers().isEmpty()); // the movie database knows nothing of it

    // Never watched: "Watch" plays the first episode from its start.
    EXPECT_EQ(page.playLabel(), QStringLiteral("Watch"));
    page.play();
    ASSERT_EQ(played.size(), 1);
    EXPECT_EQ(played[0].episode->identifier, loaded.episodes[0].identifier);
    EXPECT_FALSE(played[0].episode->playback);

    // S1E2 watched to 2 minutes before its end: the page rereads and offers the next episode.
    const Episode second = loaded.episodes[1];
    QSignalSpy changed(&page, &VodDetailsViewModel::itemChanged);
    // Listening before the update: the reread may finish while the update is awaited.
    QSignalSpy rowsChanged(&episodes, &EpisodeListModel::dataChanged);
    QSignalSpy reset(&episodes, &EpisodeListModel::modelReset);
    await(seriesService->updateUserData(stored.identifier, PlaybackChange{second.identifier, {10, 45min, 43min}}));
    ASSERT_TRUE(waitUntil([&] { return page.playLabel() == QStringLiteral("Resume: S1E3"); }));
    EXPECT_EQ(page.startEpisode(), 1);
    // The reread changes the rows in place (the list keeps its place) and shows the progress.
    EXPECT_GE(rowsChanged.size(), 1);
    EXPECT_EQ(reset.size(), 0);
    EXPECT_TRUE(episodes.data(episodes.index(1), EpisodeListModel::HasPlaybackRole).toBool());
    EXPECT_NEAR(episodes.data(episodes.index(1), EpisodeListModel::ProgressRole).toDouble(), 43.0 / 45.0, 1e-9);
    page.play();
    ASSERT_EQ(played.size(), 2);
    EXPECT_EQ(played[1].episode->identifier, loaded.episodes[2].identifier);

    // An episode tile plays it as it is (resuming), its sheet's restart from the start.
    page.playEpisode(1);
    ASSERT_TRUE(played[2].episode->playback);
    EXPECT_EQ(played[2].episode->playback->position, 43min);
    page.restartEpisode(1);
    EXPECT_FALSE(played[3].episode->playback);
}

TEST(DetailsRules, ResumeEpisodeAndRemainingMinutes) {
    auto ep = [](qint64 n, std::optional<qint64> date, std::chrono::milliseconds pos = 0ms) {
        Episode e;
        e.identifier = ContentId{QStringLiteral("XC_1"), IntExternalId{n}};
        e.season = 1;
        e.num = n;
        if (date) e.playback = Playback{*date, 45min, pos};
        return e;
    };
    Series s;
    EXPECT_FALSE(resumeEpisode(s));
    s.episodes = {ep(1, std::nullopt), ep(2, std::nullopt)};
    EXPECT_FALSE(resumeEpisode(s)); // the first, never played
    s.episodes = {ep(1, 5, 10min), ep(2, 9, 20min), ep(3, 7)};
    EXPECT_EQ(resumeEpisode(s)->num, 2);
    s.episodes = {ep(1, 5), ep(2, 9, 41min), ep(3, std::nullopt)};
    EXPECT_EQ(resumeEpisode(s)->num, 3); // 4 minutes left: the next one
    s.episodes = {ep(1, 5), ep(2, 9, 41min)};
    EXPECT_EQ(resumeEpisode(s)->num, 2); // the last one stays
    EXPECT_EQ(minutesRemaining(Playback{0, 90min, 61min}), 29);
    EXPECT_EQ(minutesRemaining(Playback{0, 90min, 90min - 30s}), 0);
    Vod v;
    v.visual.cover = QStringLiteral("c.jpg");
    v.visual.backdrop = QStringLiteral("https://images.test/t/p/w1280/b.jpg");
    EXPECT_EQ(headerBackdrop(v), QString()); // no details yet
    v.hasDetails = true;
    EXPECT_EQ(headerBackdrop(v), QStringLiteral("https://images.test/t/p/original/b.jpg"));
}

} // namespace
} // namespace vireo::test
