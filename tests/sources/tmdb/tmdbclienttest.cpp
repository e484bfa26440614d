// The movie-database client against the local fake: requests, images, trailer, seasons, failures.
#include "core/playlists/playlistrepository.h"
#include "core/playlists/playlistservice.h"
#include "core/registry/servicelocator.h"
#include "sources/tmdb/tmdbdatasource.h"
#include "sources/tmdb/tmdbmappers.h"
#include "core/registration.h"
#include "sources/registration.h"
#include "sources/xtream/xtreamdatasources.h"
#include "core/vod/titlenormaliser.h"
#include "core/vod/vodservice.h"
#include "sources/providers/queryencoding.h"
#include "sources/providers/useragentsource.h"
#include "tests/core/notifierfakes.h"
#include "tests/core/vod/vodfixture.h"
#include "tests/fakes/tmdb/faketmdbserver.h"

namespace vireo::test {
namespace {
using Kind = FakeTmdbServer::Kind;
using std::chrono::milliseconds;

// Points the client at a fake server on this machine, with the titles in a real store. Each call
// of movieClient() or seriesClient() builds a new client from api as it is then, so a test changes
// the key or the demonstration host before it asks for a client.
class TmdbClientTest : public VodStoreTest {
protected:
    void SetUp() override {
        VodStoreTest::SetUp();
        // The server has to be started first, since its base address is read right after.
        ASSERT_NE(server.start(), 0);
        api.apiBase = server.baseUrl();
        // Image addresses are only built and compared as text here, so the host does not need to
        // exist.
        api.imageBase = QUrl(QStringLiteral("https://images.test"));
        api.apiKey = QString::fromLatin1(FakeTmdbServer::kApiKey);
        api.language = QStringLiteral("de");
    }
    // A client handed the real playlist service and a service of the stored titles over the store.
    template <typename T, typename Service>
    typename TmdbDataSource<T>::Deps clientDeps() {
        // One repository goes to both the title service and the client, so a title saved by a test
        // is seen on either path.
        auto repository = std::make_shared<RealmVodRepository<T>>();
        auto playlists = std::make_shared<PlaylistServiceImpl>(
            PlaylistServiceImpl::Deps{std::make_shared<RealmPlaylistRepository>(), {}, {}});
        return {playlists, std::make_shared<Service>(typename Service::Deps{repository, {}, {}, {}}), repository};
    }
    TmdbMovieDataSource movieClient() { return TmdbMovieDataSource(api, clientDeps<Movie, MovieServiceImpl>()); }
    TmdbSeriesDataSource seriesClient() { return TmdbSeriesDataSource(api, clientDeps<Series, SeriesServiceImpl>()); }
    // Saves a movie and, if a release date is given, adds it in a second write as provider
    // details. The returned movie is the one from before that write, so it does not carry the
    // date; the client has to find it in the store. The date is in milliseconds since the epoch.
    Movie storedMovie(qint64 id, const QString& name, std::optional<qint64> tmdbId, std::optional<qint64> release = {}) {
        Movie m = movie(id, name);
        m.tmdbId = tmdbId;
        await(movies.saveAll({m}));
        if (release) {
            Movie details = m;
            details.releaseDate = release;
            await(movies.update(m.identifier, VodUpdate(ProviderVodUpdate{details})));
        }
        return m;
    }
    // A picture without a language gets a JSON null here; passing the text "null" instead gives a
    // string, which the details test uses on purpose.
    static Json image(const char* path, std::optional<const char*> iso, double vote) {
        Json j{{"aspect_ratio", 1.78}, {"file_path", path}, {"height", 1080}, {"vote_average", vote}, {"width", 1920}};
        j["iso_639_1"] = iso ? Json(*iso) : Json(nullptr);
        return j;
    }
    // The record's id and the site's key are separate arguments so that a test can tell which of
    // them was taken as the trailer.
    static Json video(const char* id, const char* key, const char* type, const char* iso, const char* site = "YouTube") {
        return Json{{"iso_639_1", iso}, {"iso_3166_1", "DE"}, {"name", "Clip"}, {"key", key}, {"site", site},
                    {"size", 1080}, {"type", type}, {"official", true}, {"id", id}};
    }

    FakeTmdbServer server;
    TmdbApi api;
};

TEST(TmdbLanguage, isTheLanguagePartOfTheLocaleName) {
    EXPECT_EQ(tmdbLanguage(QStringLiteral("de_DE")), QStringLiteral("de"));
    EXPECT_EQ(tmdbLanguage(QStringLiteral("tr")), QStringLiteral("tr"));
    // An empty locale name and the "C" locale name no language, so both fall back to English.
    EXPECT_EQ(tmdbLanguage(QString()), QStringLiteral("en"));
    EXPECT_EQ(tmdbLanguage(QStringLiteral("C")), QStringLiteral("en"));
    TmdbApi api;
    api.imageBase = QUrl(QStringLiteral("https://images.test"));
    EXPECT_EQ(api.imageUrl(TmdbImageQuality::still, QStringLiteral("/s.jpg")), QStringLiteral("https://images.test/t/p/w300/s.jpg"));
    // A path of blanks counts as no picture: there is no address at all, rather than one that ends
    // in a space.
    EXPECT_FALSE(api.imageUrl(TmdbImageQuality::original, QStringLiteral(" ")));
    EXPECT_EQ(toText(TmdbImageQuality::backdropNormal), QStringLiteral("TmdbImageQuality.backdropNormal"));
    api.language = QStringLiteral("en");
    // English is not listed twice when it is already the user's language. For German the list is
    // "de,en,null", as the details request below shows.
    EXPECT_EQ(api.imageLanguages(), QStringLiteral("en,null"));
}

// No title is stored under these identifiers, yet the not-configured error comes back: the key is
// checked before the title is looked up.
TEST_F(TmdbClientTest, withoutAKeyNothingIsRequested) {
    api.apiKey.clear();
    TmdbMovieDataSource client = movieClient();
    EXPECT_EQ(awaitError(client.findTrending()), QString::fromLatin1(kTmdbNotConfigured));
    EXPECT_EQ(awaitError(client.findDetails(xc(QStringLiteral("XC_a"), 1))), QString::fromLatin1(kTmdbNotConfigured));
    EXPECT_EQ(awaitError(client.findRelated(xc(QStringLiteral("XC_a"), 1))), QString::fromLatin1(kTmdbNotConfigured));
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(TmdbClientTest, trendingKeepsTheGoodEntriesWithImageAddresses) {
    // The middle entry loses its id. It must be left out with one warning, while the entries on
    // both sides of it are kept in their order.
    Json broken = FakeTmdbServer::movieEntry(2, QStringLiteral("Broken"), QStringLiteral("Broken"));
    broken.erase("id");
    server.setTrending(Kind::movie, Json::array({FakeTmdbServer::movieEntry(1, QStringLiteral("Eins"), QStringLiteral("One"), QStringLiteral("2024-03-01")),
                                                 broken, FakeTmdbServer::movieEntry(3, QStringLiteral("Drei"), QStringLiteral("Three"))}));
    LogCapture log;
    const QList<TmdbItem> items = await(movieClient().findTrending());
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].id, 1);
    EXPECT_EQ(items[0].title, QStringLiteral("Eins"));
    EXPECT_EQ(items[0].originalTitle, QStringLiteral("One"));
    // Backdrop and cover are asked for in different widths, 1280 and 780, so swapping the two
    // picture paths or the two sizes would show here.
    EXPECT_EQ(items[0].visual.backdrop, QStringLiteral("https://images.test/t/p/w1280/b1.jpg"));
    EXPECT_EQ(items[0].visual.cover, QStringLiteral("https://images.test/t/p/w780/p1.jpg"));
    EXPECT_TRUE(items[0].releaseDate);
    EXPECT_EQ(items[0].voteAverage, 7.25);
    EXPECT_FALSE(items[1].releaseDate); // an empty date is none
    EXPECT_EQ(log.lines(LogLevel::Warning).size(), 1);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].path, QStringLiteral("/3/trending/movie/week"));
    // The raw query is compared as bytes, which pins the order of the parameters too. That order
    // is not the same for all requests: the search puts the title first, and the series details
    // put the key first.
    EXPECT_EQ(requests[0].rawQuery, QByteArray("language=de&api_key=") + FakeTmdbServer::kApiKey);

    // The same call on the series client reads the entries of the tv kind, whose title fields have
    // other names than a movie's, and asks under the tv path.
    server.setTrending(Kind::tv, Json::array({FakeTmdbServer::tvEntry(9, QStringLiteral("Serie"), QStringLiteral("Show"), QStringLiteral("2020-01-01"))}));
    const QList<TmdbItem> shows = await(seriesClient().findTrending());
    ASSERT_EQ(shows.size(), 1);
    EXPECT_EQ(shows[0].title, QStringLiteral("Serie"));
    EXPECT_EQ(server.requests().last().path, QStringLiteral("/3/trending/tv/week"));
}

TEST_F(TmdbClientTest, movieDetailsWithImagesAndTheYouTubeTrailer) {
    const Movie stored = storedMovie(1, QStringLiteral("Matrix [DE]"), 603);
    server.setDetails(Kind::movie, 603, Json{{"id", 603}, {"title", "Matrix"}, {"tagline", "Willkommen"}, {"overview", "Neo."},
                                             {"release_date", "1999-03-30"}, {"runtime", 136}, {"vote_average", 8.2}});
    // The pictures are set up so that language and votes pull apart. The only logo is English, so
    // pictures without a language come first: of the backdrops, the two without one beat the
    // German one despite its 9.0, and between those two 4.0 beats 1.0. The poster marked with the
    // text "null" counts as having no language and wins with 0.0 votes against 9.0.
    server.setPart(Kind::movie, 603, QStringLiteral("images"),
                   Json{{"logos", Json::array({image("/logo-en.png", "en", 5.0)})},
                        {"backdrops", Json::array({image("/back-de.jpg", "de", 9.0), image("/back-none.jpg", std::nullopt, 1.0),
                                                   image("/back-none-better.jpg", std::nullopt, 4.0)})},
                        {"posters", Json::array({image("/poster-de.jpg", "de", 9.0), image("/poster-null.jpg", "null", 0.0)})}});
    // The wanted trailer stands last, so taking the first entry, the first trailer or the first
    // German video would each give another key: teaserKey, vimeoKey and teaserKey again.
    server.setPart(Kind::movie, 603, QStringLiteral("videos"),
                   Json{{"results", Json::array({video("rec1", "teaserKey", "Teaser", "de"), video("rec2", "vimeoKey", "Trailer", "de", "Vimeo"),
                                                 video("rec3", "enTrailerKey", "Trailer", "en"), video("rec4", "deTrailerKey", "Trailer", "de")})}});
    LogCapture log;
    const Movie m = await(movieClient().findDetails(stored.identifier));
    EXPECT_EQ(m.identifier, stored.identifier);
    // The provider's raw name stays as stored; only the title shown is replaced by the one from
    // the answer.
    EXPECT_EQ(m.name.raw, QStringLiteral("Matrix [DE]"));
    EXPECT_EQ(m.name.title, QStringLiteral("Matrix"));
    EXPECT_EQ(m.description.shortText, QStringLiteral("Willkommen"));
    EXPECT_EQ(m.description.longText, QStringLiteral("Neo."));
    // The runtime comes in minutes and is kept in milliseconds: 136 minutes are 8,160,000 ms.
    EXPECT_EQ(m.duration, milliseconds(136 * 60'000));
    EXPECT_EQ(m.ratingOnTen, 8.2);
    EXPECT_EQ(m.tmdbId, 603);
    // The client only answers the details and does not mark them as stored. The flag is true once
    // the movie service has saved them, as the test of the stored details shows.
    EXPECT_FALSE(m.hasDetails);
    EXPECT_TRUE(m.categories.isEmpty());
    // Only an English logo: it is taken, and the pictures then prefer no language over German.
    EXPECT_EQ(m.visual.logo, QStringLiteral("https://images.test/t/p/original/logo-en.png"));
    EXPECT_EQ(m.visual.backdrop, QStringLiteral("https://images.test/t/p/w1280/back-none-better.jpg"));
    EXPECT_EQ(m.visual.cover, QStringLiteral("https://images.test/t/p/w780/poster-null.jpg"));
    // The German trailer's YouTube key (never the record id, never another site's key).
    EXPECT_EQ(m.youtubeTrailer, QStringLiteral("deTrailerKey"));

    const auto r = server.requests().last();
    EXPECT_EQ(r.path, QStringLiteral("/3/movie/603"));
    // Images and videos come along with the details in the same request. The commas in both lists
    // are percent-encoded as %2C in the raw query.
    EXPECT_EQ(r.rawQuery, QByteArray("language=de&api_key=") + FakeTmdbServer::kApiKey +
                              "&append_to_response=images%2Cvideos&include_image_language=de%2Cen%2Cnull");
    EXPECT_TRUE(log.contains(QStringLiteral("Tmdb request: ")));
    // The request is logged without its key: each captured line is searched for the parameter's
    // name and, in the next loop, for the key's own value.
    for (const LogLine& line : log.lines()) EXPECT_FALSE(line.text.contains(QStringLiteral("api_key"))) << line.text.toStdString();
    for (const LogLine& line : log.lines()) EXPECT_FALSE(line.text.contains(QString::fromLatin1(FakeTmdbServer::kApiKey)));
}

TEST_F(TmdbClientTest, withoutLogoPicturesPreferTheUsersLanguage) {
    const Movie stored = storedMovie(1, QStringLiteral("X"), 7);
    server.setDetails(Kind::movie, 7, Json{{"id", 7}, {"title", "X"}});
    server.setPart(Kind::movie, 7, QStringLiteral("images"),
                   Json{{"logos", Json::array()},
                        {"backdrops", Json::array({image("/none.jpg", std::nullopt, 9.0), image("/en.jpg", "en", 9.0), image("/de.jpg", "de", 1.0)})},
                        {"posters", Json::array({image("/fr.jpg", "fr", 9.0), image("/none.jpg", std::nullopt, 1.0)})}});
    const Movie m = await(movieClient().findDetails(stored.identifier));
    EXPECT_FALSE(m.visual.logo);
    EXPECT_EQ(m.visual.backdrop, QStringLiteral("https://images.test/t/p/w1280/de.jpg"));
    EXPECT_EQ(m.visual.cover, QStringLiteral("https://images.test/t/p/w780/none.jpg"));
    EXPECT_FALSE(m.youtubeTrailer); // no videos
}

TEST_F(TmdbClientTest, searchFindsTheIdOfAMovieWithoutOne) {
    // A case without an id is one where the search must fail, and error is then the whole message
    // expected. With an id, error is not looked at.
    struct Case {
        const char* name;
        std::optional<qint64> release;
        Json results;
        std::optional<qint64> id;
        const char* error;
    };
    // Midday on the first of June is in 2019 in whatever time zone the year is read.
    const qint64 in2019 = QDateTime(QDate(2019, 6, 1), QTime(12, 0)).toMSecsSinceEpoch();
    // First, a single result is taken although its 2021 is not the stored 2019. Second, two titles
    // match when case is ignored and no date can part them, so the search fails as ambiguous.
    // Third, "Night Train 2" is no match, while the original title "NIGHT TRAIN" is, giving 6.
    // Fourth, no title matches, so the stored year decides: 5 is from 2018, and 6 comes before 7
    // in 2019. Last, an empty answer fails without the word ambiguous.
    const Case cases[] = {
        {"Night Train (2021) [MULTI]", in2019,
         Json::array({FakeTmdbServer::movieEntry(5, QStringLiteral("Nachtzug"), QStringLiteral("Night Train"), QStringLiteral("2021-01-01"))}), 5, ""},
        {"Night Train", std::nullopt,
         Json::array({FakeTmdbServer::movieEntry(5, QStringLiteral("night train"), QStringLiteral("x")),
                      FakeTmdbServer::movieEntry(6, QStringLiteral("Night Train"), QStringLiteral("y"))}), std::nullopt,
         "Movie [Night Train] not found (ambiguous result)"},
        {"Night Train", std::nullopt,
         Json::array({FakeTmdbServer::movieEntry(5, QStringLiteral("Night Train 2"), QStringLiteral("x")),
                      FakeTmdbServer::movieEntry(6, QStringLiteral("Zug"), QStringLiteral("NIGHT TRAIN"))}), 6, ""},
        {"Night Train", in2019,
         Json::array({FakeTmdbServer::movieEntry(5, QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("2018-01-01")),
                      FakeTmdbServer::movieEntry(6, QStringLiteral("B"), QStringLiteral("B"), QStringLiteral("2019-05-05")),
                      FakeTmdbServer::movieEntry(7, QStringLiteral("C"), QStringLiteral("C"), QStringLiteral("2019-07-07"))}), 6, ""},
        {"Night Train", in2019, Json::array(), std::nullopt, "Movie [Night Train] not found"},
    };
    qint64 n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case stores a movie under a new id, so nothing found or saved for an earlier case
        // can be picked up by a later one.
        const Movie stored = storedMovie(++n, QString::fromUtf8(c.name), std::nullopt, c.release);
        server.setSearchResults(Kind::movie, c.results);
        if (c.id) server.setDetails(Kind::movie, *c.id, Json{{"id", *c.id}, {"title", "Found"}});
        // Cleared after the setup, so that the first request seen below is the search of this very
        // case; a details request may follow it.
        server.clearRequests();
        auto future = movieClient().findDetails(stored.identifier);
        if (c.id) {
            EXPECT_EQ(await(future).tmdbId, c.id);
        } else {
            EXPECT_EQ(awaitError(future), QString::fromUtf8(c.error));
        }
        const auto search = server.requests().first();
        EXPECT_EQ(search.path, QStringLiteral("/3/search/movie"));
        // The search sends the normalised title, not the stored name with its additions such as
        // "[MULTI]".
        QByteArray expected = "query=" + formEncode(normaliseTitle(QString::fromUtf8(c.name))) +
                              "&api_key=" + FakeTmdbServer::kApiKey + "&language=de";
        // The year comes from the stored release date and not from the name: the first case is
        // named "(2021)" and still asks for 2019. Without a date the parameter is left out.
        if (c.release) expected += "&primary_release_year=2019";
        EXPECT_EQ(search.rawQuery, expected);
    }
}

// Twenty seasons are stored and offered by the server, but the request names sixteen. The answered
// episodes are laid over the stored ones by season and number, and a field the answer leaves empty
// keeps its stored value.
TEST_F(TmdbClientTest, seriesAsksForSixteenSeasonsAndMergesTheirEpisodes) {
    Series s = series(1, QStringLiteral("Long Show"));
    s.tmdbId = 1399;
    await(seriesRepo.saveAll({s}));
    for (qint64 season = 1; season <= 20; ++season)
        for (qint64 num = 1; num <= 2; ++num) {
            // The ids are season times 100 plus number, so season 3 episode 1 gets 301 and no two
            // episodes share one.
            Episode e = episode(s.identifier, season * 100 + num, season, num);
            e.visual.cover = QStringLiteral("stored-still");
            e.description.longText = QStringLiteral("stored long");
            e.duration = milliseconds(50 * 60'000);
            e.containerExtensions = {QStringLiteral("mp4")};
            s.episodes.append(e);
        }
    // The episodes are written as part of the provider's details, in a second step after the
    // series itself was saved.
    await(seriesRepo.update(s.identifier, VodUpdate(ProviderVodUpdate{s})));
    server.setDetails(Kind::tv, 1399, Json{{"id", 1399}, {"name", "Die lange Serie"}, {"first_air_date", "2011-04-17"},
                                           {"episode_run_time", Json::array({55, 60})}, {"vote_average", 8.4}});
    for (qint64 season = 1; season <= 20; ++season) {
        Json episodes = Json::array();
        // Episode 1 of each season is answered in full. Episode 2 has an empty overview and null
        // for picture and runtime, which tests the fallback to the stored values.
        for (qint64 num = 1; num <= 2; ++num)
            episodes.push_back(Json{{"season_number", season}, {"episode_number", num}, {"name", QStringLiteral("Folge %1").arg(num).toStdString()},
                                    {"overview", num == 1 ? "Neu" : ""}, {"still_path", num == 1 ? Json("/s.jpg") : Json(nullptr)},
                                    {"runtime", num == 1 ? Json(42) : Json(nullptr)}});
        // The store has no episode 9, so this one must not turn up in the merged series.
        episodes.push_back(Json{{"season_number", season}, {"episode_number", 9}, {"name", "not stored"}});
        server.setSeason(1399, season, Json{{"season_number", season}, {"episodes", episodes}});
    }
    server.setPart(Kind::tv, 1399, QStringLiteral("videos"),
                   Json{{"results", Json::array({video("r1", "enTrailer", "Trailer", "en"), video("r2", "deClip", "Featurette", "de")})}});
    LogCapture log;
    const Series d = await(seriesClient().findDetails(s.identifier));
    QStringList seasons;
    for (int i = 1; i <= 16; ++i) seasons.append(QStringLiteral("season/%1").arg(i));
    const auto r = server.requests().last();
    EXPECT_EQ(r.path, QStringLiteral("/3/tv/1399"));
    // The seasons are numbered from 1 to 16 in the list of parts, after images and videos. This
    // helper gives the value decoded, so its commas are plain here.
    EXPECT_EQ(r.queryValue(QStringLiteral("append_to_response")), QStringLiteral("images,videos,") + seasons.join(u','));
    EXPECT_TRUE(r.rawQuery.startsWith(QByteArray("api_key=") + FakeTmdbServer::kApiKey + "&language=de&append_to_response="));
    EXPECT_TRUE(log.contains(QStringLiteral("TMDB request: ")));

    EXPECT_EQ(d.name.title, QStringLiteral("Die lange Serie"));
    // Of the two run times in the answer, 55 and 60, the first one is taken.
    EXPECT_EQ(d.duration, milliseconds(55 * 60'000));
    EXPECT_EQ(d.youtubeTrailer, QStringLiteral("enTrailer")); // 2 ties with the German clip; the order decides
    ASSERT_EQ(d.episodes.size(), 32); // seasons 17 to 20 are not asked for
    const Episode& first = d.episodes[0];
    // The merged episode keeps the stored identifier and file extensions, which the answer does
    // not have; title, picture, text and duration come from the answer.
    EXPECT_EQ(first.identifier, s.episodes[0].identifier);
    EXPECT_EQ(first.name.title, QStringLiteral("Folge 1"));
    EXPECT_TRUE(first.name.raw.isEmpty()); // episodes keep no raw name
    EXPECT_EQ(first.visual.cover, QStringLiteral("https://images.test/t/p/w300/s.jpg"));
    EXPECT_EQ(first.description.longText, QStringLiteral("Neu"));
    EXPECT_EQ(first.duration, milliseconds(42 * 60'000));
    EXPECT_EQ(first.containerExtensions, QStringList{QStringLiteral("mp4")});
    // Episode 2 of season 1: an empty text counts as missing just as null does, so the stored
    // picture, long text and 50 minutes remain.
    const Episode& second = d.episodes[1];
    EXPECT_EQ(second.visual.cover, QStringLiteral("stored-still"));
    EXPECT_EQ(second.description.longText, QStringLiteral("stored long"));
    EXPECT_EQ(second.duration, milliseconds(50 * 60'000));
    EXPECT_EQ(d.episodes.last().season, 16);
}

TEST_F(TmdbClientTest, aFailingStatusNamesTheTitle) {
    // No details are set up for this id, so the server answers 404. The message must name the kind
    // of title, its name and the status.
    const Movie stored = storedMovie(1, QStringLiteral("Lost Film"), 404404);
    EXPECT_EQ(awaitError(movieClient().findDetails(stored.identifier)),
              QStringLiteral("Cannot find movie Lost Film : Invalid response code: 404"));
    Series s = series(2, QStringLiteral("Lost Show"));
    s.tmdbId = 5;
    await(seriesRepo.saveAll({s}));
    // Changed before the series client is built, so that client sends a key the server refuses.
    // The server has no details for title 5 either, yet the status is 401 and not 404.
    api.apiKey = QStringLiteral("ffffffffffffffffffffffffffffffff");
    EXPECT_EQ(awaitError(seriesClient().findDetails(s.identifier)),
              QStringLiteral("Cannot find series Lost Show : Invalid response code: 401"));
    // Trending is not status-checked: an error object gives an empty list.
    EXPECT_TRUE(await(movieClient().findTrending()).isEmpty());
}

TEST_F(TmdbClientTest, relatedTitlesInOneRequest) {
    const Movie stored = storedMovie(1, QStringLiteral("Matrix"), 603);
    server.setDetails(Kind::movie, 603, Json{{"id", 603}, {"title", "Matrix"}});
    Json noId = FakeTmdbServer::movieEntry(0, QStringLiteral("x"), QStringLiteral("x"));
    noId.erase("id");
    // Three cast entries with three outcomes: the actor with an id is kept, the one known for
    // directing is left out without an error, and the one without an id is left out with an error
    // in the log.
    server.setPart(Kind::movie, 603, QStringLiteral("credits"),
                   Json{{"cast", Json::array({Json{{"id", 1}, {"name", "Keanu"}, {"character", "Neo"}, {"known_for_department", "Acting"},
                                                   {"profile_path", "/k.jpg"}},
                                              Json{{"id", 2}, {"name", "Lana"}, {"character", ""}, {"known_for_department", "Directing"}},
                                              Json{{"name", "No id"}, {"character", "x"}, {"known_for_department", "Acting"}}})},
                        {"crew", Json::array()}});
    server.setPart(Kind::movie, 603, QStringLiteral("recommendations"),
                   Json{{"page", 1}, {"results", Json::array({FakeTmdbServer::movieEntry(604, QStringLiteral("Reloaded"), QStringLiteral("Reloaded")), noId})}});
    LogCapture log;
    const TmdbRelated related = await(movieClient().findRelated(stored.identifier));
    ASSERT_EQ(related.cast.size(), 1);
    EXPECT_EQ(related.cast[0].name, QStringLiteral("Keanu"));
    EXPECT_EQ(related.cast[0].character, QStringLiteral("Neo"));
    EXPECT_EQ(related.cast[0].profile, QStringLiteral("https://images.test/t/p/original/k.jpg"));
    ASSERT_EQ(related.recommendations.size(), 1);
    EXPECT_EQ(related.recommendations[0].visual.cover, QStringLiteral("https://images.test/t/p/w780/p604.jpg"));
    // No similar titles were set up on the server; the missing part gives an empty list and does
    // not fail the rest.
    EXPECT_TRUE(related.similar.isEmpty());
    EXPECT_EQ(log.lines(LogLevel::Error).size(), 2); // the cast member and the title without id
    EXPECT_TRUE(log.contains(QStringLiteral("Cannot map ")));
    EXPECT_EQ(server.requests().last().queryValue(QStringLiteral("append_to_response")), QStringLiteral("credits,recommendations,similar"));

    // Unlike findDetails, findRelated does not search by name when the stored title has no id; it
    // fails.
    const Movie without = storedMovie(2, QStringLiteral("Unknown"), std::nullopt);
    EXPECT_EQ(awaitError(movieClient().findRelated(without.identifier)), QStringLiteral("Tmdb id is null"));
}

TEST_F(TmdbClientTest, itemsOfTheDemonstrationServerGetNothing) {
    // Set before any client is built. The stored playlist address below also has a port and a
    // query, so the host has to be compared on its own, not the whole address.
    api.demoHost = QStringLiteral("demo.vireo.test");
    realm().write([](Realm& r) {
        RealmPlaylist p;
        p.id = QStringLiteral("XC_a");
        p.name = QStringLiteral("Demo");
        p.url = QStringLiteral("http://demo.vireo.test:8080?username=u&password=p");
        p.refresh_preferences = RealmRefreshPreferences{};
        r.add(p);
    });
    // The title has a database id, so without the check of the host both calls would have sent a
    // request.
    const Movie stored = storedMovie(1, QStringLiteral("Matrix"), 603);
    // The rejection carries no text of its own; an error without a message reads "Unknown error".
    EXPECT_EQ(awaitError(movieClient().findDetails(stored.identifier)), QStringLiteral("Unknown error"));
    EXPECT_EQ(awaitError(movieClient().findRelated(stored.identifier)), QStringLiteral("Unknown error"));
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(TmdbClientTest, detailsFromTheMovieDatabaseAreStoredWithOneRequest) {
    MovieServiceImpl::Deps deps{std::make_shared<RealmMovieRepository>(), {}, {}, {}};
    // The provider is added under Source::tmdb, the same source the service is asked for below;
    // the other dependencies of the service stay empty.
    deps.providers.insert(Source::tmdb, std::make_shared<TmdbMovieDataSource>(movieClient()));
    const Movie stored = storedMovie(1, QStringLiteral("Matrix [DE]"), 603);
    server.setDetails(Kind::movie, 603, Json{{"id", 603}, {"title", "Matrix"}, {"overview", "Neo."}, {"runtime", 136}});
    const auto r = await(MovieServiceImpl(deps).details(stored.identifier, Source::tmdb));
    ASSERT_TRUE(r.isSuccess());
    EXPECT_TRUE(r.value().hasDetails);
    EXPECT_EQ(r.value().name.title, QStringLiteral("Matrix"));
    EXPECT_EQ(r.value().description.longText, QStringLiteral("Neo."));
    // Reads the row back from the store, so the title is known to be saved and not just present in
    // the returned movie.
    EXPECT_EQ(realm().find<RealmMovieDetails>(stored.identifier.key())->tmdb_name, QStringLiteral("Matrix"));
    // The stored database id makes a search needless, and the service does not ask a second time
    // after saving.
    EXPECT_EQ(server.requests().size(), 1);
}

class VodRegistrationTest : public VodStoreTest {
protected:
    // The registry is not a member of the fixture and would keep its entries after the test. It is
    // emptied before the base class takes down the store.
    void TearDown() override {
        serviceLocator().reset();
        VodStoreTest::TearDown();
    }
};

TEST_F(VodRegistrationTest, aBuildWithoutKeyStillShowsTheStoredItem) {
    // The entries the catalogue and the sources take from the other subsystems.
    serviceLocator().registerInstance<HomeState>(std::make_shared<CountingHomeState>());
    serviceLocator().registerInstance<SyncService>(std::make_shared<RecordingSync>());
    serviceLocator().registerInstance<UserAgentSource>(std::make_shared<CallbackUserAgentSource>(
        [] { return QtFuture::makeReadyFuture(Success(QStringLiteral("Vireo/test"))); }));
    // The home state, the sync service and the user agent source are registered by hand above; the
    // two calls here add the rest around them.
    registerCatalogueServices(serviceLocator());
    registerSourceServices(serviceLocator(), BuildSettings{}, false);
    auto service = serviceLocator().get<VodService<Movie>>();
    // Series have to be found under their own service type as well as under the general one, and
    // their database client under its instance name.
    EXPECT_TRUE(serviceLocator().get<SeriesService>());
    EXPECT_TRUE(serviceLocator().get<VodService<Series>>());
    EXPECT_TRUE(serviceLocator().get<SeriesDataSource>(kTmdbInstance));
    const Movie m = movie(1, QStringLiteral("Film"));
    await(movies.saveAll({m}));
    LogCapture log;
    // Without a key the details cannot be fetched, but the call still succeeds with the movie as
    // it is stored.
    const auto r = await(service->details(m.identifier, Source::tmdb));
    ASSERT_TRUE(r.isSuccess());
    EXPECT_EQ(r.value().name.raw, QStringLiteral("Film"));
    const auto trending = await(service->trending());
    // Trending and related titles have no stored copy to show, so they fail and hand the reason to
    // the caller.
    ASSERT_TRUE(trending.isFailure());
    EXPECT_EQ(trending.error().message(), QString::fromLatin1(kTmdbNotConfigured));
    const auto related = await(service->findRelated(m.identifier));
    ASSERT_TRUE(related.isFailure());
    EXPECT_EQ(related.error().message(), QString::fromLatin1(kTmdbNotConfigured));
    // A feature that the build leaves out is no error of the session: the build says so at start.
    EXPECT_FALSE(log.contains(QString::fromLatin1(kTmdbNotConfigured)));
}

} // namespace
} // namespace vireo::test
