// The search view model over real services and a store in a temporary folder: the debounce, one
// search at a time, the limits, distinct titles, letter case in German and Turkish, and answers
// that are no longer current.
#include "core/channels/channelservice.h"
#include "core/channels/nowplayingcache.h"
#include "core/home/homestate.h"
#include "core/vod/vodservice.h"
#include "screens/home/homestateimpl.h"
#include "screens/search/searchviewmodel.h"
#include "tests/core/vod/vodfixture.h"

#include <QSignalSpy>

namespace vireo::test {
namespace {

using namespace std::chrono_literals;

struct Call {
    qint64 limit;
    QString text;
    qint64 atMs = 0; // on the test's clock
    int order = 0;   // among the calls of every service
    bool operator==(const Call& o) const { return limit == o.limit && text == o.text; }
};

// The real services, recording every search they are asked for.
template <typename Base, typename Item>
class Recording : public Base {
public:
    using Base::Base;
    FutureResult<QList<Item>> search(qint64 limit, const QString& text) override {
        calls.append({limit, text, clock->nowMs(), ++*order});
        auto answer = Base::search(limit, text);
        if (!gate) return answer;
        // Held until the test opens the gate.
        return answer.then(QtFuture::Launch::Async, [gate = gate](const Result<QList<Item>>& r) {
            gate->waitForFinished();
            return r;
        });
    }
    QList<Call> calls;
    TestClock* clock = nullptr;
    int* order = nullptr;
    std::shared_ptr<QFuture<void>> gate;
};

class SearchTest : public VodStoreTest {
protected:
    void SetUp() override {
        VodStoreTest::SetUp();
        movieService->clock = seriesService->clock = channelService->clock = &clock;
        movieService->order = seriesService->order = channelService->order = &order;
    }
    void TearDown() override {
        model.reset();
        VodStoreTest::TearDown();
    }
    void store(const QList<Movie>& m, const QList<Series>& s, const QList<Channel>& c) {
        await(movies.saveAll(m));
        await(seriesRepo.saveAll(s));
        await(RealmChannelRepository().saveAll(c));
    }
    SearchViewModel& make() {
        SearchViewModel::Deps deps;
        deps.movies = movieService;
        deps.series = seriesService;
        deps.channels = channelService;
        deps.texts = {QStringLiteral("Movies"), QStringLiteral("Tv shows"), QStringLiteral("Live TV channels")};
        deps.clock = &clock;
        model = std::make_unique<SearchViewModel>(deps);
        return *model;
    }
    // Sets the query, lets the debounce pass and waits for its rows.
    QList<SearchRow> search(const QString& query) {
        QSignalSpy done(model.get(), &SearchViewModel::resultsChanged);
        model->setQuery(query);
        clock.advance(1000ms);
        EXPECT_TRUE(done.wait(10'000)) << query.toStdString();
        return model->rows()->rows();
    }
    static QStringList names(const SearchRow& row) {
        QStringList out;
        for (const VodItem& item : row.vods) out.append(std::visit([](const auto& v) { return v.name.raw; }, item));
        for (const Channel& c : row.channels) out.append(c.name);
        return out;
    }
    static Channel channel(qint64 id, const QString& name) {
        Channel c;
        c.id = xc(QStringLiteral("XC_a"), id);
        c.name = name;
        c.num = id;
        return c;
    }

    // Searches touch nothing but the store.
    std::shared_ptr<Recording<MovieServiceImpl, Movie>> movieService = std::make_shared<Recording<MovieServiceImpl, Movie>>(
        MovieServiceImpl::Deps{std::make_shared<RealmMovieRepository>(), {}, {}, {}});
    std::shared_ptr<Recording<SeriesServiceImpl, Series>> seriesService = std::make_shared<Recording<SeriesServiceImpl, Series>>(
        SeriesServiceImpl::Deps{std::make_shared<RealmSeriesRepository>(), {}, {}, {}});
    std::shared_ptr<Recording<ChannelServiceImpl, Channel>> channelService = std::make_shared<Recording<ChannelServiceImpl, Channel>>(
        ChannelServiceImpl::Deps{std::make_shared<RealmChannelRepository>(std::nullopt, std::make_shared<NowPlayingCache>()), nullptr,
                                 {}, {}, {}});
    std::unique_ptr<SearchViewModel> model;
    TestClock clock;
    int order = 0;
};

TEST_F(SearchTest, TypingIsSearchedOnceASecondAfterTheLastChangeWithTheLimitOfItsLength) {
    store({movie(1, QStringLiteral("Arzt"))}, {}, {});
    make();
    // The first pair (the empty text) is searched like any other, with limit 20.
    QSignalSpy done(model.get(), &SearchViewModel::resultsChanged);
    clock.advance(999ms);
    EXPECT_TRUE(movieService->calls.isEmpty()) << "not before a second";
    clock.advance(1ms);
    ASSERT_TRUE(done.wait(10'000));
    EXPECT_EQ(movieService->calls, (QList<Call>{{20, QString()}}));

    // Three letters typed one after the other within the second: only the last text is searched,
    // a second after it was typed.
    for (const QString& text : {QStringLiteral("a"), QStringLiteral("ar"), QStringLiteral("arz")}) {
        model->setQuery(text);
        clock.advance(150ms);
    }
    clock.advance(849ms);
    EXPECT_EQ(movieService->calls.size(), 1) << "not before a quiet second";
    clock.advance(1ms);
    ASSERT_TRUE(done.wait(10'000));
    EXPECT_EQ(movieService->calls.mid(1), (QList<Call>{{20, QStringLiteral("arz")}}));
    EXPECT_EQ(movieService->calls.last().atMs, 1000 + 300 + 1000) << "a second after the last letter";
    EXPECT_EQ(seriesService->calls.last(), (Call{20, QStringLiteral("arz")}));
    EXPECT_EQ(channelService->calls.last(), (Call{20, QStringLiteral("arz")}));
    ASSERT_EQ(model->rows()->count(), 1);
    EXPECT_EQ(names(model->rows()->rows()[0]), QStringList{QStringLiteral("Arzt")});

    // Four letters: limit 50; the kinds in order movies, series, channels.
    search(QStringLiteral("arzt"));
    EXPECT_EQ(movieService->calls.last(), (Call{50, QStringLiteral("arzt")}));
    EXPECT_LT(movieService->calls.last().order, seriesService->calls.last().order);
    EXPECT_LT(seriesService->calls.last().order, channelService->calls.last().order);
    EXPECT_EQ(model->query(), QStringLiteral("arzt"));
}

TEST_F(SearchTest, FindsGermanAndTurkishTitlesInAnyLetterCase) {
    store({movie(1, QStringLiteral("Die Straße der Träume")), movie(2, QStringLiteral("İstanbul Hatırası")),
           movie(3, QStringLiteral("Something else"))},
          {series(4, QStringLiteral("Işık ve Gölge")), series(5, QStringLiteral("ÄRGER IM PARADIES"))},
          {channel(6, QStringLiteral("TR: ŞOW TV")), channel(7, QStringLiteral("DE: Größe HD"))});
    make();
    struct Case { QString query; QStringList movies, series, channels; };
    const Case cases[] = {
        {QStringLiteral("STRASSE"), {QStringLiteral("Die Straße der Träume")}, {}, {}},
        {QStringLiteral("träume"), {QStringLiteral("Die Straße der Träume")}, {}, {}},
        {QStringLiteral("istanbul"), {QStringLiteral("İstanbul Hatırası")}, {}, {}},
        {QStringLiteral("İSTANBUL HATIRASI"), {QStringLiteral("İstanbul Hatırası")}, {}, {}},
        {QStringLiteral("IŞIK"), {}, {QStringLiteral("Işık ve Gölge")}, {}},
        {QStringLiteral("ışık"), {}, {QStringLiteral("Işık ve Gölge")}, {}},
        {QStringLiteral("ärger"), {}, {QStringLiteral("ÄRGER IM PARADIES")}, {}},
        {QStringLiteral("şow"), {}, {}, {QStringLiteral("TR: ŞOW TV")}},
        {QStringLiteral("GRÖSSE"), {}, {}, {QStringLiteral("DE: Größe HD")}},
        {QStringLiteral("e"), {QStringLiteral("Die Straße der Träume"), QStringLiteral("Something else")},
         {QStringLiteral("Işık ve Gölge"), QStringLiteral("ÄRGER IM PARADIES")}, {QStringLiteral("DE: Größe HD")}},
    };
    for (const Case& c : cases) {
        const QList<SearchRow> rows = search(c.query);
        QStringList m, s, ch;
        for (const SearchRow& row : rows) {
            if (row.kind == SearchRow::Kind::movies) m = names(row);
            if (row.kind == SearchRow::Kind::series) s = names(row);
            if (row.kind == SearchRow::Kind::channels) ch = names(row);
        }
        EXPECT_EQ(m, c.movies) << c.query.toStdString();
        EXPECT_EQ(s, c.series) << c.query.toStdString();
        EXPECT_EQ(ch, c.channels) << c.query.toStdString();
    }
    // The rows in order, titled, the channels under a group with the empty id.
    const QList<SearchRow> rows = search(QStringLiteral("E"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].title, QStringLiteral("Movies"));
    EXPECT_EQ(rows[1].title, QStringLiteral("Tv shows"));
    EXPECT_EQ(rows[2].title, QStringLiteral("Live TV channels"));
    EXPECT_EQ(rows[2].filter, ChannelFilter(ChannelGroup{QString(), QStringLiteral("Live TV channels")}));
    // Nothing found: no rows at all.
    EXPECT_TRUE(search(QStringLiteral("xyzzy")).isEmpty());
    EXPECT_EQ(model->rows()->count(), 0);
}

TEST_F(SearchTest, DistinctTitlesKeepTheFirstOfEachNameAndHiddenItemsAreLeftOut) {
    Movie twin = movie(2, QStringLiteral("Twin Film"), 0, QStringLiteral("XC_b"));
    store({movie(1, QStringLiteral("Twin Film")), twin, movie(3, QStringLiteral("Twin Peaks")), movie(4, QStringLiteral("Twin Hidden"))}, {},
          {channel(5, QStringLiteral("Twin Channel")), channel(6, QStringLiteral("Twin Hidden Channel"))});
    await(movies.update(xc(QStringLiteral("XC_a"), 4), VisibilityChange{{false, 1}}));
    await(RealmChannelRepository().updateUserData(xc(QStringLiteral("XC_a"), 6), VisibilityChange{{false, 1}}));
    // A category the user hid does not keep its movies from the search.
    hideCategory(xc(QStringLiteral("XC_a"), 1));
    make();
    QList<SearchRow> rows = search(QStringLiteral("twin"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(names(rows[0]), (QStringList{QStringLiteral("Twin Film"), QStringLiteral("Twin Film"), QStringLiteral("Twin Peaks")}));
    EXPECT_EQ(names(rows[1]), QStringList{QStringLiteral("Twin Channel")});

    // The mode with the same query searches again after the debounce.
    QSignalSpy done(model.get(), &SearchViewModel::resultsChanged);
    QSignalSpy mode(model.get(), &SearchViewModel::distinctTitlesChanged);
    const int calls = int(movieService->calls.size());
    model->toggleMode();
    EXPECT_TRUE(model->distinctTitles());
    EXPECT_EQ(mode.count(), 1);
    clock.advance(1000ms);
    ASSERT_TRUE(done.wait(10'000));
    EXPECT_EQ(movieService->calls.size(), calls + 1);
    rows = model->rows()->rows();
    ASSERT_EQ(rows.size(), 2);
    ASSERT_EQ(rows[0].vods.size(), 2);
    EXPECT_EQ(std::get<Movie>(rows[0].vods[0]).identifier, xc(QStringLiteral("XC_a"), 1)); // the first of the name
    EXPECT_EQ(names(rows[0]), (QStringList{QStringLiteral("Twin Film"), QStringLiteral("Twin Peaks")}));
    EXPECT_EQ(names(rows[1]), QStringList{QStringLiteral("Twin Channel")}); // the mode leaves channels alone
}

TEST_F(SearchTest, OneSearchAtATimeAndAnAnswerForAnOlderQueryIsDropped) {
    store({movie(1, QStringLiteral("Alpha")), movie(2, QStringLiteral("Beta"))}, {}, {});
    make();
    QSignalSpy done(model.get(), &SearchViewModel::resultsChanged);
    clock.advance(1000ms);
    ASSERT_TRUE(done.wait(10'000));
    done.clear();

    // "alpha" is searched and held; "beta" is typed meanwhile and waits for it.
    QPromise<void> open;
    open.start();
    movieService->gate = std::make_shared<QFuture<void>>(open.future());
    model->setQuery(QStringLiteral("alpha"));
    clock.advance(1000ms);
    ASSERT_EQ(movieService->calls.last().text, QStringLiteral("alpha"));
    model->setQuery(QStringLiteral("beta"));
    clock.advance(1000ms); // past the debounce of "beta"
    QCoreApplication::processEvents();
    EXPECT_EQ(movieService->calls.last().text, QStringLiteral("alpha")); // still the one search
    movieService->gate.reset();
    open.finish();
    ASSERT_TRUE(done.wait(10'000));
    // The answer for "alpha" was not shown; "beta" followed.
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(movieService->calls.last().text, QStringLiteral("beta"));
    ASSERT_EQ(model->rows()->count(), 1);
    EXPECT_EQ(names(model->rows()->rows()[0]), QStringList{QStringLiteral("Beta")});
}

// Each search changes the rows in place: a kind found again keeps its row and its tiles, which
// take the new results; a kind no longer found goes, a kind found anew comes in its place.
TEST_F(SearchTest, ANewSearchChangesTheRowsInPlace) {
    store({movie(1, QStringLiteral("Arzt")), movie(2, QStringLiteral("Arzt 2"))}, {series(3, QStringLiteral("Arztpraxis"))},
          {channel(4, QStringLiteral("Arte"))});
    make();
    SearchRowsModel& rows = *model->rows();
    search(QStringLiteral("ar"));
    ASSERT_EQ(rows.count(), 3);
    auto itemsOf = [&](int row) { return rows.data(rows.index(row), SearchRowsModel::ItemsRole).value<RowItemsModel*>(); };
    RowItemsModel* movies = itemsOf(0);
    ASSERT_EQ(movies->count(), 2);

    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy tileResets(movies, &QAbstractItemModel::modelReset);
    search(QStringLiteral("arzt"));
    ASSERT_EQ(rows.count(), 2) << "the channel row stayed";
    EXPECT_EQ(itemsOf(0), movies) << "the movies row was built anew";
    EXPECT_EQ(movies->count(), 2);
    EXPECT_EQ(removed.count(), 1);

    search(QStringLiteral("arzt 2"));
    ASSERT_EQ(rows.count(), 1);
    EXPECT_EQ(itemsOf(0), movies);
    EXPECT_EQ(movies->count(), 1);
    EXPECT_EQ(movies->data(movies->index(0), RowItemsModel::TitleRole).toString(), QStringLiteral("Arzt 2"));

    search(QStringLiteral("ar"));
    ASSERT_EQ(rows.count(), 3);
    EXPECT_EQ(itemsOf(0), movies);
    EXPECT_EQ(rows.data(rows.index(2), SearchRowsModel::KindRole).toString(), QStringLiteral("channels"));
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(tileResets.count(), 0);
}

} // namespace
} // namespace vireo::test
