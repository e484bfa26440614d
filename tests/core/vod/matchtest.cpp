// Matching movie-database titles to stored items, the similar-title query and the details writes.
#include "tests/core/vod/vodfixture.h"

namespace vireo::test {
namespace {
using std::chrono::milliseconds;

// An empty cover leaves the field unset, so a test can tell an item without a cover from one with
// it. The fixed vote of 7.5 is what the rating checks expect to find on a match.
TmdbItem item(qint64 id, const QString& title, const QString& original, const QString& cover = {}) {
    TmdbItem t;
    t.id = id;
    t.title = title;
    t.originalTitle = original;
    if (!cover.isEmpty()) t.visual.cover = cover;
    t.visual.backdrop = QStringLiteral("back-%1").arg(id);
    t.voteAverage = 7.5;
    return t;
}

class MatchTest : public VodStoreTest {};

// Five items are looked up: two are found by id, two by title and one not at all. They are given
// in an order unlike that of the stored rows, so the result shows that the caller's order is kept.
TEST_F(MatchTest, matchesByIdThenDetailsIdThenTitleInTheOrderGiven) {
    Movie byId = movie(1, QStringLiteral("Provider One"));
    byId.tmdbId = 603;
    // Shares both the movie-database id and the title with the first movie but lives in another
    // playlist; the result contains just one of the two.
    Movie sameIdOtherPlaylist = movie(1, QStringLiteral("Provider One"), 0, QStringLiteral("XC_b"));
    sameIdOtherPlaylist.tmdbId = 603;
    // This row has no movie-database id of its own. The details row written below supplies 42,
    // which is the only link to its item, as the titles differ.
    Movie byDetails = movie(2, QStringLiteral("Provider Two"));
    // The year and the language tag are stripped before titles are compared, and the log shows the
    // comma as a full stop: "le voyage. part 1".
    Movie byOriginal = movie(3, QStringLiteral("Le Voyage, Part 1 (2019) [FR]"));
    Movie twinA = movie(4, QStringLiteral("Twin")), twinB = movie(5, QStringLiteral("Twin"), 0, QStringLiteral("XC_b"));
    await(movies.saveAll({byId, sameIdOtherPlaylist, byDetails, byOriginal, twinA, twinB}));
    realm().write([](Realm& r) {
        RealmMovieDetails d{QStringLiteral("XC_a#2")};
        d.tmdb_id = 42;
        d.cover = QStringLiteral("stored-cover");
        r.add(d);
    });

    LogCapture log;
    const QList<Movie> found = await(movies.matchExternal({
        item(7, QStringLiteral("Twin"), QStringLiteral("Twin"), QStringLiteral("c7")),
        item(603, QStringLiteral("Provider One"), QStringLiteral("Provider One"), QStringLiteral("c603")),
        item(9, QStringLiteral("Die Reise"), QStringLiteral("Le Voyage, Part 1")),
        item(42, QStringLiteral("Two"), QStringLiteral("Two"), QStringLiteral("c42")),
        item(8, QStringLiteral("Nowhere"), QStringLiteral("Nowhere Original")),
    }));
    QStringList keys;
    for (const Movie& m : found) keys.append(m.identifier.key());
    // Items 7, 603, 9 and 42 give movies 4, 1, 3 and 2; item 8 matches nothing and leaves no gap
    // in the list.
    EXPECT_EQ(keys, (QStringList{QStringLiteral("XC_a#4"), QStringLiteral("XC_a#1"), QStringLiteral("XC_a#3"), QStringLiteral("XC_a#2")}));
    EXPECT_EQ(found[1].name.title, QStringLiteral("Provider One"));
    EXPECT_EQ(found[1].visual.cover, QStringLiteral("c603"));
    // The match was made on the original title, yet the movie shows the item's main title.
    EXPECT_EQ(found[2].name.title, QStringLiteral("Die Reise"));
    EXPECT_EQ(found[3].visual.cover, QStringLiteral("stored-cover")); // stored details' cover wins for movies
    EXPECT_EQ(found[3].ratingOnTen, 7.5);
    EXPECT_EQ(found[3].tmdbId, 42);

    // Only items 7, 9 and 8 reach the title search, since 603 and 42 were already found by id. A
    // title equal to its original is listed once, so "twin" appears a single time.
    EXPECT_TRUE(log.contains(QStringLiteral("Full text on \ntwin\ndie reise\nle voyage. part 1\nnowhere\nnowhere original")));
    EXPECT_TRUE(log.contains(QStringLiteral("✅ Found twin matches [twin, twin]\n")));
    // Two stored movies are called Twin but only one item is: one of them matches, and the other
    // is logged as left over.
    EXPECT_TRUE(log.contains(QStringLiteral("❌ Found twin but is not matching any")));
    EXPECT_TRUE(log.contains(QStringLiteral("✅ Found le voyage. part 1 matches [die reise, le voyage. part 1]")));
    EXPECT_TRUE(log.contains(QStringLiteral("Items not founds: \n [nowhere, nowhere original]\n")));
    // Nothing of the match is stored.
    EXPECT_FALSE(realm().find<RealmMovieDetails>(QStringLiteral("XC_a#1")));
}

// The precedence is the reverse of that for movies: the cover of the item replaces the one in the
// stored details. The details row holds no movie-database id, so the link here is the title.
TEST_F(MatchTest, seriesShowTheItemsCover) {
    Series s = series(1, QStringLiteral("Show"));
    await(seriesRepo.saveAll({s}));
    realm().write([](Realm& r) {
        RealmSeriesDetails d{QStringLiteral("XC_a#1")};
        d.cover = QStringLiteral("stored-cover");
        r.add(d);
    });
    const QList<Series> found = await(seriesRepo.matchExternal({item(5, QStringLiteral("Show"), QStringLiteral("Show"), QStringLiteral("c5"))}));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].visual.cover, QStringLiteral("c5"));
    EXPECT_EQ(found[0].tmdbId, 5);
}

// One movie qualifies by its id despite another title, and one by its title despite having no id.
// The movie itself, the hidden one, the one in a hidden category and the one whose title merely
// begins the same are left out.
TEST_F(MatchTest, similarItemsByIdOrByTitleInAnyCase) {
    Movie self = movie(1, QStringLiteral("The Matrix (1999)"));
    self.tmdbId = 603;
    Movie sameId = movie(2, QStringLiteral("Matrix DE"), 0, QStringLiteral("XC_b"));
    sameId.tmdbId = 603;
    Movie sameTitle = movie(3, QStringLiteral("THE MATRIX [EN]"), 0, QStringLiteral("XC_c"));
    Movie hidden = movie(4, QStringLiteral("The Matrix"));
    Movie inHiddenCategory = movie(5, QStringLiteral("The Matrix"));
    // Category 66 is hidden further down, so this movie drops out through its category while its
    // own mark stays untouched.
    inHiddenCategory.categories = {xc(QStringLiteral("XC_a"), 66)};
    Movie other = movie(6, QStringLiteral("The Matrix Reloaded"));
    await(movies.saveAll({self, sameId, sameTitle, hidden, inHiddenCategory, other}));
    // The hidden mark is user data and is set by an update of its own once the movie is stored.
    await(movies.update(hidden.identifier, UserDataChange(VisibilityChange{{false, 1}})));
    hideCategory(xc(QStringLiteral("XC_a"), 66));

    LogCapture log;
    QStringList keys;
    for (const Movie& m : await(movies.findSimilar(self.identifier))) keys.append(m.identifier.key());
    EXPECT_EQ(keys, (QStringList{QStringLiteral("XC_b#2"), QStringLiteral("XC_c#3")}));
    EXPECT_TRUE(log.contains(QStringLiteral("Search movies like the matrix")));
    EXPECT_TRUE(log.contains(QStringLiteral("Found candidate the matrix")));

    // Without a movie-database id only the title counts; a wildcard in the title is plain text.
    await(movies.saveAll({movie(7, QStringLiteral("100% Love")), movie(8, QStringLiteral("100X Love")),
                          movie(9, QStringLiteral("100% LOVE"), 0, QStringLiteral("XC_b"))}));
    // The list still holds the keys of the first search.
    keys.clear();
    for (const Movie& m : await(movies.findSimilar(xc(QStringLiteral("XC_a"), 7)))) keys.append(m.identifier.key());
    // Used as a pattern, "100% love" would also match "100x love", which is movie 8; only the same
    // title in other letter case is expected.
    EXPECT_EQ(keys, QStringList{QStringLiteral("XC_b#9")});
    // An unknown identifier makes the future fail, which callers must tell apart from an empty
    // list of similar movies.
    EXPECT_FALSE(awaitError(movies.findSimilar(xc(QStringLiteral("XC_a"), 99))).isEmpty());
}

// Three writes go to the same details in turn: the provider fills them, the movie database merges
// into them, and a bare provider update replaces them. Each step's checks depend on what the
// previous one left behind.
TEST_F(MatchTest, tmdbDetailsMergeFieldByFieldWhileTheProviderOverwrites) {
    const Movie m = movie(1, QStringLiteral("Film"));
    await(movies.saveAll({m}));
    Movie provider = m;
    provider.description = Description{QStringLiteral("Provider tagline"), QStringLiteral("Provider plot")};
    provider.releaseDate = 1000;
    provider.duration = milliseconds(90 * 60'000);
    provider.youtubeTrailer = QStringLiteral("provider-trailer");
    provider.tmdbId = 11;
    await(movies.update(m.identifier, VodUpdate(ProviderVodUpdate{provider})));

    // Built from an empty movie, not from a copy, so fields such as the release date and trailer
    // are unset and show whether the merge keeps what is stored.
    Movie tmdb;
    tmdb.identifier = m.identifier;
    tmdb.name = ContentName{QStringLiteral("Film"), QStringLiteral("The Film")};
    tmdb.description = Description{QString(), QStringLiteral("Database plot")};
    tmdb.visual.logo = QStringLiteral("logo.png");
    // Taken before the update, so a download date at or after it must come from this write.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const Movie merged = await(movies.update(m.identifier, VodUpdate(TmdbDetailsUpdate{tmdb})));
    EXPECT_EQ(merged.name.title, QStringLiteral("The Film"));
    EXPECT_EQ(merged.description.shortText, QStringLiteral("Provider tagline")); // empty text keeps the stored
    EXPECT_EQ(merged.description.longText, QStringLiteral("Database plot"));
    EXPECT_EQ(merged.releaseDate, 1000);
    EXPECT_EQ(merged.duration, milliseconds(90 * 60'000));
    // The merged movie brings no id, so the 11 stored by the provider stays.
    EXPECT_EQ(merged.tmdbId, 11);
    EXPECT_EQ(merged.youtubeTrailer, QStringLiteral("provider-trailer"));
    EXPECT_EQ(merged.visual.logo, QStringLiteral("logo.png"));
    EXPECT_GE(realm().find<RealmMovieDetails>(QStringLiteral("XC_a#1"))->download_date, before);

    // The provider writes its values as they are, none included, and leaves tmdb_name alone.
    Movie bare = m;
    // The same unset fields that the merge above skipped now clear the stored values. Even the
    // logo, which came from the movie database, is gone; the title is the exception.
    const Movie overwritten = await(movies.update(m.identifier, VodUpdate(ProviderVodUpdate{bare})));
    EXPECT_EQ(overwritten.name.title, QStringLiteral("The Film"));
    EXPECT_FALSE(overwritten.description.longText);
    EXPECT_FALSE(overwritten.releaseDate);
    EXPECT_FALSE(overwritten.youtubeTrailer);
    EXPECT_FALSE(overwritten.visual.logo);
}

// Series differ from movies on both points: the provider's update clears the stored title and does
// not replace a trailer that is already there.
TEST_F(MatchTest, providerUpdateOfASeriesClearsTheTitleKeepsTheTrailerAndStoresEpisodes) {
    Series s = series(1, QStringLiteral("Show (2020)"));
    await(seriesRepo.saveAll({s}));
    Series tmdb = s;
    tmdb.name.title = QStringLiteral("The Show");
    tmdb.youtubeTrailer = QStringLiteral("stored-trailer");
    // Puts a title and a trailer in the details first, as the checks below need something to clear
    // and something to keep.
    await(seriesRepo.update(s.identifier, VodUpdate(TmdbDetailsUpdate{tmdb})));

    Series provider = s;
    provider.youtubeTrailer = QStringLiteral("provider-trailer");
    provider.episodes = {episode(s.identifier, 11, 1, 1), episode(s.identifier, 12, 1, 2)};
    // The provider's picture of an episode comes as its backdrop; a still of the movie database
    // as its cover wins.
    provider.episodes[0].visual.backdrop = QStringLiteral("http://provider.test/e11.jpg");
    // Episode 12 carries both pictures and episode 11 only the provider's, so the first shows
    // which one wins and the second shows the fallback.
    provider.episodes[1].visual = Visual{QStringLiteral("http://provider.test/e12.jpg"), QStringLiteral("https://images.test/e12.jpg"), {}};
    const Series read = await(seriesRepo.update(s.identifier, VodUpdate(ProviderVodUpdate{provider})));
    EXPECT_EQ(read.name.title, QStringLiteral("Show")); // tmdb_name cleared: the cleaned name again
    EXPECT_EQ(read.youtubeTrailer, QStringLiteral("stored-trailer"));
    ASSERT_EQ(read.episodes.size(), 2);
    EXPECT_EQ(read.episodes[1].name.title, QStringLiteral("S1E2"));
    EXPECT_EQ(read.episodes[0].visual.cover, QStringLiteral("http://provider.test/e11.jpg"));
    EXPECT_EQ(read.episodes[1].visual.cover, QStringLiteral("https://images.test/e12.jpg"));
    // The field itself is unset in the store; the title read above is not merely hidden by another
    // value.
    EXPECT_FALSE(realm().find<RealmSeriesDetails>(QStringLiteral("XC_a#1"))->tmdb_name);
}

// The movie is never saved, so the update has no item to return. Its details are stored all the
// same: a failed future does not mean that nothing was written, and a caller must not count on a
// rollback.
TEST_F(MatchTest, aDetailsWriteForAMissingItemStoresThenFails) {
    const Movie ghost = movie(5, QStringLiteral("Ghost"));
    EXPECT_FALSE(awaitError(movies.update(ghost.identifier, VodUpdate(ProviderVodUpdate{ghost}))).isEmpty());
    EXPECT_TRUE(realm().find<RealmMovieDetails>(QStringLiteral("XC_a#5")));
}

} // namespace
} // namespace vireo::test
