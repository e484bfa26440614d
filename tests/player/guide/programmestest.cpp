/*
 * Checks the programme lists of a channel: when a programme can be replayed, how programmes are
 * grouped by day, which answer a list shows when channels change quickly, and on which day and row
 * it opens. The view models get their queries and clock as functions from the test, so answers can
 * be held back or given out of order and the time can be moved. The last test covers the list of
 * filters.
 */
#include "player/guide/catchup.h"
#include "player/guide/channelprogrammesviewmodel.h"
#include "player/guide/dayformat.h"
#include "player/guide/filterlistpageviewmodel.h"
#include "player/guide/programmedetailsviewmodel.h"
#include "tests/player/livetv/scriptedchannels.h"
#include "tests/testsupport.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QPromise>
#include <QSignalSpy>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace vireo;
using namespace std::chrono;

namespace {

// Noon UTC on a Sunday. Tests count backwards and forwards from it and hand it in as the current
// time.
const qint64 kNow = QDateTime(QDate(2024, 3, 10), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();
constexpr qint64 kMin = 60 * 1000;

EpgProgram prog(qint64 start, qint64 end, const QString& title = "P", std::optional<QString> description = {}) {
    EpgProgram p;
    p.title = title;
    p.description = std::move(description);
    p.start = start;
    p.end = end;
    return p;
}

Channel withArchive(milliseconds replay) {
    Channel c;
    // Every channel made here has the same id. A test that needs different channels has to change
    // the external id, or the view model takes them for the same one.
    c.id = ContentId{"XC_a", IntExternalId{1}};
    c.name = "One";
    c.replayDuration = replay;
    return c;
}

} // namespace

TEST(ProgrammeCatchup, AvailableOnlyAfterTheEndInsideTheArchive) {
    const Channel threeDays = withArchive(hours(72)), none = withArchive(0ms), negative = withArchive(hours(-1));
    // Each case refers to its channel and does not copy it, so the three channels above are named
    // variables that outlive the table.
    const struct { const char* name; EpgProgram p; const Channel& c; bool available; } cases[] = {
        {"ended 10 minutes ago", prog(kNow - 70 * kMin, kNow - 10 * kMin), threeDays, true},
        {"started 3 days and 1 minute ago", prog(kNow - 72 * 60 * kMin - kMin, kNow - 71 * 60 * kMin), threeDays, false},
        {"started exactly at the edge", prog(kNow - 72 * 60 * kMin, kNow - 71 * 60 * kMin), threeDays, false},
        {"still running", prog(kNow - 10 * kMin, kNow + 10 * kMin), threeDays, false},
        {"ends now", prog(kNow - 10 * kMin, kNow), threeDays, false},
        {"no archive", prog(kNow - 70 * kMin, kNow - 10 * kMin), none, false},
        {"negative archive", prog(kNow - 70 * kMin, kNow - 10 * kMin), negative, false},
    };
    // The programme must have ended before now and started after the archive's beginning, and both
    // limits are strict. With 72 hours of archive, a start exactly 72 hours ago is already out,
    // even though the programme ended an hour later. An archive of zero or less offers nothing.
    for (const auto& c : cases) EXPECT_EQ(isCatchupAvailable(c.p, c.c, kNow), c.available) << c.name;

    int opened = 0;
    // Uses the first case, which can be replayed, and below it the fourth, which is still running.
    // Both count into the same variable.
    ProgrammeDetailsViewModel past(threeDays, cases[0].p, [] { return kNow; }, [&](const Channel&, const EpgProgram&) { ++opened; });
    ProgrammeDetailsViewModel running(threeDays, cases[3].p, [] { return kNow; }, [&](const Channel&, const EpgProgram&) { ++opened; });
    EXPECT_TRUE(past.isCatchupAvailable());
    EXPECT_FALSE(past.isRunning());
    EXPECT_TRUE(running.isRunning());
    running.watch(); // not available: nothing opens
    past.watch();
    // One opening from two calls: watch checks the availability itself and does not rely on the
    // page to hide the button.
    EXPECT_EQ(opened, 1);
}

TEST(ProgrammeDays, KeysAreTheUtcDayInTheInterfaceLanguage) {
    // 00:30 in a zone one hour east of UTC is 23:30 UTC the day before: listed under that day.
    const qint64 start = QDateTime(QDate(2024, 3, 2), QTime(0, 30), QTimeZone("Europe/Berlin")).toMSecsSinceEpoch();
    EXPECT_EQ(DayFormat("de").format(start), "Fr., 1. März");
    EXPECT_EQ(DayFormat("en").format(start), "Fri, Mar 1");
    EXPECT_EQ(DayFormat("fr").format(start), "ven. 1 mars");

    // In UTC, "a" starts at 23:30, "b" at 00:30 the next day and "c" at 23:32. Days are listed in
    // the order they first appear, and "c" joins the first day although it comes after "b".
    const auto [keys, lists] = groupByDay({prog(start, start + kMin, "a"), prog(start + 3600 * 1000, start + 3700 * 1000, "b"),
                                           prog(start + 2 * kMin, start + 3 * kMin, "c")},
                                          DayFormat("en"));
    EXPECT_EQ(keys, (QStringList{"Fri, Mar 1", "Sat, Mar 2"}));
    ASSERT_EQ(lists[0].size(), 2);
    EXPECT_EQ(lists[0][1].title, "c"); // the list's order kept inside a day
}

TEST(ProgrammeList, ShowsOnlyTheLatestChannelsProgrammes) {
    // One open promise for each query, in the order asked, so the test decides when and in which
    // order they are answered. The shared pointers are needed because a QPromise cannot be copied.
    QList<std::shared_ptr<QPromise<Result<QList<EpgProgram>>>>> pending;
    GuideDeps context;
    context.channelProgrammes = [&](const ContentId&) {
        auto p = std::make_shared<QPromise<Result<QList<EpgProgram>>>>();
        p->start();
        pending.append(p);
        return p->future();
    };
    context.now = [] { return kNow; };
    ChannelProgrammesViewModel vm(context, "No description");
    Channel first = withArchive(hours(72)), second = withArchive(0ms);
    // Without its own id, second would count as the same channel as first and start no query.
    second.id.externalId = IntExternalId{2};
    vm.setChannel(first);
    EXPECT_TRUE(vm.loading());
    vm.setChannel(second);
    vm.setChannel(second); // the same channel: no new load
    ASSERT_EQ(pending.size(), 2);
    QSignalSpy loading(&vm, &ChannelProgrammesViewModel::loadingChanged);
    // The later query is answered first. Its description holds only spaces, which must be treated
    // like a missing one and replaced by the given text.
    pending[1]->addResult(Success(QList<EpgProgram>{prog(kNow - 70 * kMin, kNow - 10 * kMin, "Second's", "  ")}));
    pending[1]->finish();
    ASSERT_TRUE(test::arrived(loading, 1));
    pending[0]->addResult(Success(QList<EpgProgram>{prog(kNow, kNow + kMin, "First's", "Text")}));
    pending[0]->finish();
    // Lets the late answer for the first channel be delivered. Only then do the checks below show
    // that it was dropped.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(vm.loading());
    ASSERT_EQ(vm.programmes()->rowCount(), 1);
    const QModelIndex row = vm.programmes()->index(0);
    EXPECT_EQ(row.data(ProgrammeListModel::Title).toString(), "Second's");
    EXPECT_EQ(row.data(ProgrammeListModel::Description).toString(), "No description");
    EXPECT_FALSE(row.data(ProgrammeListModel::Catchup).toBool()); // second has no archive
    EXPECT_EQ(vm.days(), QStringList{"Sun, Mar 10"});
    EXPECT_EQ(vm.selectedDay(), 0);

    // A row opens the details of its programme of the channel shown; a row outside the day, none.
    QStringList opened;
    vm.openDetails(0); // nothing handed in to open them with: nothing happens
    // Set after vm was built, so a new view model is made from the context to use it.
    context.openProgramme = [&](const Channel& channel, const EpgProgram& programme) {
        opened.append((channel.id == second.id ? QStringLiteral("second: ") : QStringLiteral("other: ")) + *programme.title);
    };
    ChannelProgrammesViewModel opening(context, "No description");
    opening.setChannel(second);
    // The new view model's query is the third one asked, so it is at index 2.
    pending[2]->addResult(Success(QList<EpgProgram>{prog(kNow - 70 * kMin, kNow - 10 * kMin, "Second's", "  ")}));
    pending[2]->finish();
    ASSERT_TRUE(test::waitUntil([&] { return opening.programmes()->rowCount() == 1; }));
    opening.openDetails(0);
    // The day has one row, so both 1 and -1 lie outside it and must open nothing.
    opening.openDetails(1);
    opening.openDetails(-1);
    EXPECT_EQ(opened, QStringList{"second: Second's"});
    // Takes the answered query out, so that the next one, for the third channel, is at index 2
    // again.
    pending.removeAt(2);

    // A failing query looks like an empty guide.
    Channel third = second;
    third.id.externalId = IntExternalId{3};
    vm.setChannel(third);
    pending[2]->addResult(Failure<QList<EpgProgram>>(AppError("locked")));
    pending[2]->finish();
    // The spy already holds one signal from the second channel's answer, so these two bring it to
    // three.
    ASSERT_TRUE(test::arrived(loading, 3)); // its start, then its answer
    EXPECT_TRUE(vm.days().isEmpty());
    EXPECT_EQ(vm.programmes()->rowCount(), 0);
}

// The list opens on the day of the programme on air, at its row; in a gap, at the next programme;
// another day opens at its top; a guide that has ended opens at its first day.
TEST(ProgrammeList, OpensAtTheProgrammeOnAir) {
    QList<EpgProgram> answer;
    GuideDeps context;
    // The list and the clock are captured by reference: the programmes filled in below and each
    // later change of now are seen by the next query.
    context.channelProgrammes = [&](const ContentId&) { return QtFuture::makeReadyFuture(Success(answer)); };
    qint64 now = kNow;
    context.now = [&] { return now; };
    ChannelProgrammesViewModel vm(context, "No description");
    // Other channels and days change the rows in place.
    QAbstractItemModelTester tester(vm.programmes(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(vm.programmes(), &QAbstractItemModel::modelReset);
    const qint64 hour = 60 * kMin;
    for (qint64 h = -30; h < 20; ++h) // hourly from yesterday 06:00 to tomorrow 08:00 (UTC), with a gap at 15:00
        if (h != 3) answer.append(prog(kNow + h * hour, kNow + (h + 1) * hour, QStringLiteral("H%1").arg(h)));
    struct Case {
        qint64 at;
        int day;
        QString title;
    } cases[] = {{kNow + 30 * kMin, 1, "H0"}, {kNow + 3 * hour + kMin, 1, "H4"}, {kNow - 20 * hour, 0, "H-20"},
                 {kNow + 14 * hour, 2, "H14"}, {kNow + 40 * hour, 0, ""}};
    int channel = 1;
    for (const Case& c : cases) {
        now = c.at;
        Channel ch = withArchive(0ms);
        // A new id for each case, since setting the same channel again would not load anything.
        ch.id.externalId = IntExternalId{channel++};
        // Attached before setChannel, so that the emptying of the list is counted as well as the
        // filling.
        QSignalSpy shown(&vm, &ChannelProgrammesViewModel::listShown);
        vm.setChannel(ch);
        ASSERT_TRUE(test::arrived(shown, 2)); // emptied, then filled
        ASSERT_EQ(vm.days().size(), 3);
        EXPECT_EQ(vm.selectedDay(), c.day) << c.title.toStdString();
        const int row = vm.airingRow();
        // A negative row means that no programme is on air or to come, and it is compared as an
        // empty title.
        EXPECT_EQ(row < 0 ? QString() : vm.programmes()->index(row).data(ProgrammeListModel::Title).toString(), c.title);
    }
    now = kNow;
    vm.setSelectedDay(2);
    // H12 starts at 00:00 UTC and is the first programme of the third day. The programme on air is
    // on another day, so the top row is given.
    EXPECT_EQ(vm.airingRow(), 0);
    EXPECT_EQ(vm.programmes()->index(0).data(ProgrammeListModel::Title).toString(), "H12");
    // Five channels and a change of day went by without a single model reset.
    EXPECT_EQ(resets.size(), 0);
}

TEST(ProgrammeFilterList, ListsTheAnswerByNameAndHandsBackAFilter) {
    auto channels = std::make_shared<test::ScriptedChannels>();
    FilterListPageViewModel vm(channels, FilterNames{});
    vm.load();
    // Loading asks once, and without a text.
    ASSERT_EQ(channels->filterCalls, QList<std::optional<QString>>{std::nullopt});
    QSignalSpy names(&vm, &FilterListPageViewModel::namesChanged);
    channels->filterAnswers[0].answer(
        Success(QList<ChannelFilter>{SpecialChannelList{Kind::favorites}, ChannelGroup{"g", "Kids"}}));
    ASSERT_TRUE(test::arrived(names));
    EXPECT_EQ(vm.names(), (QStringList{"My list", "Kids"}));
    // The filter comes back whole and not only as a name, at the same index as in names.
    EXPECT_EQ(vm.filterAt(1).value<ChannelFilter>(), ChannelFilter(ChannelGroup{"g", "Kids"}));
    // An index past the end gives an invalid QVariant, which a caller can test for.
    EXPECT_FALSE(vm.filterAt(2).isValid());
}
