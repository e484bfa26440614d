/*
 * Drives the live TV controller with answers that the tests hold back and release in an order of
 * their choice. The fixture wires the controller to a scripted channel service, a home state, a
 * fixed clock and a playlist that a test can change at any moment. A test starts a load, waits
 * until the request shows up in a list of open answers, fulfils it by its index and then checks
 * the controller's state. The indexes follow the order of the requests, so an added request shifts
 * the ones after it.
 */
#include "player/livetv/livetvcontroller.h"
#include "player/livetv/livetvscreenviewmodel.h"
#include "player/guide/channelprogrammesviewmodel.h"
#include "tests/core/channels/catalogfakes.h"
#include "tests/player/livetv/scriptedchannels.h"
#include "tests/testsupport.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace vireo;
using namespace vireo::test;

namespace {

Category category(qint64 id, const QString& name) {
    Category c;
    c.id = ContentId{"XC_a", IntExternalId{id}};
    c.name = name;
    c.type = CategoryType::live;
    return c;
}

Channel channel(qint64 id, const QString& name) {
    Channel c;
    c.id = ContentId{"XC_a", IntExternalId{id}};
    c.name = name;
    return c;
}

EpgProgram programme(const QString& title, qint64 start) {
    EpgProgram p;
    p.title = title;
    p.start = start;
    // Each programme lasts one hour, in milliseconds. One that starts at 23:30 therefore ends at
    // 00:30 on the next day.
    p.end = start + 3600 * 1000;
    return p;
}

// Runs queued continuations until cond holds.
bool until(const std::function<bool()>& cond) {
    // The wait runs the event loop for up to ten seconds and returns false on a timeout, so
    // callers wrap it in an assertion.
    return QTest::qWaitFor(cond, 10000);
}

class LiveTvControllerTest : public ::testing::Test {
protected:
    LiveTvController::Deps deps() {
        LiveTvController::Deps d;
        d.channels = channels;
        // The future stays open until a test passes its promise to answer(). Promises are kept in
        // the order of the calls, so programmeAnswers[1] belongs to the second channel played.
        d.channelProgrammes = [this](const ContentId& id) {
            programmeCalls.append(id);
            auto promise = std::make_shared<QPromise<Result<QList<EpgProgram>>>>();
            promise->start();
            programmeAnswers.append(promise);
            return promise->future();
        };
        // This is a bare pointer. The fixture owns the home state and outlives the controller,
        // which is a local of the test body.
        d.home = home.get();
        // The member is read on each call, so a test changes or resets the playlist and the next
        // load sees it.
        d.currentPlaylist = [this] { return playlist; };
        // The clock stands at 10:46:40 UTC on 1 March 2024, which makes the recorded watch date
        // predictable.
        d.now = [] { return qint64(1709290000000); };
        return d;
    }
    static void answer(const std::shared_ptr<QPromise<Result<QList<EpgProgram>>>>& p, QList<EpgProgram> list) {
        // The result has to be added before finish(), because a finished promise takes no more
        // results.
        p->addResult(Success(std::move(list)));
        p->finish();
    }

    std::shared_ptr<ScriptedChannels> channels = std::make_shared<ScriptedChannels>();
    std::shared_ptr<CountingHomeState> home = std::make_shared<CountingHomeState>();
    std::optional<PlaylistInfo> playlist = [] {
        PlaylistInfo p;
        p.id = "XC_a";
        return p;
    }();
    QList<ContentId> programmeCalls;
    QList<std::shared_ptr<QPromise<Result<QList<EpgProgram>>>>> programmeAnswers;
};

} // namespace

TEST_F(LiveTvControllerTest, FirstUseLoadsTheFiltersAndSelectsTheFirst) {
    LiveTvController controller(deps());
    // Nothing has been called on the controller yet: building it is enough to start the first load
    // of filters.
    ASSERT_TRUE(until([&] { return channels->filterAnswers.size() == 1; }));
    EXPECT_EQ(channels->filterCalls.first(), QString("XC_a"));
    const QList<ChannelFilter> filters{SpecialChannelList{Kind::recentlyWatched}, category(1, "News")};
    channels->filterAnswers[0].answer(Success(filters));
    ASSERT_TRUE(until([&] { return channels->channelAnswers.size() == 1; }));
    EXPECT_EQ(controller.filters(), filters);
    EXPECT_EQ(controller.selectedFilter(), filters[0]);
    EXPECT_EQ(channels->channelCalls[0], std::make_pair(filters[0], false)); // hidden ones left out
    channels->channelAnswers[0].answer(Success(QList<Channel>{channel(1, "One"), channel(2, "Two")}));
    ASSERT_TRUE(until([&] { return controller.items().size() == 2; }));
    // An item carries the filter it was listed under beside its channel, so both parts must match.
    EXPECT_EQ(controller.items()[1], (ChannelListItem{channel(2, "Two"), filters[0]}));

    // A failing reload of the list shows an empty list.
    auto reload = controller.loadChannels(filters[1]);
    // Index 1 is in use without a wait, so loadChannels() must have asked the service before it
    // returned its future.
    channels->channelAnswers[1].answer(Failure<QList<Channel>>(AppError("gone")));
    ASSERT_TRUE(waitFor(reload));
    EXPECT_TRUE(controller.items().isEmpty());
}

TEST_F(LiveTvControllerTest, StaleAnswersAreDropped) {
    LiveTvController controller(deps());
    ASSERT_TRUE(until([&] { return channels->filterAnswers.size() == 1; }));
    // An empty list of filters selects nothing and starts no channel load, so the two selections
    // below get the indexes 0 and 1.
    channels->filterAnswers[0].answer(Success(QList<ChannelFilter>{}));
    const ChannelFilter a = category(1, "A"), b = category(2, "B");

    // Filter A is tapped, then B; A's channels arrive last and are not shown under B.
    auto selectA = controller.selectFilter(a);
    auto selectB = controller.selectFilter(b);
    ASSERT_EQ(channels->channelAnswers.size(), 2);
    // B is answered first, so A's channels come in while B is already selected and would replace
    // B's list if they were accepted.
    channels->channelAnswers[1].answer(Success(QList<Channel>{channel(20, "B channel")}));
    channels->channelAnswers[0].answer(Success(QList<Channel>{channel(10, "A channel")}));
    ASSERT_TRUE(waitFor(selectA));
    ASSERT_TRUE(waitFor(selectB));
    EXPECT_EQ(controller.selectedFilter(), b);
    ASSERT_EQ(controller.items().size(), 1);
    EXPECT_EQ(controller.items()[0].channel.name, "B channel");

    // Two filter loads: the later-started one decides, whatever the order of the answers.
    auto first = controller.loadFilters();
    auto second = controller.loadFilters();
    // Index 0 was the load at construction, so 1 and 2 belong to the first and second call here.
    // The newer one is answered first, and the older answer with two filters must not overwrite
    // its single filter.
    channels->filterAnswers[2].answer(Success(QList<ChannelFilter>{b}));
    channels->filterAnswers[1].answer(Success(QList<ChannelFilter>{a, b}));
    // The outdated load finishes its future too. A dropped answer must not leave a caller waiting.
    ASSERT_TRUE(waitFor(first));
    ASSERT_TRUE(waitFor(second));
    EXPECT_EQ(controller.filters(), QList<ChannelFilter>{b});

    // Programmes of channel 1 arriving after channel 2 was played are dropped.
    controller.playChannel({channel(1, "One"), a});
    controller.playChannel({channel(2, "Two"), a});
    answer(programmeAnswers[1], {programme("Two's", 1709290000000)});
    answer(programmeAnswers[0], {programme("One's", 1709290000000)});
    ASSERT_TRUE(until([&] { return !controller.programmesByDay().isEmpty(); }));
    // One more round of events gives the late answer for channel 1 the chance to do harm before
    // the checks. Without it they could pass too early.
    QCoreApplication::processEvents();
    ASSERT_EQ(controller.programmesByDay().size(), 1);
    EXPECT_EQ(controller.programmesByDay()[0].second[0].title, "Two's");
}

TEST_F(LiveTvControllerTest, PlayingMarksCurrentRecordsWatchedAndGroupsProgrammesByUtcDay) {
    LiveTvController controller(deps());
    ASSERT_TRUE(until([&] { return channels->filterAnswers.size() == 1; }));
    const ChannelFilter news = category(1, "News");
    channels->filterAnswers[0].answer(Success(QList<ChannelFilter>{news}));
    ASSERT_TRUE(until([&] { return channels->channelAnswers.size() == 1; }));

    const ChannelListItem item{channel(7, "Seven"), news};
    controller.playChannel(item);
    // The current item and the watched record are checked without a wait, so playChannel() must
    // set both before it returns.
    EXPECT_EQ(controller.currentItem(), item);
    ASSERT_EQ(channels->userData.size(), 1);
    EXPECT_EQ(channels->userData[0].first, item.channel.id);
    const auto* change = std::get_if<PlaybackChange>(&channels->userData[0].second);
    // get_if gives null when the variant holds another kind of change. The assertion ends the test
    // before the pointer is used.
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->playback.date, 1709290000000);
    EXPECT_EQ(change->playback.position.count(), 0);
    EXPECT_EQ(change->playback.duration.count(), 0);

    // Out of order; 23:30 UTC on 1 March and 00:30 UTC on 2 March fall on their UTC days.
    const qint64 mar1 = QDateTime(QDate(2024, 3, 1), QTime(23, 30), Qt::UTC).toMSecsSinceEpoch();
    answer(programmeAnswers[0], {programme("Late", mar1 + 3600 * 1000), programme("Evening", mar1),
                                 programme("Later", mar1 + 2 * 3600 * 1000)});
    ASSERT_TRUE(until([&] { return controller.programmesByDay().size() == 2; }));
    EXPECT_EQ(controller.programmesByDay()[0].first, "Fri, Mar 1");
    EXPECT_EQ(controller.programmesByDay()[1].first, "Sat, Mar 2");
    EXPECT_EQ(controller.programmesByDay()[1].second.size(), 2);
    EXPECT_EQ(controller.programmesByDay()[1].second[0].title, "Late");

    // Selecting another filter keeps the playing channel.
    controller.selectFilter(SpecialChannelList{Kind::favorites});
    EXPECT_EQ(controller.currentItem(), item);
}

TEST_F(LiveTvControllerTest, HomeEventsRefreshAndWithoutPlaylistTheSelectionClears) {
    LiveTvController controller(deps());
    ASSERT_TRUE(until([&] { return channels->filterAnswers.size() == 1; }));
    const ChannelFilter news = category(1, "News");
    channels->filterAnswers[0].answer(Success(QList<ChannelFilter>{news}));
    ASSERT_TRUE(until([&] { return channels->channelAnswers.size() == 1; }));
    channels->channelAnswers[0].answer(Success(QList<Channel>{channel(1, "One")}));
    ASSERT_TRUE(until([&] { return controller.items().size() == 1; }));

    // A playlist switch: the new filters, the kept selection's channels listed again.
    playlist->id = "XC_b";
    home->refreshTick().push(1);
    ASSERT_TRUE(until([&] { return channels->filterAnswers.size() == 2; }));
    EXPECT_EQ(channels->filterCalls[1], QString("XC_b"));
    // The new list does not contain the selected filter, which shows that the selection survives
    // even when it is not among the new filters.
    channels->filterAnswers[1].answer(Success(QList<ChannelFilter>{category(9, "Other")}));
    ASSERT_TRUE(until([&] { return channels->channelAnswers.size() == 2; }));
    EXPECT_EQ(channels->channelCalls[1].first, news);
    EXPECT_EQ(controller.selectedFilter(), news);

    // The plus sign turns each lambda into a plain function pointer. Lambdas have distinct types,
    // and the braces need a single one to loop over.
    for (auto push : {+[](HomeState& h) { h.favouritesChanged().push(CategoryType::live); },
                      +[](HomeState& h) { h.playbackChanged().push(CategoryType::live); },
                      +[](HomeState& h) { h.visibilityChanged().push(CategoryType::live); }}) {
        // The count is taken anew in each round, so every event has to cause a load of its own.
        // Answering it completes that load before the next event.
        const qsizetype before = channels->filterAnswers.size();
        push(*home);
        ASSERT_TRUE(until([&] { return channels->filterAnswers.size() == before + 1; }));
        channels->filterAnswers.last().answer(Success(QList<ChannelFilter>{news}));
    }
    home->playlistChanged().push(std::nullopt); // not followed
    QCoreApplication::processEvents();
    // This count is taken after the ignored event. Exactly one load more at the end proves that
    // only refresh() asked again.
    const qsizetype followed = channels->filterAnswers.size();

    // A channel has to be playing first, otherwise the check for an empty current item would prove
    // nothing.
    controller.playChannel({channel(1, "One"), news});
    playlist.reset();
    auto refreshed = controller.refresh();
    // Without a playlist the filters are still asked for, with no id. The favourites list in the
    // answer does not become the selection.
    EXPECT_FALSE(channels->filterCalls.last().has_value());
    channels->filterAnswers.last().answer(Success(QList<ChannelFilter>{SpecialChannelList{Kind::favorites}}));
    ASSERT_TRUE(waitFor(refreshed));
    EXPECT_EQ(channels->filterAnswers.size(), followed + 1);
    EXPECT_FALSE(controller.selectedFilter().has_value());
    EXPECT_FALSE(controller.currentItem().has_value());
    EXPECT_TRUE(controller.items().isEmpty());
}
