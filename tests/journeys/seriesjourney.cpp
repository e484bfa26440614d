// Series: a series' details with its description cut for "See more", its seasons and episodes; the
// third season chosen in the selector, an episode's sheet with the episode's picture, the episode
// played from it, the next episode from the player, and back to the sheet over the details page
// where it was, with its resume button and the series page's resume row reading the episodes
// watched.
#include "player/controller/playercontroller.h"
#include "tests/journeys/journey.h"
#include "ui/l10n/applocalizations.h"

#include <QTest>
#include <gtest/gtest.h>

namespace vireo::test {
namespace {

using namespace std::chrono_literals;

class SeriesJourney : public Journey {
protected:
    // Series 9 (index 8) has three seasons of three episodes and leads its category.
    static constexpr int kSeries = 8;
    XtreamCatalogueSize catalogue() const override { return {20, 12, 12, 4}; }

    void SetUp() override {
        Journey::SetUp();
        fakes->tmdb.setDetails(FakeTmdbServer::Kind::tv, 1400 + kSeries,
                               Json{{"id", 1400 + kSeries},
                                    {"name", FakeXtreamCatalogue::seriesName(kSeries).toStdString()},
                                    {"overview", "Drei Familien in einer kleinen Stadt am Meer, ein Sommer voller Geheimnisse, "
                                                 "alte Rechnungen und neue Freundschaften; eine Geschichte über das Erwachsenwerden, "
                                                 "über Schuld und Vergebung, erzählt über drei Staffeln, in denen jede Figur ihren "
                                                 "eigenen Weg findet, während die Stadt sich verändert und das Meer alles "
                                                 "zurückbringt, was einmal verloren schien. Am Ende steht die Frage, was bleibt."}});
    }

    QQuickItem* shownIn(QQuickItem* outer, const QString& name, const QString& title) {
        for (QObject* o : findAll(window, name))
            if (auto* item = qobject_cast<QQuickItem*>(o);
                item && isShown(item) && outer->isAncestorOf(item) && item->property("title").toString() == title)
                return item;
        return nullptr;
    }
    // The last stream the player was given, as the fake provider saw it.
    QString lastSeriesStream() {
        QString last;
        for (const RecordedRequest& r : fakes->xtream.requests())
            if (r.path.startsWith(QLatin1String("/series/"))) last = r.path;
        return last;
    }
    bool playsEpisode(int season, int episode) {
        const QString id = QString::number(FakeXtreamCatalogue::episodeId(kSeries, season, episode));
        return waitUntil([&] {
            return lastSeriesStream().section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0) == id
                   && player()->state().isPlaying && player()->state().position.count() > 0;
        }, 30s);
    }
};

TEST_F(SeriesJourney, SeasonsAnEpisodeTheNextOneAndBackWhereTheDetailsWere) {
    const QString name = FakeXtreamCatalogue::seriesName(kSeries);
    ASSERT_TRUE(open());
    ASSERT_NO_FATAL_FAILURE(addXtreamPlaylist());
    // The interface's language, chosen by the started application.
    const AppLocalizations& texts = AppLocalizations::of();
    ASSERT_NO_FATAL_FAILURE(openSection("series"));

    // Its tile in the row of its category.
    ASSERT_TRUE(waitFor("homeRow_category")) << "the series page shows no category row";
    QQuickItem* tile = nullptr;
    for (QObject* o : findAll(window, "homeRow_category")) {
        auto* row = qobject_cast<QQuickItem*>(o);
        if (!row || !isShown(row) || tile) continue;
        ASSERT_NO_FATAL_FAILURE(reveal(row));
        waitUntil([&] { return (tile = shownIn(row, "vodTile", name)) != nullptr; }, 5s);
    }
    ASSERT_TRUE(tile) << "no tile of " << name.toStdString();
    ASSERT_NO_FATAL_FAILURE(click(tile));

    // The details: the description cut for its label; the seasons below.
    ASSERT_TRUE(waitFor("vodDetailsPage")) << "the tile opened no details";
    QQuickItem* description = waitFor("detailsDescription");
    ASSERT_TRUE(description);
    ASSERT_TRUE(waitUntil([&] { return description->property("cut").toBool(); })) << "the long description is shown whole";
    EXPECT_TRUE(description->property("text").toString().endsWith(texts.seeMore() + QStringLiteral("</font>")))
        << description->property("text").toString().toStdString();
    EXPECT_FALSE(description->property("truncated").toBool()) << "the label was cut off";
    ASSERT_NO_FATAL_FAILURE(shoot("details"));

    QQuickItem* selector = waitFor("seasonSelector");
    ASSERT_TRUE(selector) << "no season selector";
    ASSERT_NO_FATAL_FAILURE(reveal(waitFor("seasonEpisodes")));
    EXPECT_EQ(selector->property("currentText").toString(), texts.seasonLabel(1));
    for (int i = 0; i < 3; ++i) {
        QQuickItem* episodeName = waitFor(QStringLiteral("episodeName%1").arg(i));
        ASSERT_TRUE(episodeName);
        EXPECT_FALSE(episodeName->property("truncated").toBool()) << "a name that fits ends in an ellipsis";
    }
    ASSERT_NO_FATAL_FAILURE(shoot("seasons"));

    // The third season, though the list ends before its first episode could lead.
    ASSERT_NO_FATAL_FAILURE(click(selector));
    ASSERT_NO_FATAL_FAILURE(click("seasonOption2"));
    ASSERT_TRUE(waitFor("episodeTile8")) << "the list did not move to the third season";
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(selector->property("currentText").toString(), texts.seasonLabel(3));
    ASSERT_NO_FATAL_FAILURE(shoot("third-season"));

    // The sheet of its first episode shows the episode's picture.
    ASSERT_NO_FATAL_FAILURE(click("episodeTexts6"));
    QQuickItem* still = waitFor("episodeSheetPicture");
    ASSERT_TRUE(still) << "no episode sheet";
    EXPECT_TRUE(still->property("address").toString().endsWith(
        QStringLiteral("/images/episode-%1.jpg").arg(FakeXtreamCatalogue::episodeId(kSeries, 3, 1))))
        << still->property("address").toString().toStdString();
    ASSERT_TRUE(waitUntil([&] { return still->property("ready").toBool(); })) << "the episode's picture does not show";
    EXPECT_EQ(waitFor("episodeSheetTitle")->property("text").toString(), texts.seasonEpisode(3, 1));
    ASSERT_NO_FATAL_FAILURE(shoot("episode-sheet"));

    // The sheet's action plays the episode; the player's next-episode button moves on to the
    // second.
    QQuickItem* scroller = waitFor("detailsScroller");
    ASSERT_TRUE(scroller);
    const qreal scrolled = scroller->property("contentY").toReal();
    ASSERT_GT(scrolled, 0);
    QQuickItem* sheet = waitFor("episodeSheetScroller");
    ASSERT_TRUE(sheet);
    sheet->setProperty("contentY", std::max<qreal>(0, sheet->property("contentHeight").toReal() - sheet->height()));
    QQuickItem* watch = waitFor("episodeAction0");
    ASSERT_TRUE(watch);
    EXPECT_EQ(watch->property("text").toString(), texts.watch());
    ASSERT_NO_FATAL_FAILURE(click(watch));
    ASSERT_TRUE(waitFor("vodPlayerPage")) << "the episode opened no player";
    EXPECT_TRUE(waitGone("episodeDetailsPage")) << "the sheet lies over the player";
    ASSERT_TRUE(playsEpisode(3, 1)) << lastSeriesStream().toStdString();
    QTest::mouseMove(window, centre(waitFor("vodPlayerPage")));
    ASSERT_TRUE(waitFor("nextEpisodeButton")) << "no next-episode button";
    ASSERT_NO_FATAL_FAILURE(shoot("episode-playing"));
    ASSERT_NO_FATAL_FAILURE(click("nextEpisodeButton"));
    ASSERT_TRUE(playsEpisode(3, 2)) << lastSeriesStream().toStdString();
    // The page keeps an episode's playback only once it has seen it play on after its stream was
    // taken: closed at its very first frame, a loaded machine's player had kept nothing of it.
    ASSERT_TRUE(waitUntil([&] { return player()->state().position >= 1500ms; }, 30s)) << "the second episode does not play on";
    QTest::mouseMove(window, centre(waitFor("vodPlayerPage")) + QPoint(10, 10));
    ASSERT_TRUE(waitUntil([&] { return find("secondLine") && find("secondLine")->property("text").toString() == texts.seasonEpisode(3, 2); }))
        << "the player does not name the next episode";
    ASSERT_NO_FATAL_FAILURE(shoot("next-episode"));

    // Closed: the sheet again, over the details page where it was, resuming after the episode
    // watched (a few seconds of it are left, so the one after it).
    ASSERT_NO_FATAL_FAILURE(click("closeButton"));
    ASSERT_TRUE(waitGone("vodPlayerPage"));
    ASSERT_TRUE(waitFor("episodeDetailsPage")) << "the sheet did not come back after the player";
    EXPECT_EQ(waitFor("episodeSheetTitle")->property("text").toString(), texts.seasonEpisode(3, 1));
    ASSERT_NO_FATAL_FAILURE(shoot("sheet-after-player"));
    ASSERT_NO_FATAL_FAILURE(click("episodeSheetClose"));
    ASSERT_TRUE(waitGone("episodeDetailsPage"));
    ASSERT_TRUE(waitFor("vodDetailsPage"));
    QQuickItem* play = waitFor("playButton");
    ASSERT_TRUE(play);
    ASSERT_TRUE(waitUntil([&] { return play->property("text").toString() == texts.resumeSeasonEpisode(3, 3); }))
        << play->property("text").toString().toStdString();
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(scroller->property("contentY").toReal(), scrolled) << "the details page did not keep its place";
    EXPECT_TRUE(waitFor("episodeProgress7")) << "the episode watched shows no progress";
    ASSERT_NO_FATAL_FAILURE(shoot("details-after-player"));

    // The series page's resume row, under the series' wide picture, reads the episode watched:
    // the series of a history row holds that episode alone.
    ASSERT_NO_FATAL_FAILURE(click("detailsBack"));
    ASSERT_TRUE(waitGone("vodDetailsPage"));
    QQuickItem* resumeRow = waitFor("homeRow_resume");
    ASSERT_TRUE(resumeRow) << "no resume row";
    ASSERT_NO_FATAL_FAILURE(reveal(resumeRow));
    QQuickItem* resume = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (resume = find("resumeTile", resumeRow)) != nullptr; }));
    EXPECT_EQ(resume->property("subtitle").toString(), texts.resumeSeasonEpisode(2, 3));
    EXPECT_TRUE(resume->property("wideImage").toString().contains(QStringLiteral("/images/backdrop-%1.jpg").arg(kSeries + 1)))
        << resume->property("wideImage").toString().toStdString();
    ASSERT_NO_FATAL_FAILURE(shoot("resume-row"));
}

} // namespace
} // namespace vireo::test
