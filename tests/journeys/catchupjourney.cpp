// A past programme played from the provider's archive, reached through the guide and through the
// programme list of a playing channel: "Watch" opens the catch-up page above the card that holds
// the programme; closing it shows the card again, and closing the card leaves the live-TV screen
// with no dialog open.
#include "core/registry/servicelocator.h"
#include "player/controller/playercontroller.h"
#include "player/guide/dayformat.h"
#include "tests/journeys/journey.h"
#include "ui/dialogs/dialoghost.h"

#include <QDateTime>
#include <QTest>
#include <QTimeZone>
#include <algorithm>
#include <gtest/gtest.h>

namespace vireo::test {
namespace {

using namespace std::chrono_literals;

class CatchUp : public Journey {
protected:
    int openDialogs() { return serviceLocator().get<DialogHost>()->openCount(); }
    // The shown card dialog, or null.
    QObject* shownCard() {
        for (QObject* o : findAll(window, QStringLiteral("cardDialog")))
            if (o->property("visible").toBool()) return o;
        return nullptr;
    }
    std::optional<RecordedRequest> timeshift() {
        std::optional<RecordedRequest> last;
        for (const RecordedRequest& r : fakes->xtream.requests())
            if (r.path.endsWith(QLatin1String("/timeshift.php"))) last = r;
        return last;
    }
    static QString query(const RecordedRequest& r, const QString& key) {
        for (const auto& [k, v] : r.query)
            if (k == key) return v;
        return {};
    }
    // A guide cell of the first row (the News category's first channel keeps an archive) whose
    // programme has ended, with the part of it that shows in the grid's view (at least 80 px).
    std::pair<QQuickItem*, QRectF> endedCellOfFirstRow() {
        QQuickItem* grid = find("guideGrid");
        std::pair<QQuickItem*, QRectF> found{nullptr, {}};
        if (!grid) return found;
        waitUntil([&] {
            const QRectF view = grid->mapRectToScene(QRectF(0, 0, grid->width(), grid->height()));
            for (QObject* o : findAll(window, QStringLiteral("guideCell"))) {
                auto* cell = qobject_cast<QQuickItem*>(o);
                if (!cell || !isShown(cell) || cell->property("cellY").toDouble() != 0 || cell->property("fill").toDouble() < 1)
                    continue;
                const QRectF shown = view.intersected(cell->mapRectToScene(QRectF(0, 0, cell->width(), cell->height())));
                if (shown.width() >= 80) return (found = {cell, shown}).first != nullptr;
            }
            return false;
        });
        return found;
    }
    // Opens the sheet of an ended programme of the first row, clicked where it shows.
    QString openEndedProgramme() {
        const auto [cell, shown] = endedCellOfFirstRow();
        EXPECT_TRUE(cell) << "no ended programme of the first row shows";
        if (!cell) return {};
        const QString title = cell->property("title").toString();
        QTest::mouseClick(window, Qt::LeftButton, {}, shown.center().toPoint());
        EXPECT_TRUE(waitFor("programmeDetailsSheet")) << "the cell opened no sheet";
        return title;
    }
    // Drags across the item's centre by (dx, dy) with the left button held, as a user drags.
    void drag(QQuickItem* item, int dx, int dy = 0) {
        const QPoint from = centre(item) - QPoint(dx, dy) / 2;
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 10; ++step) QTest::mouseMove(window, from + QPoint(dx, dy) * step / 10);
        QTest::mouseRelease(window, Qt::LeftButton, {}, from + QPoint(dx, dy));
    }
    // The start of the shown sheet's programme as the provider's zone writes it: the sheet's
    // clock time in the viewer's zone, on the last day on which it has passed.
    QString startAtProvider() {
        QObject* sheet = find("programmeDetailsSheet");
        auto* details = sheet ? sheet->property("viewModel").value<QObject*>() : nullptr;
        const QTime clock = details ? QTime::fromString(details->property("times").toString().left(5), "HH:mm") : QTime();
        if (!clock.isValid()) return {};
        QDateTime start(QDate::currentDate(), clock);
        if (start > QDateTime::currentDateTime()) start = start.addDays(-1);
        return start.toTimeZone(QTimeZone("Europe/Berlin")).toString("yyyy-MM-dd:HH-mm");
    }
    // "Watch" on the shown sheet: the catch-up page plays the programme through the provider's
    // archive from its start, above the card, which steps aside; the page's close button shows
    // the card again with the sheet.
    void watchAndClose(const QString& title, const QString& step) {
        QQuickItem* watch = waitFor("programmeWatch");
        ASSERT_TRUE(watch);
        ASSERT_TRUE(watch->isEnabled()) << title.toStdString() << " cannot be replayed";
        const QString start = startAtProvider();
        ASSERT_FALSE(start.isEmpty()) << "the sheet shows no start time";
        fakes->xtream.clearRequests();
        ASSERT_NO_FATAL_FAILURE(click(watch));
        QQuickItem* page = waitFor("catchUpPlayerPage");
        ASSERT_TRUE(page) << "Watch opened no catch-up page";
        ASSERT_TRUE(waitUntil([&] { return shownCard() == nullptr; })) << "the card stays over the catch-up page";
        EXPECT_EQ(openDialogs(), 1) << "the card steps aside without closing";
        ASSERT_TRUE(waitUntil([&] { return timeshift().has_value(); }, 30s)) << "no catch-up stream was asked for";
        const RecordedRequest asked = *timeshift();
        EXPECT_EQ(asked.path, "/streaming/timeshift.php");
        EXPECT_EQ(query(asked, "stream"), QString::number(FakeXtreamCatalogue::channelId(0)));
        EXPECT_EQ(query(asked, "duration"), "60");
        EXPECT_EQ(query(asked, "start"), start) << "the start in the provider's zone, not the viewer's";
        ASSERT_TRUE(waitUntil([&] { return player()->state().isPlaying && player()->state().position.count() > 0; }, 30s))
            << "the catch-up stream does not play";
        QQuickItem* picture = find("pictureBox", page);
        ASSERT_TRUE(picture);
        ASSERT_TRUE(waitUntil([&] { return litShare(picture) > 0.3; }, 20s)) << "the catch-up page is not on top";
        ASSERT_NO_FATAL_FAILURE(shoot(step));

        QTest::mouseMove(window, centre(page));
        ASSERT_NO_FATAL_FAILURE(click("closeButton"));
        ASSERT_TRUE(waitGone("catchUpPlayerPage")) << "the close button left the page open";
        ASSERT_TRUE(waitUntil([&] { return shownCard() != nullptr; })) << "the card did not come back";
        ASSERT_TRUE(waitFor("programmeDetailsSheet")) << "the card came back without its sheet";
        EXPECT_TRUE(waitUntil([&] { return !player()->state().isPlaying; })) << "closing the page left the stream playing";
        ASSERT_NO_FATAL_FAILURE(settle());
    }
};

TEST_F(CatchUp, WatchFromTheGuideAndFromTheProgrammeListOpensThePageAboveTheCard) {
    ASSERT_TRUE(open());
    ASSERT_NO_FATAL_FAILURE(addXtreamPlaylist());
    ASSERT_NO_FATAL_FAILURE(openLiveTv());
    ASSERT_NO_FATAL_FAILURE(pickFilter("News"));

    // The guide of the category, on a card, at the current time; the day in the interface language.
    ASSERT_NO_FATAL_FAILURE(click("liveTvGuide"));
    ASSERT_TRUE(waitFor("epgGuideView")) << "the guide button opened no guide";
    ASSERT_TRUE(waitFor("guideCell", 30s)) << "the guide shows no programme";
    ASSERT_NO_FATAL_FAILURE(settle());
    QQuickItem* grid = find("guideGrid");
    QQuickItem* ruler = find("guideRuler");
    ASSERT_TRUE(grid && ruler);
    const double atNow = grid->property("contentX").toDouble();
    EXPECT_GT(atNow, 0) << "the guide does not open at the current time";
    EXPECT_DOUBLE_EQ(ruler->property("contentX").toDouble(), atNow);
    const QString day = find("guideDay")->property("text").toString();
    // As the programme list writes its days ("Do., 17. Dez."), for the local date.
    const qint64 today = QDateTime(QDate::currentDate(), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();
    EXPECT_EQ(day, DayFormat(QStringLiteral("de")).format(today)) << "the day is not written in the interface language";
    ASSERT_NO_FATAL_FAILURE(shoot("guide-at-now"));

    // The ruler drags the rows along, back to the programmes that have ended.
    ASSERT_NO_FATAL_FAILURE(settle());
    ASSERT_NO_FATAL_FAILURE(drag(ruler, 400));
    ASSERT_TRUE(waitUntil([&] { return grid->property("contentX").toDouble() < atNow - 300; })) << "the ruler does not drag the rows";
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_DOUBLE_EQ(ruler->property("contentX").toDouble(), grid->property("contentX").toDouble());
    ASSERT_NO_FATAL_FAILURE(shoot("guide-dragged-back"));

    // A past programme's sheet opens inside the guide's card; back in the guide, it is at now again.
    ASSERT_FALSE(openEndedProgramme().isEmpty());
    ASSERT_NO_FATAL_FAILURE(click("programmeBack"));
    ASSERT_TRUE(waitGone("programmeDetailsSheet"));
    ASSERT_TRUE(waitUntil([&] { return qAbs(grid->property("contentX").toDouble() - atNow) < 1; }))
        << "the guide shown again is not at the current time";

    // Watch: the page plays the programme from its start in the provider's zone, above the card.
    ASSERT_NO_FATAL_FAILURE(settle());
    ASSERT_NO_FATAL_FAILURE(drag(ruler, 400));
    ASSERT_TRUE(waitUntil([&] { return grid->property("contentX").toDouble() < atNow - 300; }));
    ASSERT_NO_FATAL_FAILURE(settle());
    const QString title = openEndedProgramme();
    ASSERT_FALSE(title.isEmpty());
    ASSERT_NO_FATAL_FAILURE(shoot("guide-sheet"));
    ASSERT_NO_FATAL_FAILURE(watchAndClose(title, "guide-catch-up-page"));
    ASSERT_NO_FATAL_FAILURE(shoot("guide-sheet-again"));

    // Escape closes the card: the live-TV screen shows with no dialog left.
    ASSERT_NO_FATAL_FAILURE(pressKey(Qt::Key_Escape));
    ASSERT_TRUE(waitUntil([&] { return openDialogs() == 0 && shownCard() == nullptr; })) << "Escape left the card open";
    ASSERT_TRUE(waitGone("epgGuideView"));
    ASSERT_TRUE(waitFor("liveTvSection"));
    ASSERT_NO_FATAL_FAILURE(shoot("live-tv-after-guide"));

    // The programme list of a playing channel: a replayable programme's sheet on a card of its own.
    QQuickItem* tile = channelTile(0);
    ASSERT_TRUE(tile);
    ASSERT_TRUE(tile->property("catchup").toBool()) << "the News category's first channel keeps no archive";
    ASSERT_NO_FATAL_FAILURE(click(tile));
    ASSERT_TRUE(plays(tile->property("name").toString()));
    ASSERT_TRUE(airingProgramme()) << "the programme list shows no programme on air";
    // The list opens at the programme on air: dragged down, it shows the ones before. In the
    // first hour of the day the programme on air is the day's first (the guide's programmes take
    // an hour each), and the ones before it are listed under the day before, chosen by its keys.
    const bool firstOfDay = QTime::currentTime().hour() == 0;
    ASSERT_NO_FATAL_FAILURE(settle());
    if (firstOfDay) {
        QQuickItem* days = find("programmeDays");
        ASSERT_TRUE(days);
        const int today = days->property("currentIndex").toInt();
        ASSERT_NO_FATAL_FAILURE(click(days));
        ASSERT_NO_FATAL_FAILURE(pressKey(Qt::Key_Up));
        ASSERT_NO_FATAL_FAILURE(pressKey(Qt::Key_Return));
        ASSERT_TRUE(waitUntil([&] { return days->property("currentIndex").toInt() == today - 1; })) << "the day before was not chosen";
    } else {
        ASSERT_NO_FATAL_FAILURE(drag(find("programmeList"), 0, 120));
    }
    ASSERT_NO_FATAL_FAILURE(settle());
    ASSERT_NO_FATAL_FAILURE(shoot("list-dragged-back"));
    // The list makes and drops its cards as it scrolls, so they are looked up anew at each try.
    QQuickItem* past = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        past = nullptr;
        QQuickItem* list = find("programmeList");
        auto* content = list ? list->property("contentItem").value<QQuickItem*>() : nullptr;
        if (!content) return false;
        const QList<QQuickItem*> cards = content->childItems();
        const auto airing = std::find_if(cards.begin(), cards.end(), [](QQuickItem* c) { return c->property("running").toBool(); });
        if (airing == cards.end() && !firstOfDay) return false;
        for (QQuickItem* card : cards)
            if (card->property("catchup").toBool() && isShown(card) && (firstOfDay || card->y() < (*airing)->y())) past = card;
        return past != nullptr;
    })) << "the list shows no replayable programme before the one on air";
    ASSERT_NO_FATAL_FAILURE(reveal(past));
    const QString pastTitle = past->property("title").toString();
    ASSERT_NO_FATAL_FAILURE(click(past));
    ASSERT_TRUE(waitUntil([&] { return shownCard() != nullptr; })) << "the programme opened no card";
    ASSERT_TRUE(waitFor("programmeDetailsSheet"));
    ASSERT_NO_FATAL_FAILURE(shoot("list-sheet"));
    ASSERT_NO_FATAL_FAILURE(watchAndClose(pastTitle, "list-catch-up-page"));
    ASSERT_NO_FATAL_FAILURE(click("programmeBack"));
    ASSERT_TRUE(waitUntil([&] { return openDialogs() == 0 && shownCard() == nullptr; })) << "the sheet's card stays open";
    ASSERT_TRUE(waitFor("liveTvSection"));
    ASSERT_NO_FATAL_FAILURE(shoot("live-tv-after-list"));
}

} // namespace
} // namespace vireo::test
