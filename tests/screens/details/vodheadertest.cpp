// The featured carousel's header of one item against the fake movie database: no pictures before
// the movie database's, the stored item as it is once it has them, the given item when the movie
// database cannot answer.
#include "screens/details/vodheaderviewmodel.h"
#include "tests/screens/details/detailsfixture.h"

namespace vireo::test {
namespace {

class VodHeaderTest : public DetailsTest {
protected:
    VodHeaderViewModel& header(const VodItem& item) {
        VodHeaderViewModel::Deps s;
        s.movies = movieService;
        s.series = seriesService;
        s.openDetails = [this](const VodItem& shown) { opened.append(shown); };
        m_header = std::make_unique<VodHeaderViewModel>(s, item);
        return *m_header;
    }
    std::unique_ptr<VodHeaderViewModel> m_header;
};

TEST_F(VodHeaderTest, ShowsNoProviderPictureBeforeTheMovieDatabasesThenItsDetails) {
    Movie stored = movie(100001, QStringLiteral("Movie 1 (1990)"), 0, QStringLiteral("XC_1"));
    stored.tmdbId = 500;
    stored.visual.cover = QStringLiteral("http://provider.test/low.jpg");
    await(movies.saveAll({stored}));
    tmdb.setDetails(Kind::movie, 500, Json{{"id", 500}, {"title", "The First Movie"}, {"tagline", "It begins"}, {"overview", "All about it."}});
    tmdb.setPart(Kind::movie, 500, QStringLiteral("images"),
                 Json{{"backdrops", Json::array({Json{{"file_path", "/back.jpg"}, {"iso_639_1", nullptr}, {"vote_average", 5.0}}})},
                      {"logos", Json::array({Json{{"file_path", "/logo.png"}, {"iso_639_1", "en"}, {"vote_average", 5.0}}})},
                      {"posters", Json::array()}});

    VodHeaderViewModel& h = header(stored);
    QList<QString> backdrops;
    QObject::connect(&h, &VodHeaderViewModel::shownChanged, [&] { backdrops.append(h.backdrop()); });
    EXPECT_EQ(h.backdrop(), QString());
    EXPECT_EQ(h.title(), QStringLiteral("Movie 1 (1990)"));
    EXPECT_TRUE(tmdb.requests().isEmpty()) << "nothing is asked before the first frame";

    h.start();
    h.start(); // once only
    ASSERT_TRUE(waitUntil([&] { return h.finished(); }, 20s));
    // The stored item without the movie database's details shows without its cover first.
    ASSERT_EQ(backdrops.size(), 2);
    EXPECT_EQ(backdrops[0], QString());
    EXPECT_EQ(h.backdrop(), QStringLiteral("https://images.test/t/p/original/back.jpg"));
    EXPECT_TRUE(h.logo().endsWith(QStringLiteral("/logo.png"))) << h.logo().toStdString();
    EXPECT_EQ(h.title(), QStringLiteral("The First Movie"));
    EXPECT_EQ(h.text(), QStringLiteral("It begins")); // tagline first

    // Stored with the details now: shown as stored, the movie database not asked again.
    tmdb.clearRequests();
    VodHeaderViewModel& again = header(stored);
    again.start();
    ASSERT_TRUE(waitUntil([&] { return again.finished(); }, 20s));
    EXPECT_EQ(again.backdrop(), QStringLiteral("https://images.test/t/p/original/back.jpg"));
    EXPECT_TRUE(tmdb.requests().isEmpty());

    again.open();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(vodOf(opened[0]).identifier, stored.identifier);
}

TEST_F(VodHeaderTest, WithoutTheMovieDatabaseTheGivenItemShows) {
    // Neither stored nor known to the movie database: the given item with its own cover.
    Series given = series(9, QStringLiteral("Unknown Show"), 0, QStringLiteral("XC_1"));
    given.visual.cover = QStringLiteral("http://provider.test/show.jpg");
    given.description.longText = QStringLiteral("Only the provider's words.");
    VodHeaderViewModel& h = header(given);
    h.start();
    ASSERT_TRUE(waitUntil([&] { return h.finished(); }, 20s));
    EXPECT_EQ(h.backdrop(), QStringLiteral("http://provider.test/show.jpg"));
    EXPECT_EQ(h.text(), QStringLiteral("Only the provider's words."));
    EXPECT_EQ(h.title(), QStringLiteral("Unknown Show"));
}

} // namespace
} // namespace vireo::test
