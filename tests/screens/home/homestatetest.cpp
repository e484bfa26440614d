/*
 * Checks the parts of the home state that need no services, so the state is built from a clock
 * alone. The section changes at once and notifies when it differs, while a new window size waits
 * behind a timer that each further size restarts. Most tests drive that timer by hand through a
 * TestClock, and one uses the system clock to show that the event loop serves it too. The subjects
 * are checked as plain channels: a value pushed in reaches the listeners as it is, before push()
 * returns.
 */
#include "screens/home/homestateimpl.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vireo {
namespace {

using namespace std::chrono_literals;

TEST(HomeStateTest, StartsOnHomeWithNoSize) {
    TestClock clock;
    HomeStateImpl state(clock);
    EXPECT_EQ(state.section(), HomeScreenEnum::home);
    EXPECT_EQ(state.windowSize(), (WindowSize{0, 0}));
    // Views read the size through the property system as a QSizeF, so the conversion from
    // WindowSize is checked as well as the getter.
    EXPECT_EQ(state.property("windowSize").toSizeF(), QSizeF(0, 0));
}

// The steps run on one state, so each expected count depends on the section left by the step
// before. liveTv notifies the first time and stays silent when set again.
TEST(HomeStateTest, SectionNotifiesOnlyOnChange) {
    struct Case { HomeScreenEnum to; int notifications; };
    const Case steps[] = {
        {HomeScreenEnum::home, 0},   // equal section: nothing
        {HomeScreenEnum::liveTv, 1},
        {HomeScreenEnum::liveTv, 0},
        {HomeScreenEnum::search, 1},
        {HomeScreenEnum::home, 1},
    };
    TestClock clock;
    HomeStateImpl state(clock);
    for (const auto& step : steps) {
        SCOPED_TRACE(toText(step.to).toStdString());
        // New spies in each step start at zero, so the counts belong to this step alone. The
        // general changed signal must fire as often as the specific one.
        QSignalSpy sectionSpy(&state, &HomeState::sectionChanged);
        QSignalSpy changedSpy(&state, &HomeState::changed);
        state.setSection(step.to);
        EXPECT_EQ(state.section(), step.to);
        EXPECT_EQ(sectionSpy.count(), step.notifications);
        EXPECT_EQ(changedSpy.count(), step.notifications);
    }
}

TEST(HomeStateTest, SectionIsAPropertyForViews) {
    TestClock clock;
    HomeStateImpl state(clock);
    // setProperty returns true just for a declared property that accepts the value. An undeclared
    // name would create a dynamic property, return false and leave section() untouched.
    EXPECT_TRUE(state.setProperty("section", QVariant::fromValue(HomeScreenEnum::movies)));
    EXPECT_EQ(state.section(), HomeScreenEnum::movies);
}

// The exact texts are fixed here, including the type prefix. A whole number keeps one decimal, so
// 1280 becomes 1280.0 while 720.5 stays as it is.
TEST(HomeStateTest, SectionTextForms) {
    const std::pair<HomeScreenEnum, const char*> cases[] = {
        {HomeScreenEnum::home, "HomeScreenEnum.home"},       {HomeScreenEnum::liveTv, "HomeScreenEnum.liveTv"},
        {HomeScreenEnum::catchup, "HomeScreenEnum.catchup"}, {HomeScreenEnum::movies, "HomeScreenEnum.movies"},
        {HomeScreenEnum::series, "HomeScreenEnum.series"},   {HomeScreenEnum::search, "HomeScreenEnum.search"},
        {HomeScreenEnum::settings, "HomeScreenEnum.settings"},
    };
    for (const auto& [section, text] : cases) EXPECT_EQ(toText(section), QString::fromLatin1(text));
    EXPECT_EQ((WindowSize{1280, 720.5}).toString(), "WindowSize{width: 1280.0, height: 720.5}");
}

// Traced on the clock: sizes are set at 0, 50 and 100 ms, so the last one is due at 300 ms. At 299
// ms nothing has been applied, although the first two would have been due at 200 and 250 ms.
TEST(HomeStateTest, WindowSizeAppliesOnlyTheLastOfABurst200msAfterIt) {
    TestClock clock;
    HomeStateImpl state(clock);
    QSignalSpy spy(&state, &HomeState::windowSizeChanged);

    state.setWindowSize({1300, 800});
    clock.advance(50ms);
    state.setWindowSize({1400, 850});
    clock.advance(50ms);
    state.setWindowSize({1500, 900});
    clock.advance(199ms);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(state.windowSize(), (WindowSize{0, 0}));
    EXPECT_EQ(clock.pendingTimers(), 1) << "earlier updates are cancelled";

    // The millisecond that completes the 200 ms. The size and its signal change together, once,
    // with the last values of the burst.
    clock.advance(1ms);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(state.windowSize(), (WindowSize{1500, 900}));

    // A further second brings no second signal, so applying the size does not start the timer
    // again.
    clock.advance(1s);
    EXPECT_EQ(spy.count(), 1);
}

TEST(HomeStateTest, WindowSizeUsesTheEventLoopByDefault) {
    HomeStateImpl state(Clock::system());
    QSignalSpy spy(&state, &HomeState::windowSizeChanged);
    state.setWindowSize({1280, 720});
    // The size is not applied inside the setter, even with the real clock. The 2000 ms below is
    // just an upper limit for slow machines, not the expected delay.
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(spy.wait(2000));
    EXPECT_EQ(state.windowSize(), (WindowSize{1280, 720}));
}

TEST(HomeStateTest, SubjectsDeliverPushedValuesToListeners) {
    TestClock clock;
    HomeStateImpl state(clock);
    QObject context;
    // Each subject has its own list, so a value delivered to the wrong subject would show up as a
    // wrong size or content.
    QList<CategoryType> playback, favourites, visibility;
    QList<qint64> ticks;
    QList<std::optional<PlaylistInfo>> playlists;
    SubscriptionList subscriptions;
    subscriptions += state.playbackChanged().subscribe(&context, [&](CategoryType t) { playback << t; });
    subscriptions += state.favouritesChanged().subscribe(&context, [&](CategoryType t) { favourites << t; });
    subscriptions += state.visibilityChanged().subscribe(&context, [&](CategoryType t) { visibility << t; });
    subscriptions += state.refreshTick().subscribe(&context, [&](qint64 t) { ticks << t; });
    subscriptions += state.playlistChanged().subscribe(&context, [&](const std::optional<PlaylistInfo>& p) { playlists << p; });

    PlaylistInfo playlist;
    playlist.id = "XC_1";
    state.playbackChanged().push(CategoryType::movies);
    state.favouritesChanged().push(CategoryType::series);
    state.visibilityChanged().push(CategoryType::live);
    state.refreshTick().push(1700000000000);
    // An empty optional is a value like any other here: it tells listeners that there is no
    // current playlist. It must arrive, and before the playlist pushed next.
    state.playlistChanged().push(std::nullopt);
    state.playlistChanged().push(playlist);

    // No event loop runs between the pushes and these checks, so listeners are called during
    // push() itself.
    EXPECT_EQ(playback, QList<CategoryType>{CategoryType::movies});
    EXPECT_EQ(favourites, QList<CategoryType>{CategoryType::series});
    EXPECT_EQ(visibility, QList<CategoryType>{CategoryType::live});
    EXPECT_EQ(ticks, QList<qint64>{1700000000000});
    ASSERT_EQ(playlists.size(), 2);
    EXPECT_FALSE(playlists[0].has_value());
    EXPECT_EQ(playlists[1]->id, "XC_1");
}

} // namespace
} // namespace vireo
