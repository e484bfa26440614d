// The playlist colours and picker, the refresh banner and reminder, the new-group action.
#include "screens/dialogs/newgroupaction.h"
#include "screens/home/playlistpicker.h"
#include "screens/home/refreshbanner.h"
#include "tests/screens/home/homefakes.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vireo::test {
namespace {

using namespace std::chrono_literals;

// The colour is chosen on the first request and stored under "profile_color_" plus the playlist
// id, so later requests and later runs read it back instead of drawing again. The inner scope ends
// the first HomePreferences before the same file is opened anew, which plays the part of a
// restart.
TEST(PlaylistColour, DrawnOnceFromTheFirst17AndKeptAcrossRestarts) {
    QTemporaryDir dir;
    const QString file = dir.filePath("prefs.ini");
    quint32 first = 0;
    {
        HomePreferences prefs(std::make_shared<PreferencesStore>(file));
        first = prefs.playlistColor("XC_a");
        EXPECT_EQ(prefs.playlistColor("XC_a"), first);
        // The search ends after kPlaylistColoursDrawn entries, not at the end of the palette, so a
        // colour from the palette's later part fails too. std::find returns that end pointer when
        // nothing matches.
        const auto drawn = std::begin(kPlaylistPalette);
        EXPECT_NE(std::find(drawn, drawn + kPlaylistColoursDrawn, first), drawn + kPlaylistColoursDrawn);
    }
    HomePreferences restarted(std::make_shared<PreferencesStore>(file));
    EXPECT_EQ(restarted.playlistColor("XC_a"), first);
    // A fresh store reads the file itself, so the key must have reached the disk and not just the
    // memory of the two objects above.
    EXPECT_TRUE(PreferencesStore(file).contains("profile_color_XC_a"));
}

TEST(PlaylistPickerTest, FollowsThePlaylistsAndSelectsThroughTheHomeState) {
    // This emoji is a thumb followed by a skin tone: two code points, four UTF-16 units. Taking
    // the first QChar would cut a surrogate pair in half, and taking the first code point would
    // lose the tone. The case of a letter is left alone here, unlike on the badge below, where
    // "alpha" gives "A".
    EXPECT_EQ(firstCharacter(QStringLiteral("👍🏽 Sport")), QStringLiteral("👍🏽"));
    EXPECT_EQ(firstCharacter(QStringLiteral("news")), "n");
    EXPECT_EQ(firstCharacter(QString()), "");

    HomeFakes fakes;
    TestClock clock;
    // The list is emptied before the state is built, so the badge is first seen with no current
    // playlist: a plus sign and an invalid colour.
    fakes.playlists->setAll({});
    HomeStateImpl state(fakes.deps(), clock);
    CurrentPlaylistBadgeModel badge(&state, fakes.preferences);
    PlaylistPickerViewModel picker(fakes.playlists, fakes.preferences, &state);
    QCoreApplication::processEvents();
    EXPECT_EQ(picker.count(), 0);
    EXPECT_EQ(badge.text(), "+");
    EXPECT_FALSE(badge.color().isValid());

    fakes.playlists->setAll({playlistNamed("XC_a", "alpha"), playlistNamed("XC_b", "beta")});
    QCoreApplication::processEvents();
    ASSERT_EQ(picker.count(), 2);
    EXPECT_EQ(picker.data(picker.index(1), PlaylistPickerViewModel::HostRole).toString(), "host.example");
    EXPECT_EQ(picker.data(picker.index(1), PlaylistPickerViewModel::InitialRole).toString(), "b");
    // No select() has been called yet; the first playlist of the new list has become the current
    // one.
    EXPECT_EQ(state.currentPlaylistId(), "XC_a");
    EXPECT_EQ(badge.text(), "A");
    EXPECT_EQ(badge.color(), QColor::fromRgba(fakes.preferences->playlistColor("XC_a")));

    QList<qint64> ticks;
    QObject context;
    // Each refresh tick is recorded, so the two selects can be told apart: choosing the current
    // playlist again must add none, and a real change must add exactly one.
    auto sub = state.refreshTick().subscribe(&context, [&](qint64 t) { ticks << t; });
    picker.select(0); // already current: nothing
    EXPECT_TRUE(ticks.isEmpty());
    picker.select(1);
    EXPECT_EQ(state.currentPlaylistId(), "XC_b");
    EXPECT_EQ(ticks.size(), 1);

    // Added, renamed and deleted playlists change their rows only.
    QAbstractItemModelTester tester(&picker, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The spies start once two playlists are listed, so they count just the changes that follow.
    // The fatal model tester above aborts the run if the row signals and the model's contents ever
    // disagree.
    QSignalSpy resets(&picker, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&picker, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&picker, &QAbstractItemModel::dataChanged);
    fakes.playlists->setAll({playlistNamed("XC_a", "alpha"), playlistNamed("XC_b", "beta"), playlistNamed("XC_c", "gamma")});
    QCoreApplication::processEvents();
    ASSERT_EQ(inserted.size(), 1);
    // The arguments of rowsInserted are parent, first and last, so [1] is the first new row:
    // "gamma" goes in at 2, after rows 0 and 1.
    EXPECT_EQ(inserted[0][1].toInt(), 2);
    // The id stays XC_b and just one letter's case differs, which must still count as a change of
    // row 1.
    fakes.playlists->setAll({playlistNamed("XC_a", "alpha"), playlistNamed("XC_b", "Beta"), playlistNamed("XC_c", "gamma")});
    QCoreApplication::processEvents();
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 1);
    EXPECT_EQ(picker.data(picker.index(1), PlaylistPickerViewModel::InitialRole).toString(), "B");

    // One update removes the rows on both sides of XC_b and renames it as well, and the model must
    // manage that without a reset.
    fakes.playlists->setAll({playlistNamed("XC_b", "beta")});
    QCoreApplication::processEvents();
    EXPECT_EQ(picker.count(), 1) << "a deleted playlist leaves the open picker at once";
    EXPECT_EQ(resets.size(), 0);
}

TEST(RefreshBannerTest, OnlyARunningImportOfTheCurrentPlaylist) {
    auto state = [](const AnyTask& task, TaskStatus status) { return TaskState{status, task}; };
    // Each state misses one of the three conditions for XC_a or XC_done: another playlist's id, a
    // task of another type, or a task that has ended. Asking for XC_other meets all three.
    const QList<TaskState> states = {state(RefreshPlaylist::of("XC_other"), TaskRunning{}),
                                     state(RefreshEpg::of("XC_a"), TaskRunning{}),
                                     state(RefreshPlaylist::of("XC_done"), TaskSucceeded{})};
    EXPECT_FALSE(isRefreshing(QStringLiteral("XC_a"), states)) << "a guide task and other playlists do not count";
    EXPECT_FALSE(isRefreshing(QStringLiteral("XC_done"), states));
    EXPECT_TRUE(isRefreshing(QStringLiteral("XC_other"), states));
    EXPECT_FALSE(isRefreshing(std::nullopt, states));
}

TEST(RefreshReminderTest, DueWhenFurtherThanTheIntervalEitherWay) {
    constexpr qint64 hour = 3600 * 1000;
    // A fixed present, far enough from zero that 30 hours either way stays a positive time.
    const qint64 now = 1'000 * hour;
    PlaylistInfo p = playlistNamed("XC_a");
    p.refreshPreferences.interval = 24h;
    struct Case { qint64 lastRefresh; std::optional<qint64> hours; };
    // The distance to the last refresh must be strictly greater than the interval, and the answer
    // is in whole hours, rounded down. Exactly 24 hours gives nothing, one millisecond more gives
    // 24, and a last refresh 30 hours in the future counts as 30.
    const Case cases[] = {{now - 30 * hour, 30}, {now - 24 * hour, std::nullopt}, {now - 24 * hour - 1, 24},
                          {now + 30 * hour, 30}, {now, std::nullopt}};
    for (const auto& c : cases) {
        p.refreshPreferences.lastRefresh = c.lastRefresh;
        EXPECT_EQ(hoursSinceRefreshIfDue(p, now), c.hours) << c.lastRefresh;
    }

    HomeFakes fakes;
    TestClock clock;
    p.refreshPreferences.lastRefresh = now - 30 * hour;
    fakes.playlists->setAll({p});
    HomeStateImpl home(fakes.deps(), clock);
    // The reminder gets its own source of the present, so the 30 hours set above hold whatever the
    // real date is.
    RefreshReminder reminder(&home, fakes.playlists, nullptr, [now] { return now; });
    QSignalSpy spy(&reminder, &RefreshReminder::reminderNeeded);
    reminder.start();
    // The signal may be emitted inside start() or later from the event loop. Waiting alone would
    // time out in the first case, so the count is looked at first.
    ASSERT_TRUE(spy.count() == 1 || spy.wait(5000));
    EXPECT_EQ(spy.first().at(0).toString(), "XC_a");
    EXPECT_EQ(spy.first().at(2).toInt(), 30);
}

// Blankness is judged without the surrounding spaces, but the name is stored with them. The single
// created group also shows that the two refused calls never reached the channels.
TEST(NewGroupActionTest, ABlankNameCreatesNothing) {
    auto channels = std::make_shared<FakeChannels>();
    NewGroupAction action(channels);
    EXPECT_FALSE(action.create(""));
    EXPECT_FALSE(action.create("   "));
    EXPECT_TRUE(action.create(" Sport "));
    ASSERT_EQ(channels->groupsCreated.size(), 1);
    EXPECT_EQ(channels->groupsCreated[0].group.name, " Sport ") << "kept as typed";
    EXPECT_EQ(channels->groupsCreated[0].group.id.size(), 8);
}

} // namespace
} // namespace vireo::test
