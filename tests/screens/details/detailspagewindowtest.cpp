// The details page of a movie and of a series in a real window, against the fake servers.
#include "app/qmlsetup.h"
#include "tests/screens/details/detailsfixture.h"
#include "tests/viewsupport.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace vireo::test {
namespace {

// QML warnings other than pictures the fake servers do not serve.
QStringList qmlFaults(const QmlWarningCapture& capture) {
    QStringList out;
    for (const QString& w : capture.warnings())
        if (!w.contains(QStringLiteral("Error transferring"))) out.append(w);
    return out;
}

QString screenshot(const QString& name) { return QStringLiteral(QT_TESTCASE_BUILDDIR "/screenshots/") + name + ".png"; }

class DetailsPageWindow : public DetailsTest {
protected:
    void show(VodDetailsViewModel& model) {
        setUpQmlEngine(engine);
        QQmlComponent root(&engine);
        root.setData(R"(
            import QtQuick
            import QtQuick.Controls
            import Vireo.Screens.Details
            ApplicationWindow {
                id: win
                property var viewModel
                width: 1280; height: 800; visible: true
                Loader {
                    anchors.fill: parent
                    active: viewModel !== undefined
                    sourceComponent: VodDetailsPage { viewModel: win.viewModel }
                }
            })", QUrl());
        window.reset(qobject_cast<QQuickWindow*>(root.createWithInitialProperties({{QStringLiteral("viewModel"), QVariant::fromValue<QObject*>(&model)}})));
        ASSERT_TRUE(window) << root.errorString().toStdString();
        ASSERT_TRUE(waitUntil([&] { return window->isExposed(); }));
    }
    void TearDown() override {
        window.reset();
        DetailsTest::TearDown();
    }
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
};

TEST_F(DetailsPageWindow, MovieDetailsShowTextsCastAndTrailerAndResume) {
    QmlWarningCapture warnings;
    Movie stored = movie(100001, QStringLiteral("Movie 1 (1990)"), 0, QStringLiteral("XC_1"));
    await(movies.saveAll({stored}));
    await(movies.update(stored.identifier, UserDataChange(PlaybackChange{std::nullopt, {5, 90min, 61min}})));
    tmdb.setDetails(Kind::movie, 500, Json{{"id", 500}, {"title", "The First Movie"}, {"tagline", "It begins"}, {"overview", "All about the first movie."}});
    tmdb.setPart(Kind::movie, 500, QStringLiteral("credits"),
                 Json{{"cast", Json::array({Json{{"id", 1}, {"name", "Ada Actor"}, {"character", "Hero"}, {"known_for_department", "Acting"}}})},
                      {"crew", Json::array()}});
    VodDetailsViewModel& page = open(stored);
    show(page);
    waitLoaded();
    QQuickItem* play = findItem(window.get(), QStringLiteral("playButton"));
    ASSERT_TRUE(play);
    EXPECT_TRUE(waitUntil([&] { return play->property("text").toString() == QStringLiteral("29 minutes remaining"); }));
    ASSERT_TRUE(findItem(window.get(), QStringLiteral("trailerAction")));
    ASSERT_TRUE(findItem(window.get(), QStringLiteral("castList")));
    EXPECT_EQ(findItem(window.get(), QStringLiteral("detailsTitle"))->property("text").toString(), QStringLiteral("The First Movie"));
    EXPECT_FALSE(findItem(window.get(), QStringLiteral("seasonEpisodes")));
    QTest::qWait(300);
    EXPECT_TRUE(saveScreenshot(window.get(), screenshot("details-movie")));
    click(window.get(), play);
    ASSERT_EQ(played.size(), 1);
    EXPECT_EQ(std::get<Movie>(played[0].content).playback->position, 61min);
    EXPECT_TRUE(qmlFaults(warnings).isEmpty()) << qmlFaults(warnings).join(QLatin1Char('\n')).toStdString();
}

TEST_F(DetailsPageWindow, SeriesDetailsShowSeasonsAndEpisodeTiles) {
    QmlWarningCapture warnings;
    Series stored = series(200003, QStringLiteral("Series 3"), 0, QStringLiteral("XC_1"));
    await(seriesRepo.saveAll({stored}));
    VodDetailsViewModel& page = open(stored);
    show(page);
    waitLoaded();
    ASSERT_TRUE(waitUntil([&] { return findItem(window.get(), QStringLiteral("episodeTile0")) != nullptr; }));
    ASSERT_TRUE(findItem(window.get(), QStringLiteral("seasonSelector")));
    // Scrolled down to the seasons and episodes.
    QQuickItem* scroller = findItem(window.get(), QStringLiteral("detailsScroller"));
    QQuickItem* block = findItem(window.get(), QStringLiteral("seasonEpisodes"));
    ASSERT_TRUE(scroller && block);
    scroller->setProperty("contentY", block->y() - 40);
    QTest::qWait(300);
    EXPECT_TRUE(saveScreenshot(window.get(), screenshot("details-series-episodes")));
    click(window.get(), findItem(window.get(), QStringLiteral("episodeTile1")));
    ASSERT_EQ(played.size(), 1);
    EXPECT_EQ(played[0].episode->identifier, std::get<Series>(page.item()).episodes[1].identifier);
    EXPECT_TRUE(qmlFaults(warnings).isEmpty()) << qmlFaults(warnings).join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace vireo::test
