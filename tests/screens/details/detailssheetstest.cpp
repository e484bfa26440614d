// The episode sheet, the other-sources list and the season order of the details page, a
// provider answer overtaken by a change of the item, and the description cut for "See more".
#include "screens/details/expandabletext.h"
#include "tests/screens/details/detailsfixture.h"

#include <QAbstractItemModelTester>
#include <QTextLayout>

namespace vireo::test {
namespace {

// Drives the view models and list models of the details page directly, without a window, and reads
// them back through their roles as a view would. Tests built on the fixture collect what the page
// hands out in its `played` and `sheets` lists, while the row tests count model signals to prove
// that updates stay in place. Answers that arrive later need the event loop, so those tests wait
// for a condition before they check. The text tests measure with a fixed font and width, since the
// place of the cut depends on both.
Episode sheetEpisode(std::optional<std::chrono::milliseconds> duration, std::optional<QString> cover, bool watched,
                     std::optional<QString> backdrop) {
    Episode e = episode(ContentId{QStringLiteral("XC_1"), IntExternalId{9}}, 91, 2, 5);
    e.name.title = QStringLiteral("The Fifth");
    e.duration = duration;
    e.visual.cover = cover;
    e.visual.backdrop = backdrop;
    if (watched) e.playback = Playback{10, 40min, 12min};
    return e;
}

TEST_F(DetailsTest, EpisodeSheetTextsPictureAndActions) {
    // One input and what the sheet must show for it. `backdrop` comes last with a default, so a
    // case without it can leave it out.
    struct Case {
        std::optional<std::chrono::milliseconds> duration;
        std::optional<QString> cover;
        bool watched;
        QString info, picture;
        QStringList actions;
        // Where the provider's own picture of an episode is stored.
        std::optional<QString> backdrop = std::nullopt;
    };
    const QString tmdbCover = QStringLiteral("https://images.test/t/p/w300/still.jpg");
    const QString otherCover = QStringLiteral("http://provider.test/w300/still.jpg");
    // The sheet is told that images.test is the picture host. A cover there has its size segment
    // replaced, /t/p/w300/still.jpg becoming /t/p/original/still.jpg, while the same w300 on
    // another host stays as it is. An address with a space in its host is invalid and gives no
    // picture. The backdrop stands in only when there is no cover; with both, the cover wins.
    const QList<Case> cases = {
        {40min, tmdbCover, false, QStringLiteral("S2E5 - 40 minutes"), QStringLiteral("https://images.test/t/p/original/still.jpg"),
         {QStringLiteral("Watch")}},
        {std::nullopt, otherCover, true, QStringLiteral("S2E5"), otherCover,
         {QStringLiteral("Resume watching"), QStringLiteral("Resume from beginning")}},
        {std::nullopt, QStringLiteral("http://bad host/x.jpg"), false, QStringLiteral("S2E5"), QString(), {QStringLiteral("Watch")}},
        {std::nullopt, std::nullopt, false, QStringLiteral("S2E5"), QString(), {QStringLiteral("Watch")}},
        {std::nullopt, std::nullopt, false, QStringLiteral("S2E5"), otherCover, {QStringLiteral("Watch")}, otherCover},
        {std::nullopt, tmdbCover, false, QStringLiteral("S2E5"), QStringLiteral("https://images.test/t/p/original/still.jpg"),
         {QStringLiteral("Watch")}, otherCover},
    };
    for (const Case& c : cases) {
        Series show = series(9, QStringLiteral("Show"), 0, QStringLiteral("XC_1"));
        const Episode e = sheetEpisode(c.duration, c.cover, c.watched, c.backdrop);
        show.episodes = {e};
        // The sheet gets both the episode and its series, because playing an episode hands over
        // the series as content with the episode beside it.
        EpisodeDetailsViewModel sheet({deps().openPlayer, QStringLiteral("images.test"), EpisodeDetailsViewModel::Texts::of(english)},
                                      e, show);
        EXPECT_EQ(sheet.title(), QStringLiteral("Season 2 Episode 5"));
        EXPECT_EQ(sheet.name(), QStringLiteral("The Fifth"));
        EXPECT_EQ(sheet.info(), c.info);
        EXPECT_EQ(sheet.picture(), c.picture) << c.cover.value_or(QStringLiteral("none")).toStdString();
        // The episode is given no description, so the fallback text shows in each case.
        EXPECT_EQ(sheet.description(), QStringLiteral("No description"));
        QStringList labels;
        for (int row = 0; row < sheet.actions()->rowCount(); ++row)
            labels.append(sheet.actions()->index(row).data(EpisodeActionListModel::LabelRole).toString());
        EXPECT_EQ(labels, c.actions);
        // Each action plays the episode with the series: as it is, then from the beginning.
        played.clear();
        // Running the rows in order makes played[i] the outcome of action i. The list is cleared
        // beforehand, so plays of earlier cases do not shift the indexes.
        for (int i = 0; i < labels.size(); ++i) sheet.run(i);
        ASSERT_EQ(played.size(), labels.size());
        EXPECT_EQ(vodOf(played[0].content).identifier, show.identifier);
        // The first action leaves the playback untouched: present for a watched episode, absent
        // for a new one.
        EXPECT_EQ(played[0].episode->playback.has_value(), c.watched);
        // Starting from the beginning means handing over the episode without its playback. Only a
        // watched episode has this second action, so the guard also keeps the index in range.
        if (c.watched) EXPECT_FALSE(played[1].episode->playback);
    }
}

TEST_F(DetailsTest, SeasonsInOrderOfFirstAppearanceAndTheEpisodeSheetOfTheList) {
    Series show = series(9, QStringLiteral("Show"), 0, QStringLiteral("XC_1"));
    // The order is S2E1, S1E1, S2E2. Season 2 appears first and takes row 0 although its number is
    // higher, and its later episode adds no second row.
    show.episodes = {episode(show.identifier, 91, 2, 1), episode(show.identifier, 92, 1, 1), episode(show.identifier, 93, 2, 2)};
    // The given item, before any answer of the store.
    VodDetailsViewModel& page = open(show);
    SeasonListModel& seasons = *page.seasons();
    ASSERT_EQ(seasons.rowCount(), 2);
    EXPECT_EQ(seasons.index(0).data(SeasonListModel::LabelRole).toString(), QStringLiteral("Season 2"));
    EXPECT_EQ(seasons.index(1).data(SeasonListModel::LabelRole).toString(), QStringLiteral("Season 1"));
    EXPECT_EQ(seasons.index(1).data(SeasonListModel::SeasonRole).toInt(), 1);
    // Takes a season number and returns an index into the episode list: S1E1 is at index 1.
    EXPECT_EQ(page.firstEpisodeOfSeason(1), 1);
    EXPECT_EQ(page.firstEpisodeOfSeason(7), 2); // no such season: the last episode
    EXPECT_EQ(page.seasonIndexOf(2), 0);
    EXPECT_EQ(page.seasonIndexOf(1), 1);
    // The reverse lookup has no fallback: an unknown season gives -1, unlike the search for its
    // first episode, which settles on the last one.
    EXPECT_EQ(page.seasonIndexOf(-1), -1);
    // The sheet of an episode of the list; none beyond it.
    page.showEpisode(1);
    // Three episodes have the indexes 0 to 2, so 3 is just past the end and must be ignored
    // without opening a sheet.
    page.showEpisode(3);
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].identifier, show.episodes[1].identifier);
}

TEST(SeriesRowsTest, ASingleChangeOfTheSeriesChangesOnlyItsRows) {
    // Two seasons of two episodes; each case changes one thing of the series as a reread brings it.
    Series shown = series(9, QStringLiteral("Show"), 0, QStringLiteral("XC_1"));
    // For n = 1, 2, 3, 4 the season (n + 1) / 2 is 1, 1, 2, 2 and the number 2 - n % 2 is 1, 2, 1,
    // 2, giving S1E1, S1E2, S2E1, S2E2 with the ids 91 to 94.
    for (qint64 n : {1, 2, 3, 4}) shown.episodes.append(episode(shown.identifier, 90 + n, (n + 1) / 2, 2 - n % 2));
    struct Case {
        const char* what;
        std::function<void(Series&)> change;
        // These count signals, not rows: one dataChanged may span several rows and still counts as
        // one.
        int episodesInserted, episodesRemoved, episodesChanged, seasonsInserted;
    };
    // The removed episode is S1E2. S1E1 remains, so season 1 keeps its row. A new picture of the
    // series alters no episode, yet the episode list must report a change, as its rows depend on
    // the series too.
    const QList<Case> cases = {
        {"an episode of a new season", [](Series& s) { s.episodes.append(episode(s.identifier, 95, 3, 1)); }, 1, 0, 0, 1},
        {"an episode gone", [](Series& s) { s.episodes.removeAt(1); }, 0, 1, 0, 0},
        {"a playback", [](Series& s) { s.episodes[2].playback = Playback{10, 40min, 12min}; }, 0, 0, 1, 0},
        {"the series' pictures", [](Series& s) { s.visual.backdrop = QStringLiteral("http://provider.test/back.jpg"); }, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EpisodeListModel episodes([](qint64 season, qint64 num) { return QStringLiteral("S%1E%2").arg(season).arg(num); });
        SeasonListModel seasons;
        // The testers check each model's signals and indexes during every update and abort the
        // test on a breach, such as an insertion announced for the wrong rows.
        QAbstractItemModelTester episodesTester(&episodes, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QAbstractItemModelTester seasonsTester(&seasons, QAbstractItemModelTester::FailureReportingMode::Fatal);
        const auto label = [](qint64 season) { return QStringLiteral("Season %1").arg(season); };
        episodes.setSeries(shown);
        seasons.setEpisodes(shown.episodes, label);
        // The spies are attached after the first filling, so they see only the signals of the
        // update under test.
        QSignalSpy resets(&episodes, &QAbstractItemModel::modelReset), seasonResets(&seasons, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&episodes, &QAbstractItemModel::rowsInserted), removed(&episodes, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&episodes, &QAbstractItemModel::dataChanged), seasonsInserted(&seasons, &QAbstractItemModel::rowsInserted);
        // The change is made on a copy, which leaves `shown` as the same starting point for each
        // case.
        Series next = shown;
        c.change(next);
        episodes.setSeries(next);
        seasons.setEpisodes(next.episodes, label);
        EXPECT_EQ(resets.size() + seasonResets.size(), 0);
        EXPECT_EQ(inserted.size(), c.episodesInserted);
        EXPECT_EQ(removed.size(), c.episodesRemoved);
        EXPECT_EQ(changed.size(), c.episodesChanged);
        EXPECT_EQ(seasonsInserted.size(), c.seasonsInserted);
        EXPECT_EQ(episodes.episodes(), next.episodes);
        // After the append the seasons are 1, 2, 3, so season 3 is at row 2; in the other cases it
        // does not exist.
        EXPECT_EQ(seasons.indexOf(3), c.seasonsInserted ? 2 : -1);
    }
}

TEST(SeriesRowsTest, ARelatedRowOrTheCastChangesInPlace) {
    // A title renamed in place, one more at the end, then one gone from the middle: the rows
    // change, the view never resets.
    VodTileListModel tiles;
    QAbstractItemModelTester tester(&tiles, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QList<VodItem> items{movie(1, QStringLiteral("One")), movie(2, QStringLiteral("Two")), movie(3, QStringLiteral("Three"))};
    tiles.setItems(items);
    // Both updates below share these spies, so the expected counts are totals over the two calls.
    QSignalSpy resets(&tiles, &QAbstractItemModel::modelReset), changed(&tiles, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&tiles, &QAbstractItemModel::rowsInserted), removed(&tiles, &QAbstractItemModel::rowsRemoved);
    std::get<Movie>(items[1]).name.raw = QStringLiteral("Two, again");
    items.append(movie(4, QStringLiteral("Four")));
    // Compared with the rows shown, this list differs by one renamed title and one extra at the
    // end: one change and one insertion.
    tiles.setItems(items);
    // Taking out the first item must give one removal and no further change. The others move up,
    // so the renamed title is found at row 0 afterwards.
    items.removeAt(0);
    tiles.setItems(items);
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(inserted.size(), 1);
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(tiles.index(0).data(VodTileListModel::TitleRole).toString(), QStringLiteral("Two, again"));

    CastListModel cast;
    const TmdbCastMember ada{std::nullopt, QStringLiteral("Ada"), QStringLiteral("Hero")};
    cast.setMembers({ada});
    QSignalSpy castResets(&cast, &QAbstractItemModel::modelReset), castChanged(&cast, &QAbstractItemModel::dataChanged);
    TmdbCastMember pictured = ada;
    pictured.profile = QStringLiteral("http://images.test/ada.jpg");
    // Only the picture differs, so the member must be recognised as the same one and its row
    // updated.
    cast.setMembers({pictured});
    EXPECT_EQ(castResets.size(), 0);
    EXPECT_EQ(castChanged.size(), 1);
    EXPECT_EQ(cast.index(0).data(CastListModel::ProfileRole).toString(), QStringLiteral("http://images.test/ada.jpg"));
}

TEST_F(DetailsTest, OtherSourcesShowOverviewFirstAndTheStoredCategory) {
    storeCategory(xc(QStringLiteral("XC_2"), 1), QStringLiteral("Drama"));
    Movie a = movie(7, QStringLiteral("Movie A"), 0, QStringLiteral("XC_2"));
    a.description.shortText = QString(); // an empty tagline: the overview shows
    a.description.longText = QStringLiteral("The overview.");
    Movie b = movie(8, QStringLiteral("Movie B"), 0, QStringLiteral("XC_3"));
    // Without a category there is nothing to look up, so this row's category stays empty.
    b.categories.clear();
    Movie c = movie(9, QStringLiteral("Movie C"), 0, QStringLiteral("XC_4")); // a category not stored
    // The long text is set but empty, which differs from not being set: it hides both the tagline
    // and the fallback text.
    c.description.longText = QString();
    c.description.shortText = QStringLiteral("A tagline");
    OtherSourcesViewModel list({a, b, c}, categoryService(), QStringLiteral("Other sources"),
                               QStringLiteral("No description"));
    auto text = [&](int row, int role) { return list.data(list.index(row), role).toString(); };
    EXPECT_EQ(list.rowCount(), 3);
    EXPECT_EQ(text(0, OtherSourcesViewModel::DescriptionRole), QStringLiteral("The overview."));
    EXPECT_EQ(text(1, OtherSourcesViewModel::DescriptionRole), QStringLiteral("No description"));
    EXPECT_EQ(text(2, OtherSourcesViewModel::DescriptionRole), QString()); // an empty overview is present
    EXPECT_EQ(text(0, OtherSourcesViewModel::NameRole), QStringLiteral("Movie A"));
    // The lookup's answer comes from the event loop, even when it has finished already: the row
    // is empty until then and changes once.
    EXPECT_EQ(text(0, OtherSourcesViewModel::CategoryRole), QString());
    QSignalSpy changed(&list, &OtherSourcesViewModel::dataChanged);
    ASSERT_TRUE(waitUntil([&] { return text(0, OtherSourcesViewModel::CategoryRole) == QStringLiteral("Drama"); }));
    // The rows without a stored category must not announce a change of their own before this
    // point.
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(text(1, OtherSourcesViewModel::CategoryRole), QString());
    EXPECT_EQ(text(2, OtherSourcesViewModel::CategoryRole), QString());
}

// Movies whose provider answers are held back until the test lets them through.
class HeldProviderMovies : public MovieServiceImpl {
public:
    using MovieServiceImpl::MovieServiceImpl;
    // The real lookup starts at once, so its result reflects the item as it was at the call. Only
    // its delivery is delayed: the caller gets the future of a separate promise, which finishes
    // when the test calls `release`.
    FutureResult<Movie> details(const ContentId& id, Source source) override {
        FutureResult<Movie> answer = MovieServiceImpl::details(id, source);
        // Reads of the local store pass straight through, as the page needs them while the
        // provider's answer is held.
        if (source == Source::local) return answer;
        // The promise is shared because QPromise can only be moved, while the lambda stored in a
        // std::function must be copyable.
        auto promise = std::make_shared<QPromise<Result<Movie>>>();
        promise->start();
        // The continuation is bound to `context`, so it runs on that object's thread, and not at
        // all once the object is gone; that protects the captured `this`.
        answer.then(&context, [this, promise](const Result<Movie>& result) {
            // Being set is itself the signal that the real answer has arrived, which the test
            // waits for. A further provider call would replace the function and leave the earlier
            // promise unfinished.
            release = [promise, result] {
                promise->addResult(result);
                promise->finish();
            };
        });
        return promise->future();
    }
    QObject context;
    std::function<void()> release;
};

TEST_F(DetailsTest, AProviderAnswerOvertakenByMyListIsDropped) {
    Movie stored = movie(100001, QStringLiteral("Movie 1 (1990)"), 0, QStringLiteral("XC_1"));
    await(movies.saveAll({stored}));
    tmdb.setDetails(Kind::movie, 500, Json{{"id", 500}, {"title", "The First Movie"}});
    auto held = std::make_shared<HeldProviderMovies>(vodDeps<MovieServiceImpl, Movie, XtreamMovieDataSource>());
    // Only the movie service is exchanged; the page keeps the fixture's other dependencies.
    VodDetailsViewModel::Deps s = deps();
    s.movies = held;
    VodDetailsViewModel& page = open(stored, s);
    // The provider's answer was made before the item joined my list.
    ASSERT_TRUE(waitUntil([&] { return bool(held->release); }, 20s));
    page.toggleMyList();
    // The change must have reached the page before the answer is released, or nothing would be
    // overtaken.
    ASSERT_TRUE(waitUntil([&] { return page.inMyList(); }));
    held->release();
    waitLoaded();
    // The held answer still describes the movie outside my list. Applied as it is, it would undo
    // the change.
    EXPECT_TRUE(page.inMyList());
    EXPECT_EQ(page.myListLabel(), QStringLiteral("Remove from my list"));
    // What the provider gave is shown through the fresh read of the stored item.
    EXPECT_EQ(page.title(), QStringLiteral("The First Movie"));
}

// The lines a text takes within a width, wrapped and measured as the views do.
int linesOf(const QString& text, const QFont& font, qreal width) {
    // QTextLayout lays out a single paragraph and does not break at a newline, so each one is
    // turned into a line separator first.
    QTextLayout layout(QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator), font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    int lines = 0;
    layout.beginLayout();
    // Each line needs its width before the next is created, since the width decides how much text
    // it takes. Once the text is used up, createLine returns an invalid line, which ends the loop
    // without being counted.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine(), ++lines) line.setLineWidth(width);
    layout.endLayout();
    return lines;
}

TEST(ExpandableTextTest, CutWhereTheLabelStillEndsTheLastLine) {
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels keeps the measurements independent of the screen's resolution.
    font.setPixelSize(14);
    const QString tail = QStringLiteral("\u2026 See more");
    const QString longText = QStringLiteral("A long journey across the mountains, told in three parts, with the friends met on "
                                            "the way and the ones lost; the first movie of the series.");
    // Guards the sample: if it fitted into two lines in this font, the cutting checks below would
    // have nothing to cut.
    ASSERT_GT(linesOf(longText, font, 300), 2);

    // Whole when it fits, line breaks and all.
    for (const QString& fits : {QStringLiteral("A short text."), QStringLiteral("One line\nand another")}) {
        const ExpandableCut whole = cutExpandable(fits, tail, font, 300, 2);
        EXPECT_FALSE(whole.cut) << fits.toStdString();
        EXPECT_EQ(whole.head, fits);
    }

    // Cut: the head, the delimiter and the label take the lines and no more, and the next word
    // would not have fitted.
    const ExpandableCut cut = cutExpandable(longText, tail, font, 300, 2);
    ASSERT_TRUE(cut.cut);
    ASSERT_TRUE(longText.startsWith(cut.head)) << cut.head.toStdString();
    EXPECT_EQ(linesOf(cut.head + tail, font, 300), 2) << cut.head.toStdString();
    // The search starts one character past the head to skip the space there, so it finds the end
    // of the first word left out. If that were the last word, the result of -1 would make left()
    // return the whole text.
    const int nextWordEnd = longText.indexOf(QLatin1Char(' '), cut.head.size() + 1);
    EXPECT_GT(linesOf(longText.left(nextWordEnd) + tail, font, 300), 2) << "cut further than needed: " << cut.head.toStdString();

    // A label wider than a line follows the laid-out lines on a line of its own.
    const ExpandableCut narrow = cutExpandable(QStringLiteral("aaaa bbbb cccc dddd eeee ffff"), tail, font, 50, 2);
    ASSERT_TRUE(narrow.cut);
    EXPECT_TRUE(narrow.head.endsWith(QChar(QChar::LineSeparator))) << narrow.head.toStdString();
    // Without the separator the head is the first two words. The label is not allowed to push out
    // text here, as it could not share a line anyway.
    EXPECT_EQ(narrow.head.chopped(1), QStringLiteral("aaaa bbbb"));

    // The view's form: escaped, the label in its colour.
    ExpandableTextLayout layout;
    // Even a text that fits is escaped, because the view reads the result as markup: a bare <
    // could be taken for the start of a tag.
    const QVariantMap shown = layout.layout(QStringLiteral("Tom & Jerry <3"), QStringLiteral("See more"), QColor(Qt::red), font, 300, 2);
    EXPECT_FALSE(shown.value(QStringLiteral("cut")).toBool());
    EXPECT_EQ(shown.value(QStringLiteral("text")).toString(), QStringLiteral("Tom &amp; Jerry &lt;3"));
    const QString styled = layout.layout(longText, QStringLiteral("See more"), QColor(Qt::red), font, 300, 2).value(QStringLiteral("text")).toString();
    // The colour is written with its alpha first, so opaque red is ff, ff, 00, 00. The ellipsis
    // stays outside the font tag and keeps the colour of the text.
    EXPECT_TRUE(styled.endsWith(QStringLiteral("\u2026 <font color=\"#ffff0000\">See more</font>"))) << styled.toStdString();
}

} // namespace
} // namespace vireo::test
