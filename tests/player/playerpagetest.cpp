// The three player pages' steps (start, next episode, close) against a recording player.
#include "core/reactive/clock.h"
#include "player/pages/liveplayerpageviewmodel.h"
#include "player/pages/openplayerpages.h"
#include "player/pages/registration.h"
#include "player/pages/resolvestreamurl.h"
#include "player/pages/vodplayerpageviewmodel.h"
#include "tests/player/fakeplayercontroller.h"
#include "tests/player/fakeplayerpageshell.h"
#include "tests/player/fakevodservices.h"
#include "tests/testsupport.h"
#include "ui/l10n/apptexts.h"

#include <QDateTime>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace vireo;
using namespace vireo::test;
using namespace std::chrono_literals;

namespace {
const QUrl kAddress(QStringLiteral("http://127.0.0.1:1/movie/u/p/7.mp4"));

// Addresses a test answers when it wants to (or at once).
class PendingAddresses {
public:
    // Notes which item was asked for and hands back a future that stays open until the test
    // answers it. The promise is queued before complete runs, because complete takes it from the
    // queue.
    FutureResult<QUrl> operator()(const StreamItem& item) {
        items.append(contentIdOf(item));
        auto promise = std::make_shared<QPromise<Result<QUrl>>>();
        promise->start();
        pending.append(promise);
        if (answerAtOnce) complete(*answerAtOnce);
        return promise->future();
    }
    // Completes the oldest request and lets its answer reach the page.
    void answer(Result<QUrl> result) {
        // The events are processed so that work queued by the finished future has run before the
        // test checks its effects.
        complete(std::move(result));
        QCoreApplication::processEvents();
    }
    // Needs at least one open request. With two open, the one made first is answered, so a test
    // that opens a second page answers the first page's request beforehand.
    void complete(Result<QUrl> result) {
        auto promise = pending.takeFirst();
        promise->addResult(std::move(result));
        promise->finish();
    }
    QList<ContentId> items;
    QList<std::shared_ptr<QPromise<Result<QUrl>>>> pending;
    std::optional<Result<QUrl>> answerAtOnce;
};

// Its future is finished when the page gets it and holds whatever answer contains at that moment,
// so a test can turn success into failure between two pages.
class ReadyCatchup final : public CatchupUrlBuilder {
public:
    FutureResult<QUrl> build(const Channel&, const EpgProgram&) override { return QtFuture::makeReadyFuture(answer); }
    Result<QUrl> answer = Success(kAddress);
};

// The identifier is the same whatever the playback, so movie({}) can stand for the expected movie
// in the checks.
Movie movie(std::optional<Playback> playback) {
    Movie m;
    m.identifier = ContentId{QStringLiteral("XC_a"), IntExternalId{7}};
    m.name.raw = QStringLiteral("Film");
    m.playback = playback;
    return m;
}

// The external id is 100 plus the number, so episode 3 is 103. That keeps the episodes apart from
// their series, which has id 9, and from the movie, which has id 7.
Episode episode(qint64 num, std::optional<Playback> playback = std::nullopt) {
    Episode e;
    e.identifier = ContentId{QStringLiteral("XC_a"), IntExternalId{100 + num}};
    e.series = ContentId{QStringLiteral("XC_a"), IntExternalId{9}};
    e.season = 1;
    e.num = num;
    e.playback = playback;
    return e;
}

// A saved playback of a 90-minute title with a fixed early date; just the position differs between
// the tests.
Playback savedAt(std::chrono::milliseconds position) { return Playback{1000, 90min, position}; }

class PlayerPage : public ::testing::Test {
protected:
    // The page gets pointers to members of the fixture, so it must be gone before the fixture is.
    // The pages are locals of the test bodies, which ends them in time.
    PlayerPageViewModel::Deps services() {
        PlayerPageViewModel::Deps s;
        s.shell = &shell;
        s.clock = &clock;
        s.keepAwake = &keepAwake;
        return s;
    }

    // The addresses are passed by reference: with a copy, the page's requests would land in a list
    // the test does not see. The series service stays null, since a movie stores through the movie
    // service.
    std::unique_ptr<VodPlayerPageViewModel> moviePage(Movie m) {
        VodPlayerPageViewModel::VodDeps vod{movies, nullptr, std::ref(addresses)};
        return std::make_unique<VodPlayerPageViewModel>(services(), vod, m, std::nullopt);
    }

    // The series has the id that episode() writes into its series field, so the page and its
    // episodes agree on where playback is stored. Here the movie service is the null one.
    std::unique_ptr<VodPlayerPageViewModel> seriesPage(Episode current) {
        Series s;
        s.identifier = ContentId{QStringLiteral("XC_a"), IntExternalId{9}};
        s.name.raw = QStringLiteral("Show");
        VodPlayerPageViewModel::VodDeps vod{nullptr, series, std::ref(addresses)};
        return std::make_unique<VodPlayerPageViewModel>(services(), vod, s, current);
    }

    // The page's stream plays: the player took the address and then reported a state.
    void streamPlays(VodPlayerPageViewModel& page, Micros position, Micros duration = 90min) {
        // The order matters. A request must be open before it can be answered, the spy must exist
        // before the answer so that it cannot miss the signal, and the state is pushed after
        // streamStarted because a state from before that does not count as this page's stream.
        ASSERT_FALSE(addresses.pending.isEmpty());
        QSignalSpy started(&page, &VodPlayerPageViewModel::streamStarted);
        addresses.answer(Success(kAddress));
        ASSERT_TRUE(waitUntil([&] { return started.count() == 1; }));
        player.push(playingState(position, duration));
    }

    // The list must not be empty and its last change must be a playback change, otherwise std::get
    // throws. The reference points into the list and holds until the list changes.
    const PlaybackChange& lastPlayback(const QList<std::pair<ContentId, UserDataChange>>& updates) {
        return std::get<PlaybackChange>(updates.last().second);
    }

    // The player is declared before the shell, which takes its address.
    TestClock clock;
    DisplayKeepAwake keepAwake{nullptr};
    FakePlayerController player;
    FakePlayerPageShell shell{&player};
    PendingAddresses addresses;
    // A promise a test starts and leaves without a result, to keep the player's call for a new
    // source open.
    std::shared_ptr<QPromise<Result<Unit>>> neverAnswered = std::make_shared<QPromise<Result<Unit>>>();
    std::shared_ptr<RecordingMovieService> movies = std::make_shared<RecordingMovieService>();
    std::shared_ptr<RecordingSeriesService> series = std::make_shared<RecordingSeriesService>();
};
} // namespace

// Both pages use the same recording player, so the resumed movie is source 0 and the fresh one is
// source 1.
TEST_F(PlayerPage, MovieOpensAtItsSavedPositionOrAtTheStart) {
    auto resumed = moviePage(movie(savedAt(42min)));
    resumed->start();
    ASSERT_EQ(addresses.items, QList<ContentId>{movie({}).identifier});
    addresses.answer(Success(kAddress));
    ASSERT_TRUE(waitUntil([&] { return player.sources.size() == 1; }));
    EXPECT_EQ(player.sources[0], std::make_pair(Micros(42min), kAddress));

    // Without a saved playback the start position is zero rather than absent.
    auto fresh = moviePage(movie(std::nullopt));
    fresh->start();
    addresses.answer(Success(kAddress));
    ASSERT_TRUE(waitUntil([&] { return player.sources.size() == 2; }));
    EXPECT_EQ(player.sources[1].first, Micros(0));
}

TEST_F(PlayerPage, ClosingTheMoviePageStoresThePositionThenStops) {
    auto page = moviePage(movie(std::nullopt));
    page->start();
    streamPlays(*page, 10s, 2h);
    // Taken before the close, so the stored date can be checked as the time of closing without
    // knowing it exactly.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    page->close();
    ASSERT_EQ(movies->updates.size(), 1);
    EXPECT_EQ(movies->updates[0].first, movie({}).identifier);
    const auto& change = lastPlayback(movies->updates);
    // A movie is stored without an episode; the series test below expects the episode's identifier
    // in the same field.
    EXPECT_EQ(change.episode, std::nullopt);
    EXPECT_EQ(change.playback.position, 10s);
    EXPECT_EQ(change.playback.duration, 2h);
    EXPECT_GE(change.playback.date, before);
    EXPECT_EQ(player.calls.last(), "stop") << "the position is stored before the player stops";
    EXPECT_TRUE(shell.failures.isEmpty());
}

// Closing a title before its own stream reported anything keeps the saved position and the
// history as they were.
TEST_F(PlayerPage, ClosingBeforeTheStreamPlaysStoresNothing) {
    // Each step takes a started page to one point short of playing its own stream at the saved
    // position. The page must then refuse to save, and closing it must still stop the player.
    struct Case { const char* name; std::function<void(VodPlayerPageViewModel&)> step; };
    const Case cases[] = {
        {"while the address is awaited", [](VodPlayerPageViewModel&) {}},
        {"after the address failed", [&](VodPlayerPageViewModel&) { addresses.answer(Failure<QUrl>(AppError("no address"))); }},
        {"before the player took the address", [&](VodPlayerPageViewModel&) {
             // The player's call stays open, so the page does not learn that its address was
             // taken, and the 50-minute state pushed next must not be stored as its own.
             neverAnswered->start();
             player.mediaSourceAnswer = neverAnswered->future();
             addresses.answer(Success(kAddress));
             // The state of what played before (another title) is not this page's stream.
             player.push(playingState(50min, 90min));
         }},
        {"before the resume seek landed", [&](VodPlayerPageViewModel& page) {
             streamPlays(page, 0s); // the position before the seek to 42 minutes
         }},
    };
    // The cases share one fixture. The first leaves its request unanswered, and without the clear
    // the second case would answer that one instead of its own. The reset keeps the third case's
    // open call from holding up the fourth. The recorded updates and failures are kept, so the
    // checks cover the cases together.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        player.mediaSourceAnswer.reset();
        addresses.pending.clear();
        auto page = moviePage(movie(savedAt(42min)));
        page->start();
        c.step(*page);
        EXPECT_FALSE(page->canSavePlayback());
        page->close();
        EXPECT_TRUE(movies->updates.isEmpty());
        EXPECT_EQ(player.calls.last(), "stop");
    }
    // Only the second case fails an address, so exactly one message is expected after the four of
    // them.
    EXPECT_EQ(shell.failures, QStringList{"no address"}) << "a failed address shows its error and stops nothing";
}

TEST_F(PlayerPage, AResumedMovieStoresOnceTheSeekLanded) {
    auto page = moviePage(movie(savedAt(42min)));
    page->start();
    // The stream starts at 0 although 42 minutes were asked for, so the page still waits for the
    // seek.
    streamPlays(*page, 0s);
    // A seek may land a little early: 41:59 counts as having reached 42:00, while the 0 before it
    // did not.
    player.push(playingState(42min - 1s, 90min));
    EXPECT_TRUE(page->canSavePlayback());
    player.push(playingState(43min, 90min));
    EXPECT_TRUE(page->savePlayback());
    EXPECT_EQ(lastPlayback(movies->updates).playback.position, 43min);

    // A stream shorter than its saved position resumes at its end.
    auto shorter = moviePage(movie(savedAt(42min)));
    shorter->start();
    // The saved 42 minutes lie beyond the 20-minute stream, so the page must measure against the
    // stream's end: 19:59.5 counts as landed. Measured against 42 minutes it could never save.
    streamPlays(*shorter, 20min - 500ms, 20min);
    EXPECT_TRUE(shorter->canSavePlayback());
}

// The page object is still alive when the answer comes, so it is the close, not the destruction,
// that has to make it ignore the address.
TEST_F(PlayerPage, AnswersForAClosedPagePlayNothing) {
    auto page = moviePage(movie(std::nullopt));
    page->start();
    page->close();
    addresses.answer(Success(kAddress)); // and the page has taken it
    EXPECT_TRUE(player.sources.isEmpty());
}

TEST_F(PlayerPage, LastEpisodeHasNoNextEpisodeButton) {
    series->episodes = {episode(1), episode(2), episode(3)};
    auto last = seriesPage(episode(3));
    last->start();
    // Before the lookup has run there is no next episode either, so the test waits for the lookup
    // to be counted; otherwise the checks below would pass without showing anything.
    ASSERT_TRUE(waitUntil([&] { return series->nextLookups == 1; }));
    EXPECT_FALSE(last->hasNextEpisode());
    EXPECT_FALSE(last->overlay()->showNextEpisode());

    auto second = seriesPage(episode(2));
    second->start();
    ASSERT_TRUE(waitUntil([&] { return second->hasNextEpisode(); }));
    // The next episode comes from the service's list: the page was given episode 2 and finds 3 by
    // itself.
    EXPECT_EQ(second->nextEpisode()->num, 3);
    EXPECT_TRUE(second->overlay()->showNextEpisode());
}

TEST_F(PlayerPage, NextEpisodeStoresTheOneThatPlayedAndPlaysTheNextFromItsOwnPosition) {
    // The saved 5 minutes of episode 4 are known to the service alone, as the page is opened with
    // episode 3. Starting at 5 minutes later shows that the looked-up episode brings its own
    // playback.
    series->episodes = {episode(3), episode(4, savedAt(5min)), episode(5)};
    AppTexts texts{QStringList{QStringLiteral("en")}};
    auto page = seriesPage(episode(3));
    page->start();
    streamPlays(*page, 20min, 45min);
    ASSERT_TRUE(waitUntil([&] { return page->hasNextEpisode(); }));
    EXPECT_EQ(page->media()->secondLineText(), "Season 1 Episode 3");

    // The effects are checked without a wait: the old position is stored and the page has moved to
    // episode 4 by the time the call returns, before the new address is answered.
    page->overlay()->playNextEpisode();
    ASSERT_EQ(series->updates.size(), 1);
    EXPECT_EQ(series->updates[0].first, (ContentId{QStringLiteral("XC_a"), IntExternalId{9}})) << "stored under the series";
    EXPECT_EQ(lastPlayback(series->updates).episode, episode(3).identifier);
    EXPECT_EQ(lastPlayback(series->updates).playback.position, 20min);
    EXPECT_EQ(page->currentEpisode()->num, 4);
    EXPECT_EQ(page->media()->secondLineText(), "Season 1 Episode 4");
    EXPECT_FALSE(page->canSavePlayback()) << "episode 3's state is not episode 4's";

    // The first request was for episode 3 when the page started; the second must already be for
    // episode 4.
    ASSERT_EQ(addresses.items.size(), 2);
    EXPECT_EQ(addresses.items[1], episode(4).identifier);
    addresses.answer(Success(kAddress));
    ASSERT_TRUE(waitUntil([&] { return player.sources.size() == 2; }));
    EXPECT_EQ(player.sources[1].first, Micros(5min));
    // With episode 4 current, the page looks for its successor again, so the button can lead on to
    // 5.
    ASSERT_TRUE(waitUntil([&] { return page->nextEpisode() && page->nextEpisode()->num == 5; }));
}

TEST_F(PlayerPage, SavingWithoutItsServiceShowsThatPlaybackCannotBeSaved) {
    // Neither service is given, so the page can play the movie but has nowhere to store its
    // position.
    VodPlayerPageViewModel::VodDeps none{nullptr, nullptr, std::ref(addresses)};
    VodPlayerPageViewModel page(services(), none, movie(std::nullopt), std::nullopt);
    page.start();
    // The stream has to play first: closing a page that has nothing to save would show no failure.
    streamPlays(page, 10s);
    page.close();
    EXPECT_EQ(shell.failures, QStringList{"Playback cannot be saved"});
    EXPECT_EQ(player.calls.last(), "stop") << "the page closes regardless";
}

TEST_F(PlayerPage, CatchUpPlaysFromTheStartOrStopsAndShowsTheError) {
    // This local builder takes the place of the fixture's member of the same name. It is shared
    // with the pages, so changing its answer below reaches the page made afterwards.
    auto addresses = std::make_shared<ReadyCatchup>();
    Channel one;
    one.name = QStringLiteral("One");
    const EpgProgram news{QStringLiteral("one.de"), QStringLiteral("News")};
    {
        CatchUpPlayerPageViewModel page(services(), addresses, one, news);
        // The title has two spaces after the dash, and the comparison is exact.
        EXPECT_EQ(page.media()->title(), "One -  News");
        page.start();
        ASSERT_TRUE(waitUntil([&] { return player.sources.size() == 1; }));
        EXPECT_EQ(player.sources[0], std::make_pair(Micros(0), kAddress));
        page.close();
        EXPECT_EQ(player.calls.last(), "stop");
    }
    addresses->answer = Failure<QUrl>(AppError(QStringLiteral("No replay here")));
    // The first page's calls are dropped, so the list compared below belongs to the failing page
    // alone.
    player.calls.clear();
    CatchUpPlayerPageViewModel failing(services(), addresses, one, news);
    failing.start();
    ASSERT_TRUE(waitUntil([&] { return !shell.failures.isEmpty(); }));
    EXPECT_EQ(shell.failures, QStringList{"No replay here"});
    // A single stop and nothing else: no source was handed to the player.
    EXPECT_EQ(player.calls, QStringList{"stop"});
}

// The player is shared with the screen that opened the page, so neither start nor close may send
// it a call; even one stop would end the channel.
TEST_F(PlayerPage, LivePageStartsAndStopsNothing) {
    Channel one;
    one.name = QStringLiteral("One");
    {
        LivePlayerPageViewModel page(services(), one);
        page.start();
        page.close();
    }
    EXPECT_TRUE(player.calls.isEmpty()) << "the channel plays on";
}

TEST_F(PlayerPage, PictureBoxTakesTheAspectOfThePicture) {
    LivePlayerPageViewModel page(services(), Channel{});
    // Until a picture size is known the box is 16:9.
    EXPECT_DOUBLE_EQ(page.aspectRatio(), 16.0 / 9.0);
    auto state = playingState(1s, 0s);
    // 1920 / 800 = 2.4, so the box follows the picture as soon as the state reports its size.
    state.videoSize = {1920, 800};
    player.push(state);
    EXPECT_DOUBLE_EQ(page.aspectRatio(), 2.4);
}

TEST(PlayerPageAddresses, ResolvesThroughTheBuilderOfTheItemsProviderKind) {
    // Builds an address from its own name, so the resolved address tells which builder was chosen.
    class Named final : public StreamUrlBuilder {
    public:
        explicit Named(QString name) : m_name(std::move(name)) {}
        FutureResult<QUrl> build(const StreamItem&) override {
            return QtFuture::makeReadyFuture(Success(QUrl(QStringLiteral("http://") + m_name + QStringLiteral("/"))));
        }
    private:
        QString m_name;
    };
    ServiceLocator registry;
    // The builders are registered under a name for each provider kind. The channel's XC_a id leads
    // to xtream and the episode's 1S_a id to oneStream, although both items are resolved through
    // the same call.
    registry.registerInstance<StreamUrlBuilder>(std::make_shared<Named>("xtream"), QStringLiteral("xtream"));
    Channel xtream;
    xtream.id = ContentId{QStringLiteral("XC_a"), IntExternalId{1}};
    Episode oneStream;
    oneStream.identifier = ContentId{QStringLiteral("1S_a"), StringExternalId{QStringLiteral("e1")}};

    auto first = resolveStreamUrl(xtream, registry);
    ASSERT_TRUE(waitFor(first));
    EXPECT_EQ(first.result().value(), QUrl("http://xtream/"));
    // A kind without a builder gives a finished future with a failure, so the caller can handle it
    // like any other address that could not be had.
    auto missing = resolveStreamUrl(oneStream, registry);
    ASSERT_TRUE(waitFor(missing));
    EXPECT_TRUE(missing.result().isFailure()) << "no 1-Stream builder is registered";
    // The same item resolves once its builder is there, so the registry is asked anew for each
    // call and the earlier failure is not remembered.
    registry.registerInstance<StreamUrlBuilder>(std::make_shared<Named>("onestream"), QStringLiteral("oneStream"));
    auto second = resolveStreamUrl(oneStream, registry);
    ASSERT_TRUE(waitFor(second));
    EXPECT_EQ(second.result().value(), QUrl("http://onestream/"));
}

TEST(PlayerPageOpen, EachRouteMakesItsPageWithItsServicesAndArguments) {
    ServiceLocator registry;
    FakePlayerController player;
    // No series service is registered, and the movie page below must be made all the same.
    registry.registerInstance<PlayerPageShell>(std::make_shared<FakePlayerPageShell>(&player));
    registry.registerInstance<MovieService>(std::make_shared<RecordingMovieService>());
    registry.registerInstance<CatchupUrlBuilder>(std::make_shared<ReadyCatchup>());
    RouteNavigator navigator(QStringLiteral("test navigator"));
    registerPlayerPages(navigator, registry);
    Channel one;
    one.name = QStringLiteral("One");
    EpgProgram news{QStringLiteral("one.de"), QStringLiteral("News")};
    const QVariant channel = QVariant::fromValue(one);
    // Makes a route's page without showing it: the result holds the page's address and its view
    // model, so no window is needed.
    const auto made = [&](Route::Page route, const QVariantMap& arguments) { return navigator.make(route, arguments); };

    RoutePage live = made(Route::LivePlayer, {{kChannelArgument, channel}});
    EXPECT_EQ(live.page, livePlayerPageUrl());
    auto* liveModel = qobject_cast<LivePlayerPageViewModel*>(live.viewModel.get());
    ASSERT_TRUE(liveModel);
    // The title is read by its property name, the way QML reads it.
    EXPECT_EQ(liveModel->media()->property("title").toString(), QStringLiteral("One"));

    RoutePage catchUp = made(Route::CatchUpPlayer, {{kChannelArgument, channel}, {kProgrammeArgument, QVariant::fromValue(news)}});
    EXPECT_EQ(catchUp.page, catchUpPlayerPageUrl());
    EXPECT_TRUE(qobject_cast<CatchUpPlayerPageViewModel*>(catchUp.viewModel.get()));

    // The movie is wrapped in a VodItem before it goes into the variant, since a variant is
    // matched by the exact type it holds.
    RoutePage vod = made(Route::VodPlayer, {{kContentArgument, QVariant::fromValue(VodItem(movie(std::nullopt)))}});
    EXPECT_EQ(vod.page, vodPlayerPageUrl());
    auto* vodModel = qobject_cast<VodPlayerPageViewModel*>(vod.viewModel.get());
    ASSERT_TRUE(vodModel);
    EXPECT_FALSE(vodModel->currentEpisode()) << "a movie has no episode";

    // A route opened without what it shows makes no page and says which argument is missing.
    const struct {
        // The catch-up case passes the channel, so the error must name the programme, the first
        // argument that is really absent. The last case passes a string as content: a value of the
        // wrong type is reported just like a missing one.
        Route::Page route;
        QVariantMap arguments;
        const char* error;
    } incomplete[] = {
        {Route::LivePlayer, {}, "The route LivePlayer was opened without its \"channel\""},
        {Route::CatchUpPlayer, {{kChannelArgument, channel}}, "The route CatchUpPlayer was opened without its \"programme\""},
        {Route::VodPlayer, {{kContentArgument, QStringLiteral("not an item")}}, "The route VodPlayer was opened without its \"content\""},
    };
    for (const auto& c : incomplete) {
        // A page made without an exception is a failure too, so it is added by hand after the
        // call; otherwise the case would pass unnoticed.
        try {
            made(c.route, c.arguments);
            ADD_FAILURE() << c.error;
        } catch (const AppError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.error));
        }
    }
}
