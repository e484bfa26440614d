/*
 * Checks how the details of one movie or one series are fetched and mapped, including the odd
 * shapes that servers send. A ContentId names the playlist, which supplies server and login, and
 * the item number that goes into the request. Answers come from the fake server's generated
 * catalogue or from a canned response stored under the action and the item number. A canned
 * response stays in force until the next one for the same key, so each test sets it right before
 * the fetch it is meant for.
 */
#include "tests/sources/xtream/xtreamtestsupport.h"

using namespace vireo;
using namespace vireo::test;
using namespace std::chrono_literals;

namespace {

class XtreamDetails : public XtreamTest {
protected:
    // The details calls receive only a ContentId, so the playlist it names has to be known
    // beforehand. A source that can't find it fails with "No playlist", as the XC_9 case below
    // shows.
    void SetUp() override {
        XtreamTest::SetUp();
        playlist();
    }
    // Ids in the fixture's playlist, so tests only give the item number.
    static ContentId id(qint64 value) { return ContentId{QStringLiteral("XC_1"), IntExternalId{value}}; }
};

} // namespace

TEST_F(XtreamDetails, MovieFromTheGeneratedCatalogue) {
    const Movie movie = await(XtreamMovieDataSource(deps()).findDetails(id(100001)));
    EXPECT_EQ(movie.identifier, id(100001));
    EXPECT_TRUE(movie.categories.isEmpty());
    EXPECT_EQ(movie.name.raw, QStringLiteral("Movie 1 (1990)"));
    EXPECT_EQ(movie.duration, 5400s);
    EXPECT_EQ(movie.ratingOnTen, 7.1);
    EXPECT_EQ(movie.tmdbId, 500);
    EXPECT_EQ(movie.youtubeTrailer, QStringLiteral("trailer1"));
    EXPECT_EQ(movie.containerExtensions, QStringList{"mp4"});
    EXPECT_EQ(movie.visual.backdrop, server.baseUrl().toString() + QStringLiteral("/images/movie-backdrop-1.jpg"));
    // The release day is stored as midnight in local time, so the expected number is computed here
    // and differs with the machine's time zone.
    EXPECT_EQ(movie.releaseDate, QDateTime(QDate(2001, 4, 25), QTime(0, 0)).toMSecsSinceEpoch());
    EXPECT_TRUE(movie.hasDetails);
    const RecordedRequest r = server.requests().last();
    EXPECT_EQ(r.rawQuery, QByteArray("username=user&password=pass&action=get_vod_info&vod_id=100001"));
}

TEST_F(XtreamDetails, MovieDurationsAndMissingParts) {
    struct Case { QByteArray body; std::optional<std::chrono::milliseconds> duration; };
    // A duration under one minute counts as unknown: 59 seconds give none and 60 give a value.
    // Numbers in quotes are read too.
    const Case cases[] = {
        {R"({"info":{"duration_secs":59},"movie_data":{}})", std::nullopt},
        {R"({"info":{"duration_secs":"60"},"movie_data":{}})", 60s},
        {R"({"info":{},"movie_data":{}})", std::nullopt},
    };
    for (const auto& c : cases) {
        server.setResponse(QStringLiteral("get_vod_info:7"), {200, c.body});
        const Movie movie = await(XtreamMovieDataSource(deps()).findDetails(id(7)));
        EXPECT_EQ(movie.duration, c.duration) << c.body.constData();
        // A missing extension gives a list with one empty entry, not an empty list. Code that
        // takes the first entry relies on that.
        EXPECT_EQ(movie.containerExtensions, QStringList{QString()});
        EXPECT_EQ(movie.name.raw, QString());
    }
    // Real panels send "info":[] for a movie without details: the movie comes from movie_data.
    server.setResponse(QStringLiteral("get_vod_info:7"),
                       {200, R"x({"info":[],"movie_data":{"stream_id":7,"name":"Heat (1995)","added":"1700000000",)x"
                             R"x("category_id":"3","container_extension":"mkv","custom_sid":null,"direct_source":""}})x"});
    const Movie bare = await(XtreamMovieDataSource(deps()).findDetails(id(7)));
    EXPECT_EQ(bare.name.raw, QStringLiteral("Heat (1995)"));
    EXPECT_EQ(bare.containerExtensions, QStringList{"mkv"});
    // The "added" field is in seconds and becomes the modification date in milliseconds.
    EXPECT_EQ(bare.lastModificationDate, 1700000000000LL);
    EXPECT_EQ(bare.description.longText, std::nullopt);
    EXPECT_EQ(bare.duration, std::nullopt);
    EXPECT_TRUE(bare.hasDetails);
    // Only an empty array is let through in place of info. An array with content, a null info, or
    // an array for movie_data means that there is no movie to build.
    for (const QByteArray body : {QByteArray(R"({"info":[1],"movie_data":{}})"), QByteArray(R"({"info":null,"movie_data":{}})"),
                                  QByteArray(R"({"info":{"plot":"x"},"movie_data":[]})")}) {
        server.setResponse(QStringLiteral("get_vod_info:7"), {200, body});
        EXPECT_EQ(errorOf(XtreamMovieDataSource(deps()).findDetails(id(7))), QStringLiteral("Cannot find vod info for item 7")) << body.constData();
    }
    EXPECT_EQ(errorOf(XtreamMovieDataSource(deps()).findDetails(id(7))), QStringLiteral("Cannot find vod info for item 7"));
    // No canned answer is set for 999, so this is how the fake's own reply for that id comes out.
    EXPECT_EQ(errorOf(XtreamMovieDataSource(deps()).findDetails(id(999))), QStringLiteral("Cannot find vod info for item 999"));
    // Here the lookup of the playlist fails, so the error names the playlist and not the item.
    EXPECT_EQ(errorOf(XtreamMovieDataSource(deps()).findDetails(ContentId{QStringLiteral("XC_9"), IntExternalId{1}})),
              QStringLiteral("No playlist XC_9"));
}

TEST_F(XtreamDetails, SeriesWithEpisodesFromTheGeneratedCatalogue) {
    // Must be in place before the fetch, since the request lines are checked for the password
    // below.
    LogCapture log;
    const Series series = await(XtreamSeriesDataSource(deps()).findDetails(id(200002)));
    EXPECT_EQ(series.identifier, id(200002));
    EXPECT_EQ(series.name.raw, QStringLiteral("Series 2"));
    EXPECT_EQ(series.ratingOnTen, 6.0); // "rating" 0.5 is dropped, "rating_5based" 3 doubled
    EXPECT_EQ(series.tmdbId, 1401);
    EXPECT_TRUE(series.hasDetails);
    ASSERT_EQ(series.episodes.size(), 2 * FakeXtreamCatalogue::episodesPerSeason());
    // A season has three episodes, so index 3 is the first one of season 2.
    const Episode& e = series.episodes[3];
    // The catalogue counts series from 0: series 200002 has index 1, and the other two arguments
    // are season 2 and episode 1.
    EXPECT_EQ(e.identifier, id(FakeXtreamCatalogue::episodeId(1, 2, 1)));
    EXPECT_EQ(e.series, id(200002));
    EXPECT_EQ(e.season, 2);
    EXPECT_EQ(e.num, 1);
    EXPECT_EQ(e.name.raw, QString());
    // The answer has no episode name, so the raw name stays empty and a title is put together from
    // the series name with season and number padded to two digits.
    EXPECT_EQ(e.name.title, QStringLiteral("Series 2 - S02E01"));
    EXPECT_EQ(e.duration, 2700s);
    EXPECT_EQ(e.description.longText, QStringLiteral("Episode plot."));
    EXPECT_EQ(e.containerExtensions, QStringList{"mp4"});
    // Makes sure that requests were logged at all; without it the password check below could pass
    // on an empty log.
    EXPECT_TRUE(log.contains(QStringLiteral("Http request: ")));
    for (const auto& line : log.lines())
        EXPECT_FALSE(line.text.contains(QStringLiteral("password=pass"))) << line.text.toStdString();

    // "episodes" as an array of per-season arrays: the same episodes in season order.
    ASSERT_TRUE(FakeXtreamCatalogue::seriesHasSeasonArrays(2));
    const Series third = await(XtreamSeriesDataSource(deps()).findDetails(id(200003)));
    // The index is 2 for series 200003. The first and last episodes are checked below, which shows
    // that the seasons were joined in order.
    ASSERT_EQ(third.episodes.size(), FakeXtreamCatalogue::seasonsOf(2) * FakeXtreamCatalogue::episodesPerSeason());
    EXPECT_EQ(third.episodes[0].identifier, id(FakeXtreamCatalogue::episodeId(2, 1, 1)));
    EXPECT_EQ(third.episodes.last().identifier, id(FakeXtreamCatalogue::episodeId(2, 3, 3)));
    EXPECT_EQ(third.episodes.last().season, 3);
    EXPECT_EQ(third.episodes.last().name.title, QStringLiteral("Series 3 - S03E03"));

    // "episodes": [] as real servers send for a series without any.
    EXPECT_TRUE(await(XtreamSeriesDataSource(deps()).findDetails(id(200004))).episodes.isEmpty());
}

TEST_F(XtreamDetails, EpisodeShapes) {
    // Covers the form where seasons are object members. "2" stands before "1" to show that the
    // order of the answer is kept and not sorted. A rating of 0 is dropped, and 0.4 doubled to 0.8
    // is still too low to count.
    server.setResponse(QStringLiteral("get_series_info:5"), {200, R"({
        "info": {"name":"S","rating":"0","rating_5based":"0.4","episode_run_time":0},
        "episodes": {
            "2": [{"id":"21","episode_num":"1","season":2,"info":{"duration_secs":59}}],
            "x": 7,
            "1": [{"id":11}, {"episode_num":2}, {"id":12,"info":[]}]
        }})"});
    const Series series = await(XtreamSeriesDataSource(deps()).findDetails(id(5)));
    EXPECT_EQ(series.ratingOnTen, std::nullopt);
    EXPECT_EQ(series.duration, std::nullopt);
    ASSERT_EQ(series.episodes.size(), 3); // object order, the number skipped, the one without id dropped
    EXPECT_EQ(series.episodes[0].identifier, id(21));
    // The limit of one minute applies to episodes as it does to movies.
    EXPECT_EQ(series.episodes[0].duration, std::nullopt);
    EXPECT_EQ(series.episodes[1].identifier, id(11));
    // This episode sits under the key "1" but has no season field of its own. The key is not used
    // in its place, so the season is 0.
    EXPECT_EQ(series.episodes[1].season, 0);
    EXPECT_EQ(series.episodes[1].containerExtensions, QStringList{QString()});
    // An empty array as the episode's info is accepted and leaves the description unset.
    EXPECT_EQ(series.episodes[2].description.longText, std::nullopt);

    // The same rules for the array form: an entry that is not a list of episodes is passed over,
    // and the seasons around it are still read.
    server.setResponse(QStringLiteral("get_series_info:5"), {200, R"({"info":{},"episodes":[
        [{"id":"11","episode_num":1,"season":1},{"id":12,"episode_num":2,"season":1}],
        7,
        [{"id":21,"episode_num":1,"season":2}]]})"});
    const Series lists = await(XtreamSeriesDataSource(deps()).findDetails(id(5)));
    ASSERT_EQ(lists.episodes.size(), 3); // per-season arrays in their order, the number skipped
    EXPECT_EQ(lists.episodes[1].identifier, id(12));
    EXPECT_EQ(lists.episodes[2].identifier, id(21));
    EXPECT_EQ(lists.episodes[2].season, 2);

    // Inside a season the rule is stricter than between seasons: an entry that is not an object
    // fails the whole series and not just that episode.
    server.setResponse(QStringLiteral("get_series_info:5"), {200, R"({"info":{},"episodes":{"1":[{"id":1}, 2]}})"});
    EXPECT_TRUE(errorOf(XtreamSeriesDataSource(deps()).findDetails(id(5))).startsWith(QStringLiteral("Type error")));
    // The array form has to fail in the same way as the object form.
    server.setResponse(QStringLiteral("get_series_info:5"), {200, R"({"info":{},"episodes":[[{"id":1}, 2]]})"});
    EXPECT_TRUE(errorOf(XtreamSeriesDataSource(deps()).findDetails(id(5))).startsWith(QStringLiteral("Type error")));
    // "info":[] (real panels send it for a series without details) is no info: the episodes still come.
    server.setResponse(QStringLiteral("get_series_info:5"),
                       {200, R"({"seasons":[],"info":[],"episodes":{"1":[{"id":"11","episode_num":1,"season":1,)"
                             R"("container_extension":"mkv","info":[]}]}})"});
    const Series bare = await(XtreamSeriesDataSource(deps()).findDetails(id(5)));
    EXPECT_EQ(bare.name.raw, QString());
    EXPECT_EQ(bare.ratingOnTen, std::nullopt);
    // The flag says that details were fetched, not that any were found, so it is set even when
    // info is empty.
    EXPECT_TRUE(bare.hasDetails);
    ASSERT_EQ(bare.episodes.size(), 1);
    EXPECT_EQ(bare.episodes[0].containerExtensions, QStringList{"mkv"});
    // A missing info and a non-empty array are errors, unlike the empty array above. The message
    // speaks of vod info for series as well.
    for (const QByteArray body : {QByteArray(R"({"episodes":[]})"), QByteArray(R"({"info":["x"],"episodes":[]})")}) {
        server.setResponse(QStringLiteral("get_series_info:5"), {200, body});
        EXPECT_EQ(errorOf(XtreamSeriesDataSource(deps()).findDetails(id(5))), QStringLiteral("Cannot find vod info for item 5")) << body.constData();
    }
    // The status is reported before the empty body is looked at, so no JSON error hides it.
    server.setResponse(QStringLiteral("get_series_info:5"), {502, ""});
    EXPECT_EQ(errorOf(XtreamSeriesDataSource(deps()).findDetails(id(5))), QStringLiteral("Invalid response code 502"));
}

// A details or account answer is one object of some KB: one past the single-object limit (sent
// without end, or announced with its length) fails with an error that names the limit.
TEST_F(XtreamDetails, AnswersPastTheSingleObjectLimitFail) {
    AnswerLimits limits;
    // 1 MiB is far less than the default, which keeps the answers needed to pass it small. The
    // error text below is built from this number.
    limits.objectAnswerBytes = 1 << 20;
    const QString error = QStringLiteral("Answer too large: more than 1 MiB, the limit for a single-object answer");
    // The body stops inside an open string and the last field is sent over and over, so the JSON
    // never ends. The fetch can only return because the limit stops it.
    server.setResponse(QStringLiteral("get_vod_info:7"), {200, R"({"info":{"plot":")", "application/json", 0, "more plot "});
    EXPECT_EQ(errorOf(XtreamMovieDataSource(deps(limits)).findDetails(id(7))), error);
    // This answer is complete and valid: 150000 entries of 9 bytes are 1350000 bytes, more than
    // the 1048576 allowed. The closing {} takes up the trailing comma and is dropped for having no
    // id. Read under the default limit, exactly 150000 episodes remain, so equal ids are not
    // merged.
    server.setResponse(QStringLiteral("get_series_info:7"),
                       {200, R"({"info":{},"episodes":{"1":[)" + QByteArray(R"({"id":1},)").repeated(150000) + "{}]}}"});
    EXPECT_EQ(errorOf(XtreamSeriesDataSource(deps(limits)).findDetails(id(7))), error);
    // The account answer is held to the same limit. Here user_info is left open and gets the same
    // member again and again.
    server.setResponse(QString(), {200, R"({"user_info":{)", "application/json", 0, R"("x":1,)"});
    EXPECT_EQ(errorOf(XtreamAccountDataSource(deps(limits)).fetchProviderData(
                  ProviderCredentials{server.baseUrl(), server.user(), server.password()})),
              error);
    // Under the limit, the same answers are read.
    EXPECT_TRUE(await(XtreamSeriesDataSource(deps()).findDetails(id(7))).episodes.size() == 150000);
}
