/*
 * Runs the Xtream category, channel, movie and series list sources against a fake server and
 * checks what they make of the provider's JSON. Each test first sets the fake's answers, with a
 * generated catalogue or a literal body for one action, then calls findAll(playlist()) and waits
 * through await() or errorOf(). The expectations cover values sent as text or as numbers, elements
 * that are dropped, answers that fail the whole call, and the log. A LogCapture has to be alive
 * before the call whose lines it checks.
 */
#include "tests/sources/xtream/xtreamtestsupport.h"

#include <QElapsedTimer>

using namespace vireo;
using namespace vireo::test;
using namespace std::chrono_literals;

namespace {

class XtreamLists : public XtreamTest {
protected:
    // The sources pair a provider's number with the id of the playlist it came from, so the text
    // here has to match the default id of playlist().
    ContentId id(qint64 value) const { return ContentId{QStringLiteral("XC_1"), IntExternalId{value}}; }
};

// Records each pause with the number of requests made before it.
struct RecordingDelay {
    FakeXtreamServer* server;
    // Shared, so that the callback handed to the data source appends to the same list the test
    // reads afterwards.
    std::shared_ptr<QList<QPair<qint64, qsizetype>>> calls = std::make_shared<QList<QPair<qint64, qsizetype>>>();
    XtreamCategoryDataSource::Delay delay() const {
        // Captures copies of the members rather than this, so the callback does not depend on the
        // struct; the server it points at has to outlive it. The ready future lets the source go
        // on at once, so the real pause is not waited for.
        return [server = server, calls = calls](std::chrono::milliseconds pause) {
            calls->append({pause.count(), server->requests().size()});
            return QtFuture::makeReadyFuture();
        };
    }
};

} // namespace

TEST_F(XtreamLists, CategoriesComeLiveThenMoviesThenSeriesWithPauses) {
    // The fourth number is the categories per type: 3 for each of the three types gives the 9
    // below, with the movies at indexes 3 to 5.
    server.setCatalogue({0, 0, 0, 3});
    RecordingDelay pauses{&server};
    LogCapture log;
    const QList<Category> all = await(XtreamCategoryDataSource(deps(), pauses.delay()).findAll(playlist()));

    ASSERT_EQ(all.size(), 9);
    EXPECT_EQ(all[0].type, CategoryType::live);
    EXPECT_EQ(all[3].type, CategoryType::movies);
    EXPECT_EQ(all[8].type, CategoryType::series);
    EXPECT_EQ(all[3].id, id(1001));
    EXPECT_EQ(all[4].id, id(1002)); // sent as a number, the others as text
    // Numbers start at 1 and start again for each type: index 4 overall is the second movie
    // category.
    EXPECT_EQ(all[4].num, 2);
    EXPECT_EQ(all[1].name, QStringLiteral("Türkçe"));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].action(), QStringLiteral("get_live_categories"));
    EXPECT_EQ(requests[1].action(), QStringLiteral("get_vod_categories"));
    EXPECT_EQ(requests[2].action(), QStringLiteral("get_series_categories"));
    // Pauses fall only between requests: 2500 ms after the first and after the second, none before
    // the first or after the last.
    EXPECT_EQ(*pauses.calls, (QList<QPair<qint64, qsizetype>>{{2500, 1}, {2500, 2}}));

    // The request line is logged without the password.
    int lines = 0;
    for (const auto& line : log.lines(LogLevel::Info)) {
        if (!line.text.startsWith(QStringLiteral("XC|findCategories: "))) continue;
        ++lines;
        EXPECT_FALSE(line.text.contains(QStringLiteral("password"))) << line.text.toStdString();
        EXPECT_TRUE(line.text.contains(QStringLiteral("action=get_"))) << line.text.toStdString();
    }
    // Proves that the loop met one line per request; without a match its checks would not have
    // run.
    EXPECT_EQ(lines, 3);
}

TEST_F(XtreamLists, CategoryShapesAndFailures) {
    server.setResponse(QStringLiteral("get_live_categories"), {200, R"([])"});
    // The second element has no id and is dropped with a log line, yet it still uses up a number:
    // the two that are kept get 1 and 3. A missing name alone drops nothing and gives an empty
    // name.
    server.setResponse(QStringLiteral("get_vod_categories"),
                       {200, R"([{"category_id":"5"},{"category_name":"No id"},{"category_id":7,"category_name":"Seven"}])"});
    server.setResponse(QStringLiteral("get_series_categories"), {200, R"([])"});
    RecordingDelay pauses{&server};
    LogCapture log;
    const QList<Category> all = await(XtreamCategoryDataSource(deps(), pauses.delay()).findAll(playlist()));
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].id, id(5));
    EXPECT_EQ(all[0].num, 1);
    EXPECT_EQ(all[0].name, QString());
    EXPECT_EQ(all[0].type, CategoryType::movies);
    EXPECT_EQ(all[1].num, 3);
    EXPECT_TRUE(log.contains(QStringLiteral("Cannot map category [")));

    // A failing series request fails the whole call.
    server.setResponse(QStringLiteral("get_series_categories"), {500, "oops"});
    EXPECT_EQ(errorOf(XtreamCategoryDataSource(deps(), pauses.delay()).findAll(playlist())),
              QStringLiteral("Invalid response code 500"));
}

TEST_F(XtreamLists, TimerDelayWaitsWithoutBlocking) {
    QElapsedTimer clock;
    clock.start();
    auto done = XtreamCategoryDataSource::timerDelay()(60ms);
    // The call has to return before the 60 ms are over; waitFor() then spins the event loop, which
    // lets the timer fire.
    EXPECT_FALSE(done.isFinished());
    EXPECT_TRUE(waitFor(done));
    EXPECT_GE(clock.elapsed(), 60);
}

TEST_F(XtreamLists, ChannelsOfTheGeneratedCatalogue) {
    server.setCatalogue({30, 0, 0, 4});
    LogCapture log;
    const QList<Channel> channels = await(XtreamChannelDataSource(deps()).findAll(playlist()));
    ASSERT_EQ(channels.size(), 30);
    const Channel& c = channels[1]; // stream_id sent as text
    EXPECT_EQ(c.id, id(2));
    EXPECT_EQ(c.name, QStringLiteral("TR: Kanalı 2 HD"));
    EXPECT_EQ(c.categories, QList<ContentId>{id(2)});
    EXPECT_EQ(c.epgName, QStringLiteral("ch2.fake"));
    // Channel numbers are positions counted from 0, unlike category numbers, which start at 1.
    EXPECT_EQ(c.num, 1);
    EXPECT_EQ(c.addDate, 1700000001000LL);
    EXPECT_EQ(c.icon, server.baseUrl().toString() + QStringLiteral("/images/channel-2.png"));
    EXPECT_EQ(channels[0].replayDuration, std::chrono::hours(3 * 24)); // "tv_archive_duration" counts days
    EXPECT_EQ(channels[1].replayDuration, 0ms);
    EXPECT_EQ(channels[9].epgName, std::nullopt); // null
    EXPECT_TRUE(channels[0].containerExtensions.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Success, 30 items found")));
    // The user agent handed over in deps() is the one sent with the request.
    EXPECT_EQ(server.requests().first().header("User-Agent"), kTestAgent.toUtf8());
}

TEST_F(XtreamLists, ChannelElementsWithoutIdsOrBrokenAreDropped) {
    // Element 2 has no category and element 3 has an "added" value that cannot be used, so only 1
    // and 4 remain. Such an element costs the list nothing but itself.
    server.setResponse(QStringLiteral("get_live_streams"), {200, R"([
        {"stream_id":1,"category_id":"1","name":"One","added":"1700000000"},
        {"stream_id":2,"name":"No category"},
        {"stream_id":"3","category_id":1,"added":"99999999999999"},
        {"stream_id":4,"category_id":1}
    ])"});
    LogCapture log;
    const QList<Channel> channels = await(XtreamChannelDataSource(deps()).findAll(playlist()));
    ASSERT_EQ(channels.size(), 2);
    EXPECT_EQ(channels[0].num, 0);
    EXPECT_EQ(channels[1].num, 3); // numbers keep the positions
    EXPECT_EQ(channels[1].id, id(4));
    EXPECT_EQ(channels[1].name, QString());
    EXPECT_EQ(channels[1].addDate, 0);
    EXPECT_TRUE(log.contains(QStringLiteral("\"stream_id\":\"3\""))); // the broken element is logged

    // An element that is not an object fails the whole list, even with a usable one before it. So
    // does an object in place of the array, as the next answer shows.
    server.setResponse(QStringLiteral("get_live_streams"), {200, R"([{"stream_id":1,"category_id":1}, 5])"});
    EXPECT_TRUE(errorOf(XtreamChannelDataSource(deps()).findAll(playlist())).startsWith(QStringLiteral("Type error")));
    server.setResponse(QStringLiteral("get_live_streams"), {200, R"({"user_info":{"auth":0}})"});
    // Cleared so that the Error line checked below can only come from the answer that is an
    // object.
    log.clear();
    EXPECT_TRUE(errorOf(XtreamChannelDataSource(deps()).findAll(playlist())).startsWith(QStringLiteral("Type error")));
    EXPECT_FALSE(log.lines(LogLevel::Error).isEmpty());
}

TEST_F(XtreamLists, MovieRatingsIdsAndExtensions) {
    // Six elements go in and four come out: stream_id 5 has no category, and 6 has a date that
    // cannot be used. Where "rating" is null or empty, "rating_5based" is doubled instead, so 4.2
    // gives 8.4 and "3.75" gives 7.5.
    server.setResponse(QStringLiteral("get_vod_streams"), {200, R"([
        {"stream_id":1,"category_id":"10","name":"A","rating":null,"rating_5based":4.2,"tmdb_id":"0","tmdb":"5"},
        {"stream_id":"2","category_id":10,"rating":0,"tmdb":"550","container_extension":"mkv","stream_icon":"http://i/2.jpg","added":1700000000},
        {"stream_id":3,"category_id":10,"rating":"","rating_5based":"3.75","tmdb_id":12},
        {"stream_id":4,"category_id":10,"rating":"7.5"},
        {"stream_id":5},
        {"stream_id":6,"category_id":10,"added":"-99999999999999"}
    ])"});
    LogCapture log;
    const QList<Movie> movies = await(XtreamMovieDataSource(deps()).findAll(playlist()));
    ASSERT_EQ(movies.size(), 4);
    EXPECT_DOUBLE_EQ(movies[0].ratingOnTen.value(), 8.4);
    // A "tmdb_id" of "0" gives no id, and the "tmdb" of "5" beside it is not taken instead.
    EXPECT_EQ(movies[0].tmdbId, std::nullopt);
    // A movie without an extension gets a list holding one null string, while a channel's list is
    // empty.
    EXPECT_EQ(movies[0].containerExtensions, QStringList{QString()});
    EXPECT_EQ(movies[0].name.raw, QStringLiteral("A"));
    EXPECT_EQ(movies[0].name.title, std::nullopt);
    // A rating of 0 is kept as a value and not treated as missing.
    EXPECT_EQ(movies[1].ratingOnTen, 0.0);
    EXPECT_EQ(movies[1].tmdbId, 550);
    EXPECT_EQ(movies[1].containerExtensions, QStringList{"mkv"});
    EXPECT_EQ(movies[1].visual.cover, QStringLiteral("http://i/2.jpg"));
    EXPECT_EQ(movies[1].visual.backdrop, std::nullopt);
    // Seconds become milliseconds: 1700000000 times 1000.
    EXPECT_EQ(movies[1].lastModificationDate, 1700000000000LL);
    EXPECT_EQ(movies[1].categories, QList<ContentId>{id(10)});
    EXPECT_DOUBLE_EQ(movies[2].ratingOnTen.value(), 7.5);
    EXPECT_EQ(movies[2].tmdbId, 12);
    EXPECT_EQ(movies[3].ratingOnTen, 7.5);
    EXPECT_FALSE(movies[3].hasDetails);
    EXPECT_EQ(movies[3].releaseDate, std::nullopt);

    // Stays false when no line has the prefix, in which case the password check in the loop would
    // not have run.
    bool logged = false;
    for (const auto& line : log.lines(LogLevel::Debug)) {
        if (!line.text.startsWith(QStringLiteral("Find all movies (Xtream): "))) continue;
        logged = true;
        EXPECT_FALSE(line.text.contains(QStringLiteral("pass")));
    }
    EXPECT_TRUE(logged);
}

TEST_F(XtreamLists, SeriesListShapes) {
    server.setCatalogue({0, 0, 4, 2});
    const QList<Series> series = await(XtreamSeriesDataSource(deps()).findAll(playlist()));
    ASSERT_EQ(series.size(), 4);
    EXPECT_EQ(series[0].identifier, id(200001));
    EXPECT_EQ(series[1].identifier, id(200002)); // sent as text
    EXPECT_EQ(series[0].visual.backdrop, server.baseUrl().toString() + QStringLiteral("/images/backdrop-1.jpg"));
    EXPECT_EQ(series[1].visual.backdrop, std::nullopt); // []
    EXPECT_EQ(series[0].duration, std::chrono::minutes(45));
    EXPECT_EQ(series[1].duration, std::nullopt); // "0"
    EXPECT_EQ(series[0].youtubeTrailer, QStringLiteral("dQw4w9WgXcQ"));
    EXPECT_EQ(series[1].youtubeTrailer, std::nullopt); // blank
    EXPECT_EQ(series[0].ratingOnTen, 8.0);
    EXPECT_EQ(series[1].ratingOnTen, 0.0);
    EXPECT_EQ(series[0].description.longText, QStringLiteral("The story of series 1."));
    // QDateTime takes a date and time without a zone as local time, so the expected value is local
    // midnight and follows the machine's zone.
    EXPECT_EQ(series[0].releaseDate, QDateTime(QDate(2000, 5, 1), QTime(0, 0)).toMSecsSinceEpoch());
    EXPECT_EQ(series[0].lastModificationDate, 1700002000000LL);
    EXPECT_TRUE(series[0].episodes.isEmpty());
    EXPECT_FALSE(series[0].hasDetails);
}

// Real panels send "category_id":null for items outside every category; the lists drop them and
// say how many, once per list.
TEST_F(XtreamLists, ItemsWithANullCategoryAreDroppedAndCounted) {
    struct Case {
        const char* action;
        QByteArray body;
        // A function rather than a future, so that the request starts only once the case's answer
        // and log capture are in place.
        std::function<QFuture<qsizetype>()> fetch;
        qsizetype kept;
        QString line;
    };
    // Brings the three list types down to one QFuture<qsizetype>. The decltype is not evaluated,
    // so result() does not block here. A failed fetch skips the continuation and reaches await()
    // as an exception.
    auto count = [](auto future) {
        using List = std::decay_t<decltype(future.result())>;
        return future.then([](const List& list) { return qsizetype(list.size()); });
    };
    // In the channel body 1 and 5 are kept, and 2 and 3 are counted as dropped. The element that
    // lacks a stream_id as well is dropped but not counted, so the line says 2 and not 3. In the
    // movie body "x" counts just like null.
    const Case cases[] = {
        {"get_live_streams",
         R"([{"stream_id":1,"category_id":"1","name":"A"},{"stream_id":2,"category_id":null,"name":"B"},)"
         R"({"stream_id":3,"category_id":null},{"category_id":null},{"stream_id":5,"category_id":"1"}])",
         [&] { return count(XtreamChannelDataSource().findAll(playlist())); }, 2,
         QStringLiteral("Dropped 2 channels without a category (category_id null or unreadable)")},
        {"get_vod_streams", R"([{"stream_id":1,"category_id":null,"name":"A"},{"stream_id":2,"category_id":"x"},{"stream_id":3,"category_id":4}])",
         [&] { return count(XtreamMovieDataSource().findAll(playlist())); }, 1,
         QStringLiteral("Dropped 2 movies without a category (category_id null or unreadable)")},
        {"get_series", R"([{"series_id":1,"category_id":null},{"series_id":2,"category_id":"3"}])",
         [&] { return count(XtreamSeriesDataSource().findAll(playlist())); }, 1,
         QStringLiteral("Dropped 1 series without a category (category_id null or unreadable)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        server.setResponse(QString::fromLatin1(c.action), {200, c.body});
        LogCapture log;
        EXPECT_EQ(await(c.fetch()), c.kept);
        QStringList dropped;
        for (const auto& line : log.lines(LogLevel::Info))
            if (line.text.startsWith(QStringLiteral("Dropped "))) dropped << line.text;
        // Comparing the whole list also catches a second line of this kind.
        EXPECT_EQ(dropped, QStringList{c.line});
    }
    // A list without such items says nothing of it.
    server.setResponse(QStringLiteral("get_series"), {200, R"([{"series_id":2,"category_id":"3"}])"});
    LogCapture log;
    EXPECT_EQ(await(XtreamSeriesDataSource().findAll(playlist())).size(), 1);
    EXPECT_FALSE(log.contains(QStringLiteral("Dropped ")));
}
