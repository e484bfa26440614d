// The movie and series services: notices after user-data changes, details from each source,
// next episode, provider choice and trending.
#include "core/home/homestate.h"
#include "core/sync/syncservice.h"
#include "core/vod/vodservice.h"
#include "tests/core/notifierfakes.h"
#include "tests/core/vod/vodfixture.h"

#include <QMutex>

namespace vireo::test {
namespace {
using std::chrono::milliseconds;

// A provider client that answers what the test sets and counts its calls.
template <typename T>
class FakeContentSource : public ContentDataSource<T> {
public:
    // The list is empty whatever the playlist; the provider choice test needs only the count of
    // calls.
    QFuture<QList<T>> findAll(const PlaylistInfo&) override {
        ++findAllCalls;
        return QtFuture::makeReadyFuture(QList<T>());
    }
    QFuture<T> findDetails(const ContentId&) override {
        ++detailsCalls;
        // With no details set, the error arrives inside the future and is not thrown from the
        // call, so the service meets it where it handles the result.
        if (!details) return QtFuture::makeExceptionalFuture<T>(std::make_exception_ptr(AppError(QStringLiteral("No answer"))));
        return QtFuture::makeReadyFuture(*details);
    }
    QFuture<QList<TmdbItem>> findTrending() override { return QtFuture::makeReadyFuture(trending); }
    std::optional<T> details;
    QList<TmdbItem> trending;
    int detailsCalls = 0, findAllCalls = 0;
};

// Fails every movie-database merge.
class FailingMergeRepository : public RealmMovieRepository {
public:
    // Only the movie-database write fails; a provider write still reaches the real store.
    // Overriding this one overload would hide the base class's other update functions, so the
    // using line below brings them back.
    QFuture<Movie> update(const ContentId& id, const VodUpdate& update) override {
        if (std::holds_alternative<TmdbDetailsUpdate>(update))
            return QtFuture::makeExceptionalFuture<Movie>(std::make_exception_ptr(AppError(QStringLiteral("Disk full"))));
        return RealmMovieRepository::update(id, update);
    }
    using RealmMovieRepository::update;
};

// The pointers are shared, so a test can set answers and read counts on the very clients the
// service holds.
template <typename T>
using FakeSources = std::map<QString, std::shared_ptr<FakeContentSource<T>>>;

template <typename T>
FakeSources<T> fakeSources() {
    FakeSources<T> sources;
    for (const QString& name : {kXtreamInstance, kOneStreamInstance, kTmdbInstance})
        sources[name] = std::make_shared<FakeContentSource<T>>();
    return sources;
}

class VodServiceTest : public VodStoreTest {
protected:
    // A service over the repository, handed the fakes: the home state, the uploads and a client
    // per source.
    template <typename Impl, typename T, typename Repository>
    typename Impl::Deps depsOf(std::shared_ptr<Repository> repository, const FakeSources<T>& sources) {
        // The last member, the map of clients, starts empty and is filled below, one entry per
        // source.
        typename Impl::Deps deps{std::move(repository), home, sync, {}};
        deps.providers.insert(Source::xtream, sources.at(kXtreamInstance));
        deps.providers.insert(Source::oneStream, sources.at(kOneStreamInstance));
        deps.providers.insert(Source::tmdb, sources.at(kTmdbInstance));
        return deps;
    }

    // The order of these members matters. They are initialised from top to bottom, and depsOf
    // reads the home state, the uploads and the fakes while the two services are being built, so
    // the services must come last.
    std::shared_ptr<CountingHomeState> home = std::make_shared<CountingHomeState>();
    std::shared_ptr<RecordingSync> sync = std::make_shared<RecordingSync>();
    FakeSources<Movie> movieSources = fakeSources<Movie>();
    FakeSources<Series> seriesSources = fakeSources<Series>();
    // The service gets a repository object of its own, but it works on the same store as the
    // fixture's: what a test saves through movies or seriesRepo is what the service reads.
    MovieServiceImpl movieService{depsOf<MovieServiceImpl>(std::make_shared<RealmMovieRepository>(), movieSources)};
    SeriesServiceImpl seriesService{depsOf<SeriesServiceImpl>(std::make_shared<RealmSeriesRepository>(), seriesSources)};
};

TEST_F(VodServiceTest, userDataChangesNotifyTheHomeAndStartTheUpload) {
    const Movie m = movie(1, QStringLiteral("A"));
    await(movies.saveAll({m}));
    const Series s = series(2, QStringLiteral("S"));
    await(seriesRepo.saveAll({s}));

    EXPECT_TRUE(await(movieService.updateUserData(m.identifier, FavoriteChange{{true, 1}})).isSuccess());
    EXPECT_EQ(home->favouriteKinds(), QList<CategoryType>{CategoryType::movies});
    EXPECT_EQ(sync->calls.count("favorites"), 1);
    await(seriesService.updateUserData(s.identifier, FavoriteChange{{true, 1}}));
    EXPECT_EQ(home->favouriteKinds(), (QList<CategoryType>{CategoryType::movies, CategoryType::series}));

    // Hiding a movie leads to no notice of any of the three kinds, not even the one for
    // visibility, so the favourite count stays at two.
    await(movieService.updateUserData(m.identifier, VisibilityChange{{false, 1}}));
    EXPECT_EQ(home->favouriteKinds().size(), 2);
    EXPECT_TRUE(home->playbackKinds().isEmpty());
    EXPECT_TRUE(home->visibilityKinds().isEmpty());

    // A removal counts as a playback change like a new position does. The two calls give two
    // notices and two uploads, although the movie had no playback to remove at the first.
    await(movieService.updateUserData(m.identifier, HistoryRemoval{}));
    await(movieService.updateUserData(m.identifier, PlaybackChange{std::nullopt, {5, milliseconds(10), milliseconds(2)}}));
    EXPECT_EQ(home->playbackKinds(), (QList<CategoryType>{CategoryType::movies, CategoryType::movies}));
    EXPECT_EQ(sync->calls.count("playback"), 2);

    // The repository refuses a series playback without an episode. The service turns that into a
    // failed result and must neither notify the home nor start an upload, so the counts below stay
    // as they were.
    const auto failed = await(seriesService.updateUserData(s.identifier, PlaybackChange{std::nullopt, {5, {}, {}}}));
    EXPECT_TRUE(failed.isFailure());
    EXPECT_EQ(home->playbackKinds().size(), 2);
    EXPECT_EQ(sync->calls.count("playback"), 2);
    EXPECT_EQ(sync->calls.count("favorites"), 2);
}

TEST_F(VodServiceTest, detailsFromEachSource) {
    const Movie m = movie(1, QStringLiteral("Film (2001)"));
    await(movies.saveAll({m}));
    // References to the fakes in the map, so answers set later in the test reach the service
    // without building it again.
    auto& xtream = *movieSources[kXtreamInstance];
    auto& tmdb = *movieSources[kTmdbInstance];

    // Local reads only.
    EXPECT_TRUE(await(movieService.details(m.identifier, Source::local)).isSuccess());
    EXPECT_EQ(xtream.detailsCalls + tmdb.detailsCalls, 0);

    // A provider that does not answer: the stored item, after one line; the movie database still merges.
    Movie fromTmdb = m;
    fromTmdb.name.title = QStringLiteral("The Film");
    // The fake keeps a copy, so later changes to fromTmdb have no effect until it is assigned
    // again, as is done further down.
    tmdb.details = fromTmdb;
    LogCapture log;
    auto r = await(movieService.details(m.identifier, Source::xtream));
    ASSERT_TRUE(r.isSuccess());
    // Without the movie database the title would be the cleaned "Film", so this title proves that
    // the merge still ran after the provider failed.
    EXPECT_EQ(r.value().name.title, QStringLiteral("The Film"));
    int failedLines = 0;
    for (const LogLine& line : log.lines())
        if (line.text.startsWith(QStringLiteral("Failed to found vod with id [")) && line.text.contains(QStringLiteral("from source Source.xtream")))
            ++failedLines;
    EXPECT_EQ(failedLines, 1);
    EXPECT_EQ(xtream.detailsCalls, 1);
    EXPECT_EQ(tmdb.detailsCalls, 1);

    // The provider overwrites, then the movie database merges over it.
    Movie fromProvider = m;
    fromProvider.description.longText = QStringLiteral("Provider plot");
    fromProvider.youtubeTrailer = QStringLiteral("providerKey");
    xtream.details = fromProvider;
    fromTmdb.youtubeTrailer = std::nullopt;
    fromTmdb.description.shortText = QStringLiteral("Tagline");
    tmdb.details = fromTmdb;
    // Drops the lines of the failed attempt, so that the success line looked for below comes from
    // the next call.
    log.clear();
    r = await(movieService.details(m.identifier, Source::xtream));
    ASSERT_TRUE(r.isSuccess());
    EXPECT_TRUE(log.contains(QStringLiteral("Successfully found vod The Film from source Source.xtream")));
    // The movie database gave no long text, so the provider's plot must survive the merge. The
    // trailer key is kept for the same reason, while the short text and the title are taken from
    // the movie database.
    EXPECT_EQ(r.value().description.longText, QStringLiteral("Provider plot"));
    EXPECT_EQ(r.value().description.shortText, QStringLiteral("Tagline"));
    EXPECT_EQ(r.value().youtubeTrailer, QStringLiteral("providerKey"));
    EXPECT_EQ(r.value().name.title, QStringLiteral("The Film"));

    // The movie database alone: one call.
    const int before = tmdb.detailsCalls;
    EXPECT_TRUE(await(movieService.details(m.identifier, Source::tmdb)).isSuccess());
    EXPECT_EQ(tmdb.detailsCalls, before + 1);
    // Still the two provider requests made above: asking the movie database alone must not go
    // through the provider.
    EXPECT_EQ(xtream.detailsCalls, 2);

    // The movie database not knowing the item gives the stored one, said at info level only,
    // whether it is asked alone or after the provider.
    tmdb.details.reset();
    log.clear();
    EXPECT_TRUE(await(movieService.details(m.identifier, Source::tmdb)).isSuccess());
    EXPECT_TRUE(await(movieService.details(m.identifier, Source::xtream)).isSuccess());
    // Three calls since the count was taken: the one above, the one asked alone here and the one
    // that follows the provider.
    EXPECT_EQ(tmdb.detailsCalls, before + 3);
    // The text after the check is evaluated only when the check fails, so first() is never called
    // on an empty list.
    EXPECT_TRUE(log.lines(LogLevel::Error).isEmpty()) << log.lines(LogLevel::Error).first().text.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("No details of [") + toText(m.identifier) + QStringLiteral("] from source Source.tmdb: Message = No answer")));
}

// A separate suite name for the case with the failing repository; the fakes and depsOf are
// inherited.
class FailingMergeTest : public VodServiceTest {};

TEST_F(FailingMergeTest, aFailedMergeWriteIsAFailureNotAThrow) {
    const Movie m = movie(1, QStringLiteral("Film"));
    await(movies.saveAll({m}));
    // Both clients answer, so the only step left that can fail is the write of the merge.
    movieSources[kXtreamInstance]->details = m;
    movieSources[kTmdbInstance]->details = m;
    LogCapture log;
    // Built here because the fixture's service uses a repository that works; the home state, the
    // uploads and the clients are shared with it.
    MovieServiceImpl service{depsOf<MovieServiceImpl>(std::make_shared<FailingMergeRepository>(), movieSources)};
    const auto r = await(service.details(m.identifier, Source::xtream));
    // A client without an answer falls back to the stored item, but a store that cannot write is a
    // real failure. await() would rethrow an exception held by the future, so reaching this line
    // shows that the error came as a result.
    ASSERT_TRUE(r.isFailure());
    EXPECT_EQ(r.error().message(), QStringLiteral("Disk full"));
    EXPECT_FALSE(log.lines(LogLevel::Error).isEmpty());
}

TEST_F(VodServiceTest, nextEpisodeFollowsSeasonsWhateverTheStoredOrder) {
    Series s = series(1, QStringLiteral("Show"));
    await(seriesRepo.saveAll({s}));
    // Season 2 is added before season 1 and both run backwards, so taking the neighbour in the
    // stored list would give a wrong episode. The ids follow the season: 201 to 208 and 101 to
    // 110.
    for (qint64 num = 8; num >= 1; --num) s.episodes.append(episode(s.identifier, 200 + num, 2, num));
    for (qint64 num = 10; num >= 1; --num) s.episodes.append(episode(s.identifier, 100 + num, 1, num));
    await(seriesRepo.update(s.identifier, VodUpdate(ProviderVodUpdate{s})));

    // Episode 10 is the last of season 1, so the search has to move on to the first episode of
    // season 2. Inside a season it is simply the next number, as 3 gives 4 below.
    const auto next = await(seriesService.nextEpisode(episode(s.identifier, 110, 1, 10)));
    ASSERT_TRUE(next.isSuccess());
    EXPECT_EQ(next.value().season, 2);
    EXPECT_EQ(next.value().num, 1);
    EXPECT_EQ(await(seriesService.nextEpisode(episode(s.identifier, 103, 1, 3))).value().num, 4);
    EXPECT_TRUE(await(seriesService.nextEpisode(episode(s.identifier, 208, 2, 8))).isFailure());  // the last one
    EXPECT_TRUE(await(seriesService.nextEpisode(episode(s.identifier, 999, 3, 1))).isFailure());  // not stored
    Series empty = series(2, QStringLiteral("Empty"));
    await(seriesRepo.saveAll({empty}));
    EXPECT_TRUE(await(seriesService.nextEpisode(episode(empty.identifier, 1, 1, 1))).isFailure()); // no episodes
}

TEST_F(VodServiceTest, providerByPlaylistKindAndTrendingMatches) {
    PlaylistInfo oneStream;
    oneStream.id = QStringLiteral("1S_x");
    oneStream.providerData.providerType = ProviderType::oneStream;
    // No provider type is set here, and the request still goes to the Xtream client.
    PlaylistInfo xtream;
    xtream.id = QStringLiteral("XC_x");
    EXPECT_TRUE(await(movieService.fetchFromProvider(oneStream)).isSuccess());
    EXPECT_EQ(movieSources[kOneStreamInstance]->findAllCalls, 1);
    EXPECT_EQ(movieSources[kXtreamInstance]->findAllCalls, 0);
    await(movieService.fetchFromProvider(xtream));
    EXPECT_EQ(movieSources[kXtreamInstance]->findAllCalls, 1);

    // The first movie has no movie-database id, so the trending item can match it only by title,
    // and only once the year is cleaned off. The second one carries the id 949.
    Movie a = movie(1, QStringLiteral("Dune (2021)")), b = movie(2, QStringLiteral("Heat"));
    b.tmdbId = 949;
    await(movies.saveAll({a, b}));
    TmdbItem dune{438631, QStringLiteral("Dune"), QStringLiteral("Dune")}, heat{949, QStringLiteral("Heat"), QStringLiteral("Heat")};
    // The trending order is the reverse of the saving order, which lets the checks below tell
    // which of the two the result follows.
    movieSources[kTmdbInstance]->trending = {heat, dune};
    const auto trending = await(movieService.trending());
    ASSERT_TRUE(trending.isSuccess());
    ASSERT_EQ(trending.value().size(), 2);
    EXPECT_EQ(trending.value()[0].identifier, b.identifier);
    // The movie was saved without an id, so this value was taken over from the trending item it
    // matched.
    EXPECT_EQ(trending.value()[1].tmdbId, 438631);
}

TEST_F(VodServiceTest, aMissingClientIsAFailureNamingTheKeys) {
    // The map of clients is left empty, so the lookup for trending finds nothing. The error must
    // come back as a failed result that names the key asked for.
    MovieServiceImpl service{MovieServiceImpl::Deps{std::make_shared<RealmMovieRepository>(), home, sync, {}}};
    const auto r = await(service.trending());
    ASSERT_TRUE(r.isFailure());
    EXPECT_TRUE(r.error().message().startsWith(QStringLiteral("Tried to get item in map with key Source.tmdb but map has only")));
}

} // namespace
} // namespace vireo::test
