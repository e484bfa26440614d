/*
 * Checks the programme guide from its arithmetic up to its view model. The scale and layout tests
 * turn times into pixels, the viewport test looks at which cells the model holds, and the view
 * test runs a whole guide over a service with a prepared grid: loading, scrolling, opening a
 * programme and failing. Times are fixed in UTC and the clock is handed in, so the expected
 * offsets do not depend on when the tests run.
 */
#include "player/guide/dayformat.h"
#include "player/guide/epgguideviewmodel.h"
#include "player/guide/filterdisplayname.h"
#include "player/guide/guidecellsmodel.h"
#include "player/guide/guidelayout.h"
#include "player/guide/programmedetailsviewmodel.h"
#include "tests/player/livetv/scriptedchannels.h"
#include "tests/testsupport.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QPromise>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace vireo;

namespace {

constexpr qint64 kMin = 60 * 1000;

// Milliseconds since the epoch for a time on one fixed day, given in UTC so that the machine's
// zone does not shift it.
qint64 utc(int h, int m, int s = 0) { return QDateTime(QDate(2024, 3, 1), QTime(h, m, s), Qt::UTC).toMSecsSinceEpoch(); }

EpgProgram prog(qint64 start, qint64 end, const QString& title = "P") {
    EpgProgram p;
    p.title = title;
    p.start = start;
    p.end = end;
    return p;
}

// Programmes follow each other without gaps, and every row covers the whole grid. With 20 cells of
// 30 minutes from 18:15 the grid ends at 04:15 the next day.
EpgGrid grid(int rows, int cellsPerRow, qint64 start, qint64 cellMs) {
    EpgGrid g;
    g.start = start;
    g.end = start + cellsPerRow * cellMs;
    for (int r = 0; r < rows; ++r) {
        EpgGridRow row;
        // The row number is the external id, so each channel is distinct.
        row.channel.id = ContentId{"XC_a", IntExternalId{r}};
        row.channel.name = QStringLiteral("Ch %1").arg(r);
        for (int c = 0; c < cellsPerRow; ++c) row.programmes.append(prog(start + c * cellMs, start + (c + 1) * cellMs));
        g.programmes.append(row);
    }
    return g;
}

// A guide service whose grid is given.
struct FixedGuide : EpgService {
    Result<EpgGrid> answer = Success(EpgGrid{});
    FutureResult<Unit> saveSource(const EpgSource&) override { return QtFuture::makeReadyFuture(Success()); }
    FutureResult<Unit> deleteSource(const QString&) override { return QtFuture::makeReadyFuture(Success()); }
    EpgSourcesStream watchSources() override { return nullptr; }
    FutureResult<EpgSource> findSource(const QString&) override {
        return QtFuture::makeReadyFuture(Failure<EpgSource>(AppError("unused")));
    }
    // Reads answer at the time of the call, so a test can change it between two loads. The future
    // is already finished.
    FutureResult<EpgGrid> buildGrid(const ChannelFilter&) override { return QtFuture::makeReadyFuture(answer); }
};

} // namespace

TEST(GuideGridScale, WidthsSlotsAndFill) {
    EXPECT_EQ(guide::widthOf(90 * kMin + 59 * 1000), 360.0); // fractions of a minute dropped
    // The sign of the span is dropped: 30 minutes at 4 pixels each give 120 in either direction.
    EXPECT_EQ(guide::widthOf(-30 * kMin), 120.0);

    const QList<RulerSlot> ruler = rulerSlots(utc(18, 15), utc(22, 40));
    // Slots are counted from the start of the range and not from the clock's half hours. 18:15 to
    // 22:40 is 265 minutes: eight slots of 30 and a last one of 25, which is 100 pixels wide.
    ASSERT_EQ(ruler.size(), 9);
    EXPECT_EQ(ruler.first(), (RulerSlot{utc(18, 15), utc(18, 45)}));
    EXPECT_EQ(ruler.last(), (RulerSlot{utc(22, 15), utc(22, 40)}));
    EXPECT_EQ(guide::widthOf(ruler.last().end - ruler.last().start), 100.0);
    // An empty range still gives one slot, of zero length.
    EXPECT_EQ(rulerSlots(utc(1, 0), utc(1, 0)), QList<RulerSlot>{(RulerSlot{utc(1, 0), utc(1, 0)})});

    const struct { qint64 start, end, now; double fill; } fills[] = {
        {utc(12, 0), utc(13, 0), utc(12, 15), 0.25}, {utc(12, 0), utc(13, 0), utc(11, 0), 0.0},
        {utc(12, 0), utc(13, 0), utc(14, 0), 1.0},   {utc(12, 0), utc(12, 0), utc(11, 59), 0.0},
        {utc(12, 0), utc(12, 0), utc(12, 0), 1.0},
    };
    // The fraction is held between 0 and 1. A programme of zero length has nothing to divide by:
    // it counts as 0 before its time and as 1 from then on.
    for (const auto& f : fills) EXPECT_DOUBLE_EQ(guide::elapsedFraction(f.start, f.end, f.now), f.fill);
}

TEST(GuideGridScale, CellsKeepTheirWholeMinuteOffsets) {
    EpgGrid g;
    g.start = utc(18, 0);
    g.end = utc(20, 0);
    g.programmes.append(EpgGridRow{Channel{}, {prog(utc(18, 0), utc(18, 30, 40)), prog(utc(18, 30, 40), utc(19, 0, 50)),
                                               prog(utc(19, 0, 50), utc(20, 0))}});
    // Each cell starts where the one before it ends in pixels, so the dropped seconds add up along
    // the row. The third programme starts 60 minutes 50 seconds into the grid but is placed at
    // 240, the offset of 60 minutes.
    const GuideGridLayout layout(g);
    const auto& cells = layout.cells(0);
    EXPECT_EQ(cells[0].width, 120.0);
    EXPECT_EQ(cells[1].x, 120.0);
    EXPECT_EQ(cells[1].width, 120.0); // 30 min 10 s
    EXPECT_EQ(cells[2].x, 240.0);     // left of its time by the seconds dropped before it
    // The last programme lasts 59 minutes 10 seconds, which gives 236. The row ends at 476, short
    // of the 480 that two full hours would take.
    EXPECT_EQ(layout.contentWidth(), 240.0 + 236.0);
}

TEST(GuideGridScale, ViewportHoldsOnlyTheCellsNearIt) {
    // 500 channels over 7 days of half-hour programmes.
    const EpgGrid g = grid(500, 7 * 48, utc(0, 0), 30 * kMin);
    const GuideGridLayout layout(g);
    // A row takes 66 pixels including a gap of 6, and there is no gap after the last row.
    EXPECT_EQ(layout.contentHeight(), 500 * 66.0 - 6);
    GuideCellsModel cells([] { return utc(0, 0); });
    // Grid and layout are passed by address, and later setViewport calls depend on them, so both
    // are declared before the model and outlive it.
    cells.setGrid(&g, &layout);
    cells.setViewport(12000, 3300, 1200, 660); // rows 50..60, x 12000..13200, half a screen more around
    const int shown = cells.rowCount();
    EXPECT_GT(shown, 0);
    // With the margin, the view spans about 20 rows and 20 cells of 120 pixels. The bound of 500
    // leaves room for cells cut by an edge, and is far below the 168,000 cells of the whole grid.
    EXPECT_LT(shown, 20 * 25);
    for (int i = 0; i < shown; ++i) {
        const QModelIndex at = cells.index(i);
        const double x = at.data(GuideCellsModel::CellX).toDouble(), y = at.data(GuideCellsModel::CellY).toDouble();
        // A cell counts as near when part of it lies within 600 pixels of the view, so its right
        // edge is compared on the left side and its left edge on the right side.
        EXPECT_GT(x + at.data(GuideCellsModel::CellWidth).toDouble(), 12000 - 600);
        EXPECT_LT(x, 13200 + 600);
        // Whole-number division rounds down to the start of a row: 2970 is row 45, and one more
        // row is allowed above it, which makes the limit 2904.
        EXPECT_GE(y, (3300 - 330) / 66 * 66 - 66);
        EXPECT_LT(y, 3300 + 660 + 330);
    }

    // A small scroll inserts and removes only the cells that came and went.
    QSignalSpy inserted(&cells, &QAbstractItemModel::rowsInserted), removed(&cells, &QAbstractItemModel::rowsRemoved),
        reset(&cells, &QAbstractItemModel::modelReset);
    std::pair<qsizetype, qsizetype> before{-1, -1}; // a cell in the middle of the view, kept by the scroll
    // Stops at the first cell that starts within 200 pixels of the middle at 12600. The pair from
    // cellAt names the cell itself, so it can be found again after its row in the model has
    // changed.
    for (int i = 0; i < shown && before.first < 0; ++i)
        if (std::abs(cells.index(i).data(GuideCellsModel::CellX).toDouble() - 12600) < 200) before = cells.cellAt(i);
    ASSERT_GE(before.first, 0);
    // 130 pixels is more than the width of one cell, so cells must both enter and leave. The spies
    // were attached after the first filling and see only this scroll.
    cells.setViewport(12130, 3300, 1200, 660);
    EXPECT_TRUE(reset.isEmpty());
    EXPECT_FALSE(inserted.isEmpty());
    EXPECT_FALSE(removed.isEmpty());
    int kept = 0;
    for (int i = 0; i < cells.rowCount(); ++i) kept += cells.cellAt(i) == before;
    // Exactly one: the cell was neither lost nor inserted a second time.
    EXPECT_EQ(kept, 1);
    const qsizetype changes = inserted.size() + removed.size();
    cells.setViewport(12130, 3300, 1200, 660); // the same place again: nothing changes
    EXPECT_EQ(inserted.size() + removed.size(), changes);
}

TEST(GuideGridView, LoadsOnceScrollsToNowAndFollowsTheDay) {
    auto service = std::make_shared<FixedGuide>();
    EpgGrid g = grid(3, 20, utc(18, 15), 30 * kMin);
    service->answer = Success(g);
    GuideDeps context;
    context.guide = service;
    context.now = [] { return utc(20, 25, 30); };
    EpgGuideViewModel vm(context, ChannelGroup{"g", "Sport"});
    EXPECT_TRUE(vm.loading());
    QSignalSpy loaded(&vm, &EpgGuideViewModel::loaded);
    // The loaded grid comes in as rows, not as a reset.
    QAbstractItemModelTester channelsTester(vm.channels(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The testers are attached before load, so they also check the insertions that bring the grid
    // in. In this mode a model that breaks the rules ends the run at once.
    QAbstractItemModelTester cellsTester(vm.cells(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy channelResets(vm.channels(), &QAbstractItemModel::modelReset);
    QSignalSpy cellResets(vm.cells(), &QAbstractItemModel::modelReset);
    QAbstractItemModelTester slotsTester(vm.rulerSlots(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy slotResets(vm.rulerSlots(), &QAbstractItemModel::modelReset);
    vm.load();
    // A second call right after the first must not lead to a second loaded signal.
    vm.load();
    ASSERT_TRUE(test::arrived(loaded));
    EXPECT_EQ(loaded.size(), 1);
    EXPECT_FALSE(vm.loading());
    EXPECT_EQ(vm.title(), "Sport");
    // The clock stands at 20:25:30, and the 30 seconds are dropped: 130 minutes at 4 pixels are
    // 520.
    EXPECT_EQ(vm.nowOffset(), 520.0); // 2 h 10 min after the start
    ASSERT_EQ(vm.rulerSlots()->rowCount(), 20);
    EXPECT_EQ(vm.rulerSlots()->index(0, 0).data(GuideRulerModel::Label), guide::clockText(utc(18, 15)));
    EXPECT_EQ(vm.rulerSlots()->index(0, 0).data(GuideRulerModel::SlotWidth).toDouble(), 120.0); // 30 min at 4 px
    EXPECT_EQ(vm.channels()->rowCount(), 3);

    // The day is written as the programme lists write theirs, for the local date at the left edge.
    const auto dayOf = [](const QString& code, qint64 at) {
        // DayFormat names the UTC day of the time it gets. The local date is therefore moved to
        // noon UTC, so that the name is that of the local day.
        const QDate local = QDateTime::fromMSecsSinceEpoch(at).date();
        return DayFormat(code).format(QDateTime(local, QTime(12, 0), Qt::UTC).toMSecsSinceEpoch());
    };
    EXPECT_EQ(vm.dayText(), ""); // until the first scroll
    vm.scrollToNow();
    EXPECT_EQ(vm.scrollX(), 520.0);
    const QString today = dayOf("en", utc(20, 25));
    EXPECT_EQ(vm.dayText(), today);
    vm.setScrollX(vm.contentWidth() - 1); // the last slot ends the next day in every zone of ±5 h
    // The content is 2400 pixels wide, so 2399 lies in its last minute, 04:14 UTC, which is one
    // minute before the grid's end.
    const QString later = dayOf("en", g.end - kMin);
    EXPECT_EQ(vm.dayText(), later);
    vm.scrollToNow();
    EXPECT_EQ(vm.scrollX(), 520.0);
    EXPECT_EQ(vm.dayText(), today);

    // The day is written in the interface language, in local time.
    for (const char* code : {"de", "fr"}) {
        // A copy, so that the guides built from context later keep the default language.
        GuideDeps localised = context;
        localised.languageCode = QString::fromLatin1(code);
        EpgGuideViewModel other(localised, ChannelGroup{"g", "Sport"});
        QSignalSpy otherLoaded(&other, &EpgGuideViewModel::loaded);
        other.load();
        ASSERT_TRUE(test::arrived(otherLoaded));
        // Needed for each new guide, because its day text stays empty until the first scroll.
        other.scrollToNow();
        EXPECT_EQ(other.dayText(), dayOf(localised.languageCode, utc(20, 25))) << code;
    }

    // The view starts at the top left corner, so cell 0 is the first programme of the first
    // channel, as the details checked below expect.
    vm.setViewport(0, 0, 800, 200);
    ASSERT_GT(vm.cells()->rowCount(), 0);
    // Covers everything since the spies were attached: loading, scrolling and the new viewport all
    // had to work with row changes.
    EXPECT_EQ(channelResets.size() + cellResets.size() + slotResets.size(), 0);
    // A cell opens its programme's details on the guide's own navigator.
    QList<QVariantMap> opened;
    // Replaces the real details page by one that keeps the arguments, which show what the guide
    // hands over.
    vm.pages()->addRoute(Route::ProgrammeDetails, [&](const QVariantMap& arguments) {
        opened.append(arguments);
        return RoutePage{QUrl(QStringLiteral("qrc:/nothing.qml")), std::make_unique<QObject>()};
    });
    test::LogCapture log; // no view is attached: the page is not shown
    vm.openDetails(0);
    // An index past the last cell is ignored, so only the call before it opens something.
    vm.openDetails(100000);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].value("channel").value<Channel>().name, "Ch 0");
    EXPECT_EQ(opened[0].value("programme").value<EpgProgram>(), g.programmes[0].programmes[0]);

    // A grid that cannot be built: the error dialog, and once it has closed the guide asks to close.
    service->answer = Failure<EpgGrid>(AppError("The guide store is locked"));
    QStringList shown;
    QPromise<void> dialog;
    // Started but not finished, the promise stands for a dialog that is still open.
    dialog.start();
    // Set before the failing guide is built from this context.
    context.showFailure = [&](const AppError& e) {
        shown.append(e.message());
        return dialog.future();
    };
    EpgGuideViewModel failing(context, SpecialChannelList{Kind::favorites});
    QSignalSpy closing(&failing, &EpgGuideViewModel::closeRequested);
    failing.load();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 10000));
    EXPECT_EQ(shown, QStringList{"The guide store is locked"});
    // Gives an early close request the chance to arrive. Without this the next check could pass
    // only because nothing had been delivered yet.
    QCoreApplication::processEvents();
    EXPECT_TRUE(closing.isEmpty()) << "the guide waits for the dialog";
    dialog.finish();
    ASSERT_TRUE(test::arrived(closing));
    // The title comes from the filter, so it is there although no grid was loaded.
    EXPECT_EQ(failing.title(), "My list");
}

// Categories and groups show their own name in every language. Only the special lists take theirs
// from FilterNames, whose default values are the English ones.
TEST(GuideGridView, FilterNamesFollowTheKind) {
    Category news;
    news.name = "News";
    const FilterNames german{"Kürzlich hinzugefügt", "Zuletzt gesehen", "Meine Liste"};
    const struct { ChannelFilter filter; QString english, localised; } cases[] = {
        {news, "News", "News"},
        {ChannelGroup{"g", "Kids"}, "Kids", "Kids"},
        {SpecialChannelList{Kind::recentlyAdded}, "Recently added", german.recentlyAdded},
        {SpecialChannelList{Kind::recentlyWatched}, "Recently Watched", german.recentlyWatched},
        {SpecialChannelList{Kind::favorites}, "My list", german.myList},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(filterDisplayName(c.filter, FilterNames{}), c.english);
        EXPECT_EQ(filterDisplayName(c.filter, german), c.localised);
    }
}
