// The details page of a movie and of a series in a real window over the application's root
// view, against the fake servers: artwork, texts, cast, trailer, other sources, resume; seasons,
// episodes and the episode sheet; and, wired as the application wires it, the page handing its
// title to the real player. Saves screenshots.
#include "app/qmlsetup.h"
#include "app/root/approot.h"
#include "player/mpv/locales.h"
#include "player/mpv/mpvplayercontroller.h"
#include "player/pages/vodplayerpageviewmodel.h"
#include "screens/details/opendetails.h"
#include "screens/details/vodheaderviewmodel.h"
#include "sources/addresses/streamurlbuilder.h"
#include "tests/fakes/media/testmedia.h"
#include "tests/screens/details/detailsfixture.h"
#include "tests/viewsupport.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace vireo::test {
namespace {

// A picture in the movie database's place: a gradient between two colours with a band.
FakeResponse picture(QSize size, QColor from, QColor to) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(image.rect(), gradient);
    painter.fillRect(QRect(0, size.height() * 2 / 3, size.width(), size.height() / 12), to.lighter(150));
    painter.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return FakeResponse{200, buffer.data(), "image/png"};
}

// QML warnings other than pictures the fake servers do not serve.
QStringList qmlFaults(const QmlWarningCapture& capture) {
    QStringList out;
    for (const QString& w : capture.warnings())
        if (!w.contains(QStringLiteral("Error transferring")) && !w.contains(QStringLiteral("Cannot open")))
            out.append(w);
    return out;
}

class DetailsPageWindow : public DetailsTest {
protected:
    DetailsPageWindow() { imagesFromFake = true; }
    void SetUp() override {
        DetailsTest::SetUp();
        AppRoot::Deps setup;
        setup.installerPath = m_dir.filePath(QStringLiteral("Update.exe"));
        // The page is pushed over an empty root page: the home frame is not under test here.
        setup.homePage = QUrl(QStringLiteral("qrc:/qt/qml/Vireo/App/Root/qml/EmptyPage.qml"));
        setup.preferredLanguages = QStringList{QStringLiteral("en_US")};
        if (withPlayer) {
            ASSERT_NO_FATAL_FAILURE(startPlayer());
            setup.providers.homeState = home;
            setup.providers.playerController = player;
            setup.providers.playerPreferences = playerPrefs.get();
        }
        AppRoot::install(std::move(setup));
        engine = std::make_unique<QQmlEngine>();
        setUpQmlEngine(*engine);
        QString error;
        window.reset(createMainAppWindow(*engine, 1280, 800, &error));
        ASSERT_TRUE(window) << error.toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        if (auto* navigator = findItem(window.get(), QStringLiteral("appNavigator")))
            QMetaObject::invokeMethod(navigator, "clear");
        // The page disposes of its view model as it goes.
        EXPECT_TRUE(waitUntil([&] { return page.isNull(); }));
        window.reset();
        engine.reset();
        EXPECT_TRUE(qmlFaults(warnings).isEmpty()) << qmlFaults(warnings).join(QLatin1Char('\n')).toStdString();
        DetailsTest::TearDown();
    }
    // libmpv without sound, the stream addresses of the fake server's playlist, and its media: the
    // 30-second clip for every title.
    void startPlayer() {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL); // the player's picture is drawn with OpenGL
        if (appLocales().isEmpty()) setAppLocales(loadLocalesAsset().getOrElse([] { return LocalesTable{}; }));
        playerStore = std::make_unique<PreferencesStore>(m_dir.filePath(QStringLiteral("player.ini")));
        playerPrefs = std::make_unique<PlayerPreferences>(*playerStore);
        MpvEngineOptions options;
        options.extraProperties = {{"ao", "null"}};
        player = std::make_shared<MpvPlayerController>(QStringLiteral("Vireo/test"), *playerPrefs, options);
        ASSERT_TRUE(waitUntil([&] { return player->isReady(); })) << "the engine never became ready";
        const QString media = m_dir.filePath(QStringLiteral("media"));
        ASSERT_TRUE(QDir().mkpath(media));
        ASSERT_FALSE(TestMedia::longTs().isEmpty()) << "ffmpeg made no clip";
        for (const QString& name : {QStringLiteral("clip.ts"), QStringLiteral("clip.mp4")})
            ASSERT_TRUE(QFile::copy(TestMedia::longTs(), media + QLatin1Char('/') + name));
        xtream.setMediaDir(media);
        auto& r = serviceLocator();
        r.registerInstance<StreamUrlBuilder>(std::make_shared<XtreamStreamUrlBuilder>(playlists), kXtreamInstance);
        r.registerInstance<CategoryService>(categoryService());
    }
    // Pushes the page onto the application's navigator, which owns it from then on. Wired, the page
    // is made and opened as every tile of the application does, its player the application's.
    VodDetailsViewModel& show(const VodItem& item, bool wired = false) {
        if (wired) {
            EXPECT_TRUE(openVodDetails(*AppRoot::appInstance()->navigator(), item));
            QQuickItem* shown = nullptr;
            EXPECT_TRUE(waitUntil([&] { return (shown = findItem(window.get(), QStringLiteral("vodDetailsPage"))) != nullptr; }));
            page = shown ? shown->property("viewModel").value<VodDetailsViewModel*>() : nullptr;
        } else {
            page = new VodDetailsViewModel(services(), item);
            EXPECT_TRUE(AppRoot::appInstance()->navigator()->push(RoutePage{vodDetailsPageUrl(), std::unique_ptr<QObject>(page)}));
            EXPECT_TRUE(waitUntil([&] { return findItem(window.get(), QStringLiteral("vodDetailsPage")) != nullptr; }));
        }
        EXPECT_TRUE(page);
        EXPECT_TRUE(waitUntil([&] { return page->loaded(); }, 20s));
        // The navigator takes no input while a page slides in.
        QQuickItem* navigator = findItem(window.get(), QStringLiteral("appNavigator"));
        EXPECT_TRUE(navigator && waitUntil([&] { return !navigator->property("busy").toBool(); }));
        return *page;
    }
    // The player page on top, once it has started, and its view model.
    VodPlayerPageViewModel* startedPlayerPage() {
        QQuickItem* shown = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (shown = findItem(window.get(), QStringLiteral("vodPlayerPage"))) != nullptr; }, 10s))
            << "no player page";
        auto* model = shown ? shown->property("viewModel").value<VodPlayerPageViewModel*>() : nullptr;
        EXPECT_TRUE(model && waitUntil([&] { return model->isShown(); }));
        return model;
    }
    // The media requests of the fake server whose path starts so.
    QStringList mediaRequests(const QString& prefix) const {
        QStringList out;
        for (const auto& r : xtream.requests())
            if (r.path.startsWith(prefix)) out.append(r.path);
        return out;
    }
    QQuickItem* item(const QString& name) {
        QQuickItem* found = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (found = findItem(window.get(), name)) != nullptr; })) << name.toStdString();
        return found;
    }
    // Scrolls the page so that the item shows near its top.
    void scrollTo(QQuickItem* target) {
        QQuickItem* scroller = item(QStringLiteral("detailsScroller"));
        auto* content = scroller->property("contentItem").value<QQuickItem*>();
        const qreal y = target->mapToItem(content, QPointF(0, 0)).y();
        const qreal most = std::max<qreal>(0, scroller->property("contentHeight").toReal() - scroller->height());
        scroller->setProperty("contentY", std::min(most, std::max<qreal>(0, y - 80)));
        QCoreApplication::processEvents();
    }
    void shoot(const QString& name) {
        ASSERT_TRUE(waitUntilSettled(window.get())) << name.toStdString();
        EXPECT_TRUE(saveScreenshot(window.get(), QStringLiteral(QT_TESTCASE_BUILDDIR "/screenshots/") + name + QStringLiteral(".png")));
    }

    bool withPlayer = false;
    std::unique_ptr<PreferencesStore> playerStore;
    std::unique_ptr<PlayerPreferences> playerPrefs;
    std::shared_ptr<MpvPlayerController> player;
    QmlWarningCapture warnings;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    QPointer<VodDetailsViewModel> page;
};

TEST_F(DetailsPageWindow, MovieDetailsShowArtworkTextsCastTrailerAndResume) {
    // Movie 1 of the fake catalogue (movie-database id 500), watched 61 of 90 minutes, also in a
    // second playlist; a sequel stored here is recommended.
    storeCategory(xc(QStringLiteral("XC_1"), 1), QStringLiteral("Adventure"));
    storeCategory(xc(QStringLiteral("XC_2"), 1), QStringLiteral("Films"));
    Movie stored = movie(100001, QStringLiteral("Movie 1 (1990)"), 0, QStringLiteral("XC_1"));
    Movie elsewhere = movie(7, QStringLiteral("Movie 1 (1990)"), 0, QStringLiteral("XC_2"));
    elsewhere.description.longText = QStringLiteral("The same film from the second playlist.");
    Movie sequel = movie(8, QStringLiteral("Sequel"), 0, QStringLiteral("XC_1"));
    sequel.tmdbId = 501;
    sequel.description.shortText = QStringLiteral("It goes on");
    await(movies.saveAll({stored, elsewhere, sequel}));
    await(movies.update(stored.identifier, UserDataChange(PlaybackChange{std::nullopt, {5, 90min, 61min}})));
    tmdb.setDetails(Kind::movie, 500,
                    Json{{"id", 500}, {"title", "The First Movie"}, {"tagline", "It begins"},
                         {"overview", "A long journey across the mountains, told in three parts, with the friends met on the way "
                                      "and the ones lost; the first movie of the series."}});
    tmdb.setPart(Kind::movie, 500, QStringLiteral("images"),
                 Json{{"backdrops", Json::array({Json{{"file_path", "/back.png"}, {"iso_639_1", nullptr}, {"vote_average", 5.0}}})},
                      {"logos", Json::array()}, {"posters", Json::array()}});
    tmdb.setPart(Kind::movie, 500, QStringLiteral("credits"),
                 Json{{"cast", Json::array({Json{{"id", 1}, {"name", "Ada Actor"}, {"character", "Hero"},
                                                 {"known_for_department", "Acting"}, {"profile_path", "/ada.png"}},
                                            Json{{"id", 2}, {"name", "Ben Player"}, {"character", "Friend"},
                                                 {"known_for_department", "Acting"}}})},
                      {"crew", Json::array()}});
    tmdb.setPart(Kind::movie, 500, QStringLiteral("recommendations"),
                 Json{{"page", 1}, {"results", Json::array({FakeTmdbServer::movieEntry(501, QStringLiteral("Sequel"), QStringLiteral("Sequel"))})}});
    tmdb.setResponse(QStringLiteral("/t/p/original/back.png"), picture({1280, 720}, QColor(20, 60, 110), QColor(200, 120, 40)));
    for (const QString& path : {QStringLiteral("/t/p/w1280/b501.jpg"), QStringLiteral("/t/p/original/b501.jpg"), QStringLiteral("/t/p/w780/p501.jpg")})
        tmdb.setResponse(path, picture({780, 440}, QColor(30, 90, 60), QColor(220, 210, 120)));
    tmdb.setResponse(QStringLiteral("/t/p/original/ada.png"), picture({185, 278}, QColor(120, 40, 90), QColor(230, 190, 150)));

    VodDetailsViewModel& details = show(stored);
    QQuickItem* play = item(QStringLiteral("playButton"));
    EXPECT_EQ(play->property("text").toString(), QStringLiteral("29 minutes remaining"));
    EXPECT_EQ(item(QStringLiteral("detailsTitle"))->property("text").toString(), QStringLiteral("The First Movie"));
    EXPECT_EQ(item(QStringLiteral("detailsTopTitle"))->property("text").toString(), QStringLiteral("The First Movie"));
    EXPECT_EQ(item(QStringLiteral("detailsOriginalName"))->property("text").toString(), QStringLiteral("Original name: Movie 1 (1990)"));
    EXPECT_TRUE(waitUntil([&] { return findItem(window.get(), QStringLiteral("detailsCategory")) != nullptr; }));
    EXPECT_EQ(item(QStringLiteral("detailsCategory"))->property("text").toString(), QStringLiteral("Category: Adventure"));
    EXPECT_TRUE(waitUntil([&] { return item(QStringLiteral("detailsBackdrop"))->property("ready").toBool(); }));
    EXPECT_TRUE(waitUntil([&] { return item(QStringLiteral("castPicture0"))->property("ready").toBool(); }));
    EXPECT_FALSE(findItem(window.get(), QStringLiteral("seasonEpisodes")));
    item(QStringLiteral("trailerAction"));
    item(QStringLiteral("castList"));
    shoot(QStringLiteral("details-movie"));

    // Resume plays from the saved position.
    click(window.get(), play);
    ASSERT_EQ(played.size(), 1);
    EXPECT_EQ(std::get<Movie>(played[0].content).playback->position, 61min);
    scrollTo(item(QStringLiteral("trailerAction")));
    shoot(QStringLiteral("details-movie-actions"));
    click(window.get(), item(QStringLiteral("trailerActionButton")));
    EXPECT_EQ(trailers, QStringList{QStringLiteral("trailer1")});

    // The related tile darkens under the pointer; the cast shows below.
    QQuickItem* card = item(QStringLiteral("recommendationsRowTile0"));
    scrollTo(card);
    QQuickItem* shade = findAll(window.get(), QStringLiteral("relatedShade0")).isEmpty()
                            ? nullptr
                            : qobject_cast<QQuickItem*>(findAll(window.get(), QStringLiteral("relatedShade0")).first());
    ASSERT_TRUE(shade);
    const QPoint inside = card->mapToScene(QPointF(card->width() / 2, 40)).toPoint();
    QTest::mouseMove(window.get(), inside);
    EXPECT_TRUE(waitUntil([&] { return shade->opacity() == 0.5; }, 10s));
    shoot(QStringLiteral("details-movie-related-cast"));
    QTest::mouseMove(window.get(), QPoint(5, 5));
    EXPECT_TRUE(waitUntil([&] { return shade->opacity() == 0.0; }, 10s));

    // Other sources: the list on a card; choosing the entry opens its page.
    scrollTo(item(QStringLiteral("otherSourcesAction")));
    click(window.get(), item(QStringLiteral("otherSourcesActionButton")));
    QQuickItem* entry = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        auto found = findAll(window.get(), QStringLiteral("otherSource0"));
        entry = found.isEmpty() ? nullptr : qobject_cast<QQuickItem*>(found.first());
        return entry && entry->width() > 0;
    }));
    auto category = [&] { return findAll(window.get(), QStringLiteral("otherSourceCategory0")).value(0); };
    EXPECT_TRUE(waitUntil([&] { return category() && category()->property("text").toString() == QStringLiteral("Films"); }));
    QObject* dialog = findAll(window.get(), QStringLiteral("cardDialog")).value(0);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(waitUntil([&] { return dialog->property("opacity").toReal() == 1.0; }));
    shoot(QStringLiteral("details-movie-other-sources"));
    click(window.get(), entry);
    ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(vodOf(opened[0]).identifier, elsewhere.identifier);
    EXPECT_EQ(details.otherSourcesCount(), 1);
}

TEST_F(DetailsPageWindow, SeriesDetailsShowSeasonsAndEpisodesAndTheEpisodeSheet) {
    // Series 3 of the fake catalogue: three seasons of three episodes. S2E1 was watched last.
    Series stored = series(200003, QStringLiteral("Series 3"), 0, QStringLiteral("XC_1"));
    await(seriesRepo.saveAll({stored}));
    const Series fetched = await(seriesService->details(stored.identifier, Source::xtream)).value();
    ASSERT_EQ(fetched.episodes.size(), 9);
    const Episode watched = fetched.episodes[3];
    ASSERT_EQ(watched.season, 2);
    await(seriesService->updateUserData(stored.identifier, PlaybackChange{watched.identifier, {10, 45min, 20min}}));

    VodDetailsViewModel& details = show(stored);
    EXPECT_EQ(item(QStringLiteral("playButton"))->property("text").toString(), QStringLiteral("Resume: S2E1"));
    QQuickItem* list = item(QStringLiteral("episodeList"));
    // The tile is the first one shown: at the list's start, within its leading margin.
    auto atStart = [list](QQuickItem* tile) {
        const qreal x = tile->mapToItem(list, QPointF(0, 0)).x();
        return x > -1.5 && x < 7.5;
    };
    scrollTo(item(QStringLiteral("seasonEpisodes")));
    // The list opens at the episode played last, and the selector follows it.
    QQuickItem* selector = item(QStringLiteral("seasonSelector"));
    EXPECT_TRUE(waitUntil([&] { return selector->property("currentText").toString() == QStringLiteral("Season 2"); }));
    QQuickItem* fourth = item(QStringLiteral("episodeTile3"));
    EXPECT_TRUE(atStart(fourth)) << fourth->mapToItem(list, QPointF(0, 0)).x();
    EXPECT_TRUE(item(QStringLiteral("episodeProgress3"))->isVisible());
    // A name that fits shows whole.
    EXPECT_FALSE(item(QStringLiteral("episodeName3"))->property("truncated").toBool());
    shoot(QStringLiteral("details-series-episodes"));

    // Season 3 begins beyond where the list can start (it ends first): the selector still says
    // what was chosen, until the list is moved by hand.
    QMetaObject::invokeMethod(selector, "activated", Q_ARG(int, 2));
    EXPECT_TRUE(waitUntil([&] { return findItem(window.get(), QStringLiteral("episodeTile8")) != nullptr; }));
    EXPECT_EQ(selector->property("currentText").toString(), QStringLiteral("Season 3"));

    // Choosing season 1 makes its first episode the first one shown.
    QMetaObject::invokeMethod(selector, "activated", Q_ARG(int, 0));
    EXPECT_TRUE(waitUntil([&] {
        QQuickItem* tile = findItem(window.get(), QStringLiteral("episodeTile0"));
        return tile && atStart(tile);
    }));
    EXPECT_EQ(selector->property("currentText").toString(), QStringLiteral("Season 1"));

    // The picture plays its episode.
    click(window.get(), item(QStringLiteral("episodePicture1")));
    ASSERT_EQ(played.size(), 1);
    EXPECT_EQ(played[0].episode->identifier, std::get<Series>(details.item()).episodes[1].identifier);

    // Back to season 2: its texts open the sheet, whose actions play it.
    QMetaObject::invokeMethod(selector, "activated", Q_ARG(int, 1));
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem* tile = findItem(window.get(), QStringLiteral("episodeTile3"));
        return tile && atStart(tile);
    }));
    click(window.get(), item(QStringLiteral("episodeTexts3")));
    QObject* restart = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        restart = findAll(window.get(), QStringLiteral("episodeAction1")).value(0);
        return restart && qobject_cast<QQuickItem*>(restart)->width() > 0;
    }));
    EXPECT_EQ(findAll(window.get(), QStringLiteral("episodeSheetTitle")).value(0)->property("text").toString(),
              QStringLiteral("Season 2 Episode 1"));
    EXPECT_EQ(findAll(window.get(), QStringLiteral("episodeSheetInfo")).value(0)->property("text").toString(),
              QStringLiteral("S2E1 - 45 minutes"));
    // The provider's picture of the episode.
    QObject* still = findAll(window.get(), QStringLiteral("episodeSheetPicture")).value(0);
    ASSERT_TRUE(still);
    EXPECT_TRUE(still->property("address").toString().endsWith(QStringLiteral("/images/episode-%1.jpg").arg(watched.identifier.externalId.asText())))
        << still->property("address").toString().toStdString();
    EXPECT_TRUE(waitUntil([&] { return still->property("ready").toBool(); }));
    shoot(QStringLiteral("details-series-episode-sheet"));
    // The actions are at the foot of the sheet.
    QObject* sheet = findAll(window.get(), QStringLiteral("episodeSheetScroller")).value(0);
    ASSERT_TRUE(sheet);
    sheet->setProperty("contentY", std::max<qreal>(0, sheet->property("contentHeight").toReal() - sheet->property("height").toReal()));
    shoot(QStringLiteral("details-series-episode-sheet-actions"));
    click(window.get(), qobject_cast<QQuickItem*>(restart));
    ASSERT_EQ(played.size(), 2);
    EXPECT_EQ(played[1].episode->identifier, watched.identifier);
    EXPECT_FALSE(played[1].episode->playback);
}

TEST_F(DetailsPageWindow, FeaturedHeaderWaitsQuietlyForItsModel) {
    // The carousel hands the header its model while the page is made, and none for a row that
    // is being replaced: the header then draws and reads nothing, and follows its item once the
    // model comes, even after its first frame.
    Movie stored = movie(100001, QStringLiteral("Movie 1 (1990)"), 0, QStringLiteral("XC_1"));
    await(movies.saveAll({stored}));
    QQmlComponent component(engine.get());
    component.setData(R"(
        import QtQuick
        import Vireo.Screens.Details
        Window {
            width: 960; height: 540; visible: true
            property alias header: header
            VodHeader { id: header; anchors.fill: parent; viewModel: null }
        })", QUrl(QStringLiteral("qrc:/featuredheadertest.qml")));
    std::unique_ptr<QObject> shown(component.create());
    ASSERT_TRUE(shown) << component.errorString().toStdString();
    auto* headerWindow = qobject_cast<QQuickWindow*>(shown.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(headerWindow));
    auto* header = shown->property("header").value<QQuickItem*>();
    ASSERT_TRUE(waitUntil([&] { return header->property("started").toBool(); }));

    VodHeaderViewModel::Services s;
    s.movies = movieService;
    s.series = seriesService;
    auto* model = new VodHeaderViewModel(s, stored, header);
    header->setProperty("viewModel", QVariant::fromValue(model));
    EXPECT_TRUE(waitUntil([&] { return model->finished(); })) << "the header follows its item once the model is there";
    auto title = findAll(headerWindow, QStringLiteral("vodHeaderTitle")).value(0);
    ASSERT_TRUE(title);
    EXPECT_FALSE(model->title().isEmpty());
    EXPECT_EQ(title->property("text").toString(), model->title());
    header->setProperty("viewModel", QVariant::fromValue<VodHeaderViewModel*>(nullptr));
    EXPECT_EQ(title->property("text").toString(), QString());
    QCoreApplication::processEvents();
    EXPECT_TRUE(qmlFaults(warnings).isEmpty()) << qmlFaults(warnings).join(QLatin1Char('\n')).toStdString();
}

class DetailsPlayerWindow : public DetailsPageWindow {
protected:
    DetailsPlayerWindow() { withPlayer = true; }
    bool until(const std::function<bool(const PlayerControllerState&)>& pred, std::chrono::milliseconds timeout = 15s) {
        return waitUntil([&] { return pred(player->state()); }, timeout);
    }
};

TEST_F(DetailsPlayerWindow, ResumeOnAMoviesDetailsPagePlaysItAtTheSavedPosition) {
    Movie stored = movie(100001, QStringLiteral("Movie 1 (1990)"), 0, QStringLiteral("XC_1"));
    await(movies.saveAll({stored}));
    await(movies.update(stored.identifier, UserDataChange(PlaybackChange{std::nullopt, {5, 30s, 12s}})));

    show(stored, true);
    QQuickItem* play = item(QStringLiteral("playButton"));
    EXPECT_EQ(play->property("text").toString(), QStringLiteral("0 minutes remaining"));
    click(window.get(), play);
    VodPlayerPageViewModel* playing = startedPlayerPage();
    ASSERT_TRUE(playing);
    ASSERT_TRUE(until([](const auto& s) { return s.isPlaying && s.duration > 25s && s.position >= 11s; }))
        << "position " << player->state().position.count() << " us";
    EXPECT_LT(player->state().position, 16s) << "resumed near the saved 12 s, not later";
    EXPECT_EQ(mediaRequests(QStringLiteral("/movie/")).value(0).section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0),
              QStringLiteral("100001"));
    EXPECT_TRUE(waitUntil([&] { return findItem(window.get(), QStringLiteral("playerView")) != nullptr; }));
    until([](const auto& s) { return s.videoSize.width() > 0; });
    shoot(QStringLiteral("details-movie-resumed-player"));

    // Closing the player goes back to the details page, which shows the new position.
    click(window.get(), item(QStringLiteral("closeButton")));
    ASSERT_TRUE(waitUntil([&] { return findItem(window.get(), QStringLiteral("vodPlayerPage")) == nullptr; }));
    EXPECT_TRUE(until([](const auto& s) { return s.duration == 0us; })) << "the player stopped";
    item(QStringLiteral("vodDetailsPage"));
}

TEST_F(DetailsPlayerWindow, ResumeOnASeriesDetailsPagePlaysTheNextEpisode) {
    // Series 3 of the fake catalogue: S1E3 was watched to its last minute, so S2E1 comes next.
    Series stored = series(200003, QStringLiteral("Series 3"), 0, QStringLiteral("XC_1"));
    await(seriesRepo.saveAll({stored}));
    const Series fetched = await(seriesService->details(stored.identifier, Source::xtream)).value();
    ASSERT_EQ(fetched.episodes.size(), 9);
    const Episode finished = fetched.episodes[2];
    const Episode next = fetched.episodes[3];
    ASSERT_EQ(next.season, 2);
    await(seriesService->updateUserData(stored.identifier, PlaybackChange{finished.identifier, {10, 45min, 44min}}));

    show(stored, true);
    QQuickItem* play = item(QStringLiteral("playButton"));
    EXPECT_EQ(play->property("text").toString(), QStringLiteral("Resume: S2E1"));
    click(window.get(), play);
    VodPlayerPageViewModel* playing = startedPlayerPage();
    ASSERT_TRUE(playing);
    ASSERT_TRUE(playing->currentEpisode());
    EXPECT_EQ(playing->currentEpisode()->identifier, next.identifier);
    ASSERT_TRUE(until([](const auto& s) { return s.isPlaying && s.duration > 25s && s.position > 500ms; }));
    EXPECT_LT(player->state().position, 6s) << "a new episode starts at its beginning";
    EXPECT_EQ(mediaRequests(QStringLiteral("/series/")).value(0).section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0),
              next.identifier.externalId.asText());
    EXPECT_TRUE(waitUntil([&] { return playing->hasNextEpisode(); })) << "S2E2 follows";
    QTest::mouseMove(window.get(), QPoint(640, 400)); // the controls show
    until([](const auto& s) { return s.videoSize.width() > 0; });
    shoot(QStringLiteral("details-series-next-episode-player"));

    // Closing the player stores the position; the page reloads and offers the episode after it,
    // as less than five minutes of the 30-second clip are left.
    click(window.get(), item(QStringLiteral("closeButton")));
    ASSERT_TRUE(waitUntil([&] { return findItem(window.get(), QStringLiteral("vodPlayerPage")) == nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return item(QStringLiteral("playButton"))->property("text").toString() == QStringLiteral("Resume: S2E2"); }))
        << item(QStringLiteral("playButton"))->property("text").toString().toStdString();
}

} // namespace
} // namespace vireo::test
