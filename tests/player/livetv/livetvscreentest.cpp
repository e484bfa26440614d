/*
 * Tests the live TV screen's view model on top of a real controller, and the channel list model on
 * its own. The fixture first brings the controller to a selected group whose channel load is still
 * open, then builds the screen around it; listChannels() answers that load. Taps, menu entries and
 * section changes go in through the screen or the home state. What comes out is read from the
 * recording player, the scripted channel service and the lists of stream, guide, picker and
 * failure requests. Stream addresses and group picks stay open until a test answers them, so it
 * decides their order.
 */
#include "player/guide/channelprogrammesviewmodel.h"
#include "player/livetv/livetvscreenviewmodel.h"
#include "tests/core/channels/catalogfakes.h"
#include "tests/player/livetv/scriptedchannels.h"
#include "core/channels/nowplayingcache.h"
#include "player/guide/guidelayout.h"
#include "tests/testsupport.h"

#include <QAbstractItemModelTester>
#include <QPromise>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace vireo;
using namespace vireo::test;

namespace {

// Records what the screen asks of the player.
class RecordingPlayer : public PlayerController {
public:
    // Only a new source and a stop are written to the log. The other commands finish without a
    // trace, so a test can compare the whole log and see just these two.
    PlayerType type() const override { return PlayerType::mpv; }
    PlayerCall setMediaSource(Micros startAt, const QUrl& address) override {
        calls.append(QStringLiteral("play %1 %2").arg(startAt.count()).arg(address.toString()));
        return playerDone();
    }
    PlayerCall stop() override {
        calls.append(QStringLiteral("stop"));
        return playerDone();
    }
    PlayerCall playOrPause() override { return playerDone(); }
    PlayerCall pause() override { return playerDone(); }
    PlayerCall seek(Micros) override { return playerDone(); }
    PlayerCall fastForward() override { return playerDone(); }
    PlayerCall fastRewind() override { return playerDone(); }
    PlayerCall setVolume(double) override { return playerDone(); }
    PlayerCall setSubtitleTrack(const PlayerTrack&) override { return playerDone(); }
    PlayerCall setAudioTrack(const PlayerTrack&) override { return playerDone(); }
    PlayerCall setFitMode(PlayerFitMode) override { return playerDone(); }
    QStringList calls;
};

Channel channel(qint64 id) {
    Channel c;
    c.id = ContentId{"XC_a", IntExternalId{id}};
    c.name = QStringLiteral("Channel %1").arg(id);
    return c;
}

// Knows the categories it is given; the writes are not asked of it here.
class KnownCategories : public CategoryService {
public:
    QList<Category> stored;
    FutureResult<QList<Category>> categories(const QString&, CategoryType) override { return fail<QList<Category>>(); }
    FutureResult<Category> findById(const ContentId& id) override {
        // An id that is not stored ends in a failed future, which is how a test plays a channel
        // whose category is gone.
        for (const Category& c : stored)
            if (c.id == id) return QtFuture::makeReadyFuture(Success(c));
        return fail<Category>();
    }
    FutureResult<Category> setHidden(const ContentId&, const VisibilityChange&) override { return fail<Category>(); }
    FutureResult<Unit> setHiddenMany(const QList<ContentId>&, const VisibilityChange&) override { return fail<Unit>(); }
    FutureResult<QList<Category>> fetchFromProvider(const PlaylistInfo&) override { return fail<QList<Category>>(); }
    FutureResult<Unit> storeAll(const QList<Category>&) override { return fail<Unit>(); }
    // The future is already finished when it is returned, so no test has to answer it. The text is
    // the same for whichever call failed.
    template <typename T>
    static FutureResult<T> fail() { return QtFuture::makeReadyFuture(Failure<T>(AppError("Cannot find category"))); }
};

class LiveTvScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The order matters: the controller must have the group selected and its channel load
        // started before the screen is built. That load takes index 0, which listChannels()
        // answers later, so loads started by a test begin at index 1.
        LiveTvController::Deps d;
        d.channels = channels;
        d.channelProgrammes = [](const ContentId&) { return QtFuture::makeReadyFuture(Success(QList<EpgProgram>())); };
        d.home = home.get();
        d.currentPlaylist = [this] { return playlist; };
        d.now = [] { return qint64(1709290000000); };
        controller = std::make_unique<LiveTvController>(d);
        ASSERT_TRUE(QTest::qWaitFor([&] { return channels->filterAnswers.size() == 1; }, 10000));
        channels->filterAnswers[0].answer(Success(QList<ChannelFilter>{group}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return channels->channelAnswers.size() == 1; }, 10000));

        LiveTvScreenViewModel::Deps s;
        s.controller = controller.get();
        s.player = player;
        s.channels = channels;
        s.categories = categories;
        // The channel's name is kept beside the promise, so a test can tell which channel was
        // asked for as well as when.
        s.resolveStream = [this](const Channel& c) {
            auto promise = std::make_shared<QPromise<Result<QUrl>>>();
            promise->start();
            resolves.append({c.name, promise});
            return promise->future();
        };
        s.guide.channelProgrammes = d.channelProgrammes;
        s.guide.now = d.now;
        s.showFailure = [this](const AppError& e) {
            failures.append(e.message());
            return QtFuture::makeReadyFuture();
        };
        s.home = home.get();
        // Taking the channel also clears it from the home state. Without that, showing the section
        // again would play the same pick a second time.
        s.takePickedChannel = [this] {
            std::optional<ChannelListItem> picked = home->pendingLiveChannel();
            home->setPendingLiveChannel(std::nullopt);
            return picked;
        };
        s.openGuide = [this](const ChannelFilter& filter) { guides.append(filter); };
        // Each request opens a promise of its own, so several pickers can wait at once and be
        // answered one by one.
        s.pickGroup = [this] {
            pickers.append(std::make_shared<QPromise<std::optional<ChannelFilter>>>());
            pickers.last()->start();
            return pickers.last()->future();
        };
        screen = std::make_unique<LiveTvScreenViewModel>(s);
    }
    void listChannels(QList<Channel> list) {
        // This answers the load left open by SetUp, so it works once per test. The list must not
        // be empty, because the wait ends only when rows appear. A failed assertion leaves just
        // this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
        channels->channelAnswers[0].answer(Success(std::move(list)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->channels()->rowCount() > 0; }, 10000));
    }
    static void resolve(const std::shared_ptr<QPromise<Result<QUrl>>>& p, Result<QUrl> r) {
        p->addResult(std::move(r));
        p->finish();
    }

    const ChannelFilter group = ChannelGroup{"g1", "Sport"};
    std::shared_ptr<ScriptedChannels> channels = std::make_shared<ScriptedChannels>();
    std::shared_ptr<KnownCategories> categories = std::make_shared<KnownCategories>();
    std::shared_ptr<CountingHomeState> home = std::make_shared<CountingHomeState>();
    std::shared_ptr<RecordingPlayer> player = std::make_shared<RecordingPlayer>();
    // A refresh without a playlist clears the selected filter. A test that needs the selection to
    // survive a home event has to set one first.
    std::optional<PlaylistInfo> playlist; // none unless a test gives one
    std::unique_ptr<LiveTvController> controller;
    // Members are destroyed in reverse order, so the screen goes before the controller and the
    // home state it points to. Keep it declared after them.
    std::unique_ptr<LiveTvScreenViewModel> screen;
    QList<std::pair<QString, std::shared_ptr<QPromise<Result<QUrl>>>>> resolves;
    QStringList failures;
    QList<ChannelFilter> guides;
    QList<std::shared_ptr<QPromise<std::optional<ChannelFilter>>>> pickers;
};

// Reads one role from top to bottom, so the rows of a model can be compared with a plain list of
// strings.
QStringList column(const QAbstractItemModel* model, int role) {
    QStringList out;
    for (int row = 0; row < model->rowCount(); ++row) out.append(model->index(row, 0).data(role).toString());
    return out;
}

// An empty optional means that nothing was picked. It is still added as a result, so the waiting
// code gets an answer.
void answer(const std::shared_ptr<QPromise<std::optional<ChannelFilter>>>& picker, std::optional<ChannelFilter> picked) {
    picker->addResult(std::move(picked));
    picker->finish();
}

} // namespace

TEST_F(LiveTvScreenTest, TapPlaysOnlyTheLatestTappedChannel) {
    ASSERT_NO_FATAL_FAILURE(listChannels({channel(1), channel(2)}));
    EXPECT_EQ(screen->title(), "Sport");
    screen->playItem(0);
    screen->playItem(1);
    // The mark moves at the tap, before any stream address has been found.
    EXPECT_EQ(screen->currentChannelName(), "Channel 2");
    // Channel 1's address arrives after channel 2's: it is not played under channel 2's mark.
    resolve(resolves[1].second, Success(QUrl("http://tv/2.ts")));
    resolve(resolves[0].second, Success(QUrl("http://tv/1.ts")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player->calls.isEmpty(); }, 10000));
    // Lets a late start of channel 1 reach the log, so that the comparison with a single entry
    // would catch it.
    QCoreApplication::processEvents();
    EXPECT_EQ(player->calls, QStringList{"play 0 http://tv/2.ts"});
    const QModelIndex second = screen->channels()->index(1);
    EXPECT_TRUE(second.data(ChannelListModel::IsCurrent).toBool());
    EXPECT_FALSE(screen->channels()->index(0).data(ChannelListModel::IsCurrent).toBool());
    // The fixture provides no programmes, so the row falls back to its placeholder title and a
    // start of 00:00.
    EXPECT_EQ(second.data(ChannelListModel::ProgrammeTitle).toString(), "No program found");
    EXPECT_EQ(second.data(ChannelListModel::StartText).toString(), "00:00");

    // A failed address stops the player and shows the error dialog with the message.
    screen->playItem(0);
    // This is the third request, after the two taps above. It fails while channel 2 is playing, so
    // the stop is what ends that channel.
    resolve(resolves[2].second, Failure<QUrl>(AppError("Cannot find playlist with id XC_a")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !failures.isEmpty(); }, 10000));
    EXPECT_EQ(failures, QStringList{"Cannot find playlist with id XC_a"});
    EXPECT_EQ(player->calls.last(), "stop");
}

TEST_F(LiveTvScreenTest, ContextMenuOffersWhatFitsAndRunsIt) {
    Channel plain = channel(1), favourite = channel(2), watched = channel(3);
    favourite.favorite = FavoriteData{true, 5};
    watched.playback = Playback{5, {}, {}};
    // Favourite data that says false is not the same as having none, yet the menu must offer
    // "addToMyList" in both cases. Row 0 covers the case without data.
    watched.favorite = FavoriteData{false, 5};
    ASSERT_NO_FATAL_FAILURE(listChannels({plain, favourite, watched}));
    // Each entry depends on one thing: the group filter gives "removeFromGroup" on all three rows,
    // the favourite flag switches between adding and removing, and a playback record brings
    // "removeFromHistory".
    const struct { int row; QStringList entries; } cases[] = {
        {0, {"removeFromGroup", "addToGroup", "addToMyList", "hide"}},
        {1, {"removeFromGroup", "addToGroup", "removeFromMyList", "hide"}},
        {2, {"removeFromGroup", "addToGroup", "addToMyList", "removeFromHistory", "hide"}},
    };
    QAbstractItemModel* entries = screen->menuEntries();
    // The tester watches the model's signals and aborts the run as soon as they disagree with its
    // rows.
    QAbstractItemModelTester tester(entries, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The spy starts before the first menu is prepared, so even the step from an empty menu to the
    // first entries must come without a reset.
    QSignalSpy resets(entries, &QAbstractItemModel::modelReset);
    for (const auto& c : cases) {
        screen->prepareMenu(c.row);
        EXPECT_EQ(column(entries, MenuEntryModel::Action), c.entries) << c.row;
    }
    EXPECT_EQ(resets.count(), 0) << "another tile's menu changes the entries in place";
    screen->prepareMenu(0);
    EXPECT_EQ(entries->index(0, 0).data(MenuEntryModel::Label), "Remove from group");
    // The list has rows 0 to 2, so row 7 lies outside and must clear the entries left by the menu
    // before it.
    screen->prepareMenu(7);
    EXPECT_EQ(entries->rowCount(), 0) << "no entries outside the list";

    // The row is passed with each action, so these work although the menu prepared last is empty.
    screen->runMenuEntry(0, "removeFromGroup");
    screen->runMenuEntry(1, "removeFromMyList");
    screen->runMenuEntry(2, "removeFromHistory");
    screen->runMenuEntry(0, "hide");
    ASSERT_EQ(channels->groups.size(), 1);
    EXPECT_EQ(channels->groups[0], GroupChange(RemoveFromGroup{"g1", plain.id}));
    // Of the four actions, the first went to the groups. The other three appear here in the order
    // they were run: favourite, history, visibility.
    ASSERT_EQ(channels->userData.size(), 3);
    // The change carries the time of the fixed clock, not the 5 that the channel's favourite data
    // held before.
    EXPECT_EQ(channels->userData[0].second, UserDataChange(FavoriteChange{FavoriteData{false, 1709290000000}}));
    EXPECT_EQ(channels->userData[1].second, UserDataChange(HistoryRemoval{}));
    EXPECT_EQ(channels->userData[2].second, UserDataChange(VisibilityChange{VisibilityData{false, 1709290000000}}));
    // Hidden, yet listed until the next reload.
    EXPECT_EQ(screen->channels()->rowCount(), 3);

    // "Add to group" asks for the group: a group adds the channel; a special list or nothing
    // adds nothing.
    for (int i = 0; i < 3; ++i) screen->runMenuEntry(1, "addToGroup");
    // All three pickers are open at the same time, so each pending request must remember its own
    // channel until its answer comes.
    ASSERT_EQ(pickers.size(), 3);
    answer(pickers[0], ChannelFilter(SpecialChannelList{Kind::favorites}));
    answer(pickers[1], std::nullopt);
    answer(pickers[2], ChannelFilter(ChannelGroup{"g2", "Kids"}));
    // One change is already there from "removeFromGroup", so two in all means that only the third
    // answer added something.
    ASSERT_TRUE(QTest::qWaitFor([&] { return channels->groups.size() == 2; }, 10000));
    EXPECT_EQ(channels->groups[1], GroupChange(AddToGroup{"g2", favourite.id}));

}

TEST_F(LiveTvScreenTest, GuideNeedsASelectedFilter) {
    ASSERT_NO_FATAL_FAILURE(listChannels({channel(1)}));
    screen->openGuide();
    EXPECT_EQ(guides, QList<ChannelFilter>{group});
    // The refresh asks for filters before it returns, so the request can be answered on the next
    // line.
    controller->refresh(); // no playlist: the selection clears
    channels->filterAnswers.last().answer(Success(QList<ChannelFilter>{}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->hasSelectedFilter(); }, 10000));
    screen->openGuide();
    // The count stays at the one guide opened above, so the second call had no effect.
    EXPECT_EQ(guides.size(), 1) << "no guide without a filter";
    EXPECT_FALSE(screen->hasCurrentItem());
    EXPECT_EQ(screen->title(), "");
}

TEST_F(LiveTvScreenTest, AChannelPickedOnTheHomePlaysEveryTimeTheSectionComesToShow) {
    ASSERT_NO_FATAL_FAILURE(listChannels({channel(1), channel(2), channel(3)}));
    screen->startSection(); // the section's first showing, with nothing picked
    EXPECT_TRUE(resolves.isEmpty());
    // Channel 2 comes twice, with channel 3 in between, so a channel that was played before must
    // start again when it is picked again.
    for (qint64 id : {2, 3, 2}) {
        home->setSection(HomeScreenEnum::home);
        // A channel card: the channel, then the section.
        home->setPendingLiveChannel(ChannelListItem{channel(id), group});
        // The count has to be taken before the section changes, because that change is what starts
        // the load.
        const qsizetype loads = channels->channelAnswers.size();
        home->setSection(HomeScreenEnum::liveTv);
        // The card's filter is selected and listed, then the channel plays.
        ASSERT_TRUE(QTest::qWaitFor([&] { return channels->channelAnswers.size() == loads + 1; }, 10000)) << id;
        channels->channelAnswers.last().answer(Success(QList<Channel>{channel(1), channel(2), channel(3)}));
        // The channel is played only after its list has been answered. The name of the current
        // channel shows that this step has happened.
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->currentChannelName() == channel(id).name; }, 10000)) << id;
        EXPECT_FALSE(home->pendingLiveChannel().has_value()) << "the picked channel is not taken";
        // Guards the call to last() below, which must not be made on an empty list.
        ASSERT_FALSE(resolves.isEmpty());
        EXPECT_EQ(resolves.last().first, channel(id).name);
        resolve(resolves.last().second, Success(QUrl(QStringLiteral("http://tv/%1.ts").arg(id))));
        // No address fails in this test, so no stop is logged and each answered address adds
        // exactly one entry. The two sizes therefore stay equal.
        ASSERT_TRUE(QTest::qWaitFor([&] { return player->calls.size() == resolves.size(); }, 10000));
        EXPECT_EQ(player->calls.last(), QStringLiteral("play 0 http://tv/%1.ts").arg(id));
    }
    // The section's tab alone plays nothing.
    const qsizetype before = resolves.size();
    home->setSection(HomeScreenEnum::home);
    home->setSection(HomeScreenEnum::liveTv);
    QCoreApplication::processEvents();
    EXPECT_EQ(resolves.size(), before);
}

TEST_F(LiveTvScreenTest, AChannelPickedInTheSearchIsListedUnderItsCategory) {
    ASSERT_NO_FATAL_FAILURE(listChannels({channel(1), channel(2)}));
    screen->startSection();
    const Category news{CategoryType::live, ContentId{"XC_a", IntExternalId{40}}, "News", 3, {}};
    categories->stored = {news};
    // The search lists its channels under a group without an id that carries its title alone.
    const ChannelFilter searchTitle = ChannelGroup{QString(), "Live TV channels"};
    Channel found = channel(7);
    // The channel brings only the id of its category. The screen has to look up the category
    // itself to get a filter it can list.
    found.categories = {news.id};
    Channel lost = channel(8);
    // Only id 40 is stored, so the lookup of 41 fails.
    lost.categories = {ContentId{"XC_a", IntExternalId{41}}}; // a category no longer stored

    home->setSection(HomeScreenEnum::search);
    home->setPendingLiveChannel(ChannelListItem{found, searchTitle});
    home->setSection(HomeScreenEnum::liveTv);
    ASSERT_TRUE(QTest::qWaitFor([&] { return channels->channelAnswers.size() == 2; }, 10000));
    // The load is made for the category found, not for the title that the search attached to the
    // channel.
    EXPECT_EQ(channels->channelCalls.last().first, ChannelFilter(news));
    channels->channelAnswers.last().answer(Success(QList<Channel>{channel(6), found}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->currentChannelName() == found.name; }, 10000));
    EXPECT_EQ(screen->title(), QStringLiteral("News"));
    // The playing item also takes the category as its filter, so the search title does not stay
    // behind in it.
    EXPECT_EQ(controller->currentItem()->filter, ChannelFilter(news));
    ASSERT_EQ(resolves.size(), 1);
    EXPECT_EQ(resolves.last().first, found.name);

    // Without its category the channel plays under the list shown.
    home->setSection(HomeScreenEnum::search);
    home->setPendingLiveChannel(ChannelListItem{lost, searchTitle});
    home->setSection(HomeScreenEnum::liveTv);
    // The wait is for a stream request this time, since no new channel load is expected.
    ASSERT_TRUE(QTest::qWaitFor([&] { return resolves.size() == 2; }, 10000));
    EXPECT_EQ(resolves.last().first, lost.name);
    // The count is still 2: the open load from SetUp and the one for the category. The channel
    // that lost its category added none.
    EXPECT_EQ(channels->channelAnswers.size(), 2) << "a list was loaded for the channel";
    EXPECT_EQ(screen->title(), QStringLiteral("News"));
}

TEST_F(LiveTvScreenTest, AReloadChangesOnlyTheRowsThatChangedAndKeepsTheRest) {
    QList<Channel> list;
    for (qint64 id = 1; id <= 30; ++id) list.append(channel(id));
    ASSERT_NO_FATAL_FAILURE(listChannels(list));
    // With a playlist set, the refresh caused by the playback event keeps the selected group and
    // lists it again.
    playlist = PlaylistInfo{};
    playlist->id = "XC_a";
    QAbstractItemModel* model = screen->channels();
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);

    // A tap records the channel as watched; the playback event lists the same filter again.
    screen->playItem(4);
    home->playbackChanged().push(CategoryType::live);
    ASSERT_TRUE(QTest::qWaitFor([&] { return channels->filterAnswers.size() == 2; }, 10000));
    channels->filterAnswers.last().answer(Success(QList<ChannelFilter>{group}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return channels->channelAnswers.size() == 2; }, 10000));
    EXPECT_EQ(model->rowCount(), 30) << "the list empties while it is listed again";
    // Only this channel differs from the list shown, and its new date is the one the fixed clock
    // gives.
    list[4].playback = Playback{1709290000000, {}, {}};
    channels->channelAnswers.last().answer(Success(list));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !changed.isEmpty(); }, 10000));
    // Any further signals get the chance to arrive before they are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(resets.size(), 0);
    ASSERT_EQ(changed.size(), 2); // the mark of the playing channel, then its new playback
    // The first two arguments of dataChanged are the top and bottom index of the range. Both at
    // row 4 means that no neighbouring row was reported.
    EXPECT_EQ(changed[1][0].value<QModelIndex>().row(), 4);
    EXPECT_EQ(changed[1][1].value<QModelIndex>().row(), 4);
    EXPECT_EQ(controller->items().channels(), list);
}

TEST(ChannelListModel, ANewListOfTheSameFilterChangesInPlace) {
    const ChannelFilter news = ChannelGroup{"g1", "News"};
    // Builds a list from bare ids. The filter is passed in because the model compares it to decide
    // between changing rows and starting over.
    auto make = [&](const QList<qint64>& ids, const ChannelFilter& filter) {
        QList<Channel> list;
        for (qint64 id : ids) list.append(channel(id));
        return ChannelListItems(list, filter);
    };
    struct Case {
        const char* what;
        QList<qint64> before, after;
        bool reset;
    };
    QList<qint64> many, manyShuffled;
    for (qint64 i = 0; i < 1000; ++i) many.append(i);
    // Since 7 and 1000 have no common factor, each id from 0 to 999 appears exactly once: 0, 7, 14
    // and so on up to 994, then 1 at index 143. The ids stay the same and only their order
    // changes.
    for (qint64 i = 0; i < 1000; ++i) manyShuffled.append((i * 7) % 1000);
    // The last column tells whether a reset is allowed. Removing, inserting and moving rows must
    // do without one, even for a thousand new rows; only the large shuffle may replace the whole
    // list.
    const Case cases[] = {
        {"unchanged", {1, 2, 3}, {1, 2, 3}, false},
        {"watched moves to the top", {1, 2, 3, 4}, {3, 1, 2, 4}, false},
        {"one gone, one new", {1, 2, 3, 4}, {1, 3, 5, 4}, false},
        {"emptied", {1, 2, 3}, {}, false},
        {"repeated id", {1, 2, 2, 3}, {2, 1, 3}, false},
        {"a thousand come in", {1}, many, false},
        {"shuffled beyond a few hundred steps", many, manyShuffled, true},
    };
    for (const Case& c : cases) {
        ChannelListModel model([] { return qint64(0); }, QStringLiteral("No program found"));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        // The first list is set before the spy exists, so a reset caused by filling the empty
        // model does not count.
        model.setItems(make(c.before, news));
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.setItems(make(c.after, news));
        EXPECT_EQ(resets.size(), c.reset ? 1 : 0) << c.what;
        ASSERT_EQ(model.rowCount(), c.after.size()) << c.what;
        // Checking every row by name shows that the changes in place ended in the right order, not
        // just with the right number of rows.
        for (int row = 0; row < model.rowCount(); ++row)
            EXPECT_EQ(model.index(row).data(ChannelListModel::Name).toString(), channel(c.after[row]).name) << c.what;
    }

    // Another filter's list replaces the whole.
    ChannelListModel model([] { return qint64(0); }, QStringLiteral("No program found"));
    model.setItems(make({1, 2}, news));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // The ids are the same as before, so the other filter alone must cause the reset.
    model.setItems(make({1, 2}, ChannelGroup{"g2", "Sport"}));
    EXPECT_EQ(resets.size(), 1);
}

TEST(ChannelListModel, TakesTheProgrammesOnAirOfANewCacheAnswer) {
    QList<Channel> list{channel(1), channel(2), channel(3)};
    // Channel 2 gets no name for programmes at all, while channel 1 gets one that the cache will
    // not know. Only channel 3 can find a match.
    list[0].epgName = QStringLiteral("one.tv");
    list[2].epgName = QStringLiteral("three.tv");
    // The model's clock is 30 minutes after the show begins. The show lasts 60 minutes, so its
    // progress is 30 / 60 = 0.5.
    ChannelListModel model([] { return qint64(1709290000000 + 30 * 60 * 1000); }, QStringLiteral("No program found"));
    model.setItems(ChannelListItems(list, ChannelGroup{"g1", "News"}));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    EpgProgram show;
    show.title = QStringLiteral("Morning news");
    show.start = 1709290000000; // 10:46:40 UTC
    show.end = show.start + 3600 * 1000;
    NowPlayingCache cache;
    // The lookup takes two steps: the first map leads from "XC_a", the first part of the channels'
    // ids, to "src", and the second finds the show there under the channel's epgName.
    cache.replace({{QStringLiteral("XC_a"), QStringLiteral("src")}}, {{QStringLiteral("src"), {{QStringLiteral("three.tv"), show}}}});
    model.takeProgrammes(cache);
    EXPECT_EQ(resets.size(), 0);
    // One signal for row 2 means that the two channels without a match were not reported as
    // changed.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 2);
    const QModelIndex three = model.index(2);
    EXPECT_EQ(three.data(ChannelListModel::ProgrammeTitle).toString(), "Morning news");
    EXPECT_EQ(three.data(ChannelListModel::StartText).toString(), guide::clockText(show.start));
    EXPECT_DOUBLE_EQ(three.data(ChannelListModel::Progress).toDouble(), 0.5);
    EXPECT_EQ(model.index(0).data(ChannelListModel::ProgrammeTitle).toString(), "No program found");

    // The same answer again changes nothing; an empty one takes the programme away.
    model.takeProgrammes(cache);
    // The count must stay at 1, so the model has to compare the programmes with those it already
    // shows before it signals.
    EXPECT_EQ(changed.size(), 1);
    model.takeProgrammes(NowPlayingCache{});
    // The empty cache gives one more signal, and the row returns to its placeholder title.
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(model.index(2).data(ChannelListModel::ProgrammeTitle).toString(), "No program found");
}
