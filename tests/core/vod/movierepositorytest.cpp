// The movie repository over a real store file: mapping, lists, user data and paging.
#include "tests/core/vod/vodfixture.h"

#include <QElapsedTimer>

namespace vireo::test {
namespace {
using std::chrono::milliseconds;

// Adds nothing of its own: the class gives these tests their suite name, and the repository and
// the direct store access come from the fixture.
class MovieRepositoryTest : public VodStoreTest {};

TEST_F(MovieRepositoryTest, titleComesFromDetailsElseTheCleanedName) {
    ASSERT_EQ(await(movies.saveAll({movie(1, QStringLiteral("Night Train (2021) [MULTI]"))})), 1);
    Movie m = await(movies.findById(xc(QStringLiteral("XC_a"), 1)));
    EXPECT_EQ(m.name.raw, QStringLiteral("Night Train (2021) [MULTI]"));
    EXPECT_EQ(m.name.title, QStringLiteral("Night Train"));
    EXPECT_FALSE(m.hasDetails);
    // movie() puts the item in category 1 of its own playlist, so the expected list follows from
    // the helper's default.
    EXPECT_EQ(m.categories, QList<ContentId>{xc(QStringLiteral("XC_a"), 1)});
    // The record is found by "playlist#id", here XC_a#1. Its search name is built from the cleaned
    // title, so both the year and the bracketed tag are gone from it.
    EXPECT_EQ(realm().find<RealmMovie>(QStringLiteral("XC_a#1"))->fts_name, QStringLiteral("night train"));

    // Only a details record is added and the movie record stays as saved. The new title below
    // therefore shows that the title is chosen when the movie is read, not when it is saved.
    realm().write([](Realm& r) {
        RealmMovieDetails d{QStringLiteral("XC_a#1")};
        d.tmdb_name = QStringLiteral("Night Train: Last Stop");
        r.add(d);
    });
    m = await(movies.findById(xc(QStringLiteral("XC_a"), 1)));
    EXPECT_EQ(m.name.title, QStringLiteral("Night Train: Last Stop"));
    EXPECT_TRUE(m.hasDetails);
}

TEST_F(MovieRepositoryTest, coverOfDetailsWinsUnlessEmpty) {
    Movie a = movie(1, QStringLiteral("A")), b = movie(2, QStringLiteral("B"));
    a.visual.cover = b.visual.cover = QStringLiteral("http://img/movie.jpg");
    await(movies.saveAll({a, b}));
    realm().write([](Realm& r) {
        // The two detail records share their keys with the two movies, which is what ties them
        // together on reading.
        RealmMovieDetails empty{QStringLiteral("XC_a#1")}, blank{QStringLiteral("XC_a#2")};
        empty.cover = QString();
        blank.cover = QStringLiteral(" ");
        r.add(empty);
        r.add(blank);
    });
    // A null cover in the details counts as empty, so the movie's own cover shows through.
    EXPECT_EQ(await(movies.findById(a.identifier)).visual.cover, QStringLiteral("http://img/movie.jpg"));
    // A single blank is not empty: the text is not trimmed before the choice, and the details win
    // with it.
    EXPECT_EQ(await(movies.findById(b.identifier)).visual.cover, QStringLiteral(" "));
}

TEST_F(MovieRepositoryTest, saveAllReplacesTheRecordAndKeepsUserDataAndDetails) {
    const Movie m = movie(1, QStringLiteral("Old name"));
    await(movies.saveAll({m}));
    await(movies.update(m.identifier, UserDataChange(FavoriteChange{{true, 5}})));
    // The playback holds its date first, then the duration and then the position, so the 40 ms
    // checked below is the last value. A movie needs no episode, hence the nullopt.
    await(movies.update(m.identifier, UserDataChange(PlaybackChange{std::nullopt, {7, milliseconds(100), milliseconds(40)}})));
    Movie withDetails = m;
    withDetails.description.longText = QStringLiteral("Plot");
    await(movies.update(m.identifier, VodUpdate(ProviderVodUpdate{withDetails})));

    // The renamed movie carries no plot, favourite or playback. Whatever of these is still read
    // after the save must come from the separate user data and details records.
    Movie renamed = movie(1, QStringLiteral("New name"));
    EXPECT_EQ(await(movies.saveAll({renamed, renamed, movie(2, QStringLiteral("Other"))})), 3); // duplicates count
    const Movie read = await(movies.findById(m.identifier));
    EXPECT_EQ(read.name.raw, QStringLiteral("New name"));
    // The search name has to be rebuilt with each replacement, or a search would go on finding the
    // movie by its old name.
    EXPECT_EQ(realm().find<RealmMovie>(QStringLiteral("XC_a#1"))->fts_name, QStringLiteral("new name"));
    ASSERT_TRUE(read.favoriteData);
    EXPECT_TRUE(read.favoriteData->isFavorite);
    ASSERT_TRUE(read.playback);
    EXPECT_EQ(read.playback->position, milliseconds(40));
    EXPECT_EQ(read.description.longText, QStringLiteral("Plot"));
}

TEST_F(MovieRepositoryTest, userDataWrites) {
    const Movie m = movie(1, QStringLiteral("A"));
    await(movies.saveAll({m}));
    // A history removal without user data writes nothing and answers the movie.
    EXPECT_EQ(await(movies.update(m.identifier, UserDataChange(HistoryRemoval{}))).identifier, m.identifier);
    EXPECT_FALSE(realm().find<RealmMovieUserData>(QStringLiteral("XC_a#1")));

    await(movies.update(m.identifier, UserDataChange(FavoriteChange{{true, 11}})));
    auto stored = realm().find<RealmMovieUserData>(QStringLiteral("XC_a#1"));
    ASSERT_TRUE(stored);
    // The stored record takes the number before the flag, while FavoriteChange above takes the
    // flag first: {true, 11} becomes {11, true}.
    EXPECT_EQ(stored->favorite_data, (RealmFavorite{11, true}));
    // A change fills only its own part of the user data; the parts never written stay unset
    // instead of getting default values.
    EXPECT_FALSE(stored->visibility);
    EXPECT_FALSE(stored->playback);

    await(movies.update(m.identifier, UserDataChange(VisibilityChange{{false, 12}})));
    await(movies.update(m.identifier, UserDataChange(PlaybackChange{std::nullopt, {13, milliseconds(9000), milliseconds(3000)}})));
    EXPECT_EQ(await(movies.history()).size(), 1);
    // Now there is a playback to remove. The answer is the movie as it reads after the write, so
    // the favourite and the hidden state set earlier must still be in it.
    const Movie removed = await(movies.update(m.identifier, UserDataChange(HistoryRemoval{})));
    EXPECT_FALSE(removed.playback); // deleted playback reads as none
    EXPECT_TRUE(removed.favoriteData && removed.favoriteData->isFavorite);
    EXPECT_TRUE(removed.visibilityData && !removed.visibilityData->isVisible);
    // The removal marks the stored playback as deleted and keeps it. Code that reads the record
    // directly has to check this mark, as the mapped movie and the history leave such a playback
    // out.
    EXPECT_TRUE(realm().find<RealmMovieUserData>(QStringLiteral("XC_a#1"))->playback->is_deleted);
    EXPECT_TRUE(await(movies.history()).isEmpty());

    // Movie 99 was never saved; the error names the full key, so a failed lookup can be traced to
    // its playlist and id.
    EXPECT_TRUE(awaitError(movies.findById(xc(QStringLiteral("XC_a"), 99))).contains(QStringLiteral("XC_a#99")));
}

TEST_F(MovieRepositoryTest, historyAndFavouritesAcrossPlaylists) {
    await(movies.saveAll({movie(1, QStringLiteral("A")), movie(2, QStringLiteral("B"), 0, QStringLiteral("XC_b")),
                          movie(3, QStringLiteral("C"))}));
    // The dates 100, 300 and 200 differ from the order of saving, so the expected order B, C, A
    // can only come from sorting by date, newest first, over both playlists.
    await(movies.update(xc(QStringLiteral("XC_a"), 1), UserDataChange(PlaybackChange{std::nullopt, {100, {}, {}}})));
    await(movies.update(xc(QStringLiteral("XC_b"), 2), UserDataChange(PlaybackChange{std::nullopt, {300, {}, {}}})));
    await(movies.update(xc(QStringLiteral("XC_a"), 3), UserDataChange(PlaybackChange{std::nullopt, {200, {}, {}}})));
    await(movies.update(xc(QStringLiteral("XC_a"), 3), UserDataChange(FavoriteChange{{true, 1}})));
    // This writes a favourite entry whose flag is false. The list of favourites must go by the
    // flag, not by the presence of an entry, so only the third movie is left in it.
    await(movies.update(xc(QStringLiteral("XC_a"), 1), UserDataChange(FavoriteChange{{false, 1}})));
    QStringList order;
    for (const Movie& m : await(movies.history())) order.append(m.name.raw);
    EXPECT_EQ(order, (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")}));
    const QList<Movie> favourites = await(movies.favorites());
    ASSERT_EQ(favourites.size(), 1);
    EXPECT_EQ(favourites[0].name.raw, QStringLiteral("C"));
}

TEST_F(MovieRepositoryTest, recentlyAddedLeavesOutHiddenCategories) {
    QList<Movie> list;
    // The index serves as the modification date too, so M14 is the newest. Odd numbers go to XC_a
    // and even ones to XC_b.
    for (int i = 1; i <= 14; ++i) list.append(movie(i, QStringLiteral("M%1").arg(i), i, i % 2 ? QStringLiteral("XC_a") : QStringLiteral("XC_b")));
    list[13].categories.append(xc(QStringLiteral("XC_b"), 77)); // newest, also in a hidden category
    await(movies.saveAll(list));
    hideCategory(xc(QStringLiteral("XC_b"), 77));
    const QList<Movie> recent = await(movies.recentlyAdded());
    // M14 is also in category 1 of XC_b, which is visible, yet one hidden category is enough to
    // leave it out. Of the 13 movies left the ten newest are M13 down to M4.
    ASSERT_EQ(recent.size(), 10);
    EXPECT_EQ(recent.first().name.raw, QStringLiteral("M13"));
    EXPECT_EQ(recent.last().name.raw, QStringLiteral("M4"));
}

TEST_F(MovieRepositoryTest, searchFoldsLettersOfEveryLanguage) {
    await(movies.saveAll({movie(1, QStringLiteral("İSTANBUL Geceleri")), movie(2, QStringLiteral("Die STRASSE")),
                          movie(3, QStringLiteral("Straßenfeger")), movie(4, QStringLiteral("istanbul hidden")),
                          movie(5, QStringLiteral("Fünf Freunde")), movie(6, QStringLiteral("100% Wolf"))}));
    // Movie 4 would match "istanbul" and "e" below; hiding it shows that the search skips hidden
    // movies.
    await(movies.update(xc(QStringLiteral("XC_a"), 4), UserDataChange(VisibilityChange{{false, 1}})));
    auto names = [&](qint64 limit, const QString& text) {
        QStringList out;
        for (const Movie& m : await(movies.search(limit, text))) out.append(m.name.raw);
        return out;
    };
    // Lower-casing "İ" gives an "i" followed by a combining dot, so a plain comparison with
    // "istanbul" would miss this name. The match needs the dot folded away.
    EXPECT_EQ(names(5, QStringLiteral("istanbul")), QStringList{QStringLiteral("İSTANBUL Geceleri")});
    // "ß" and "SS" fold to the same letters, so the query finds both spellings.
    EXPECT_EQ(names(5, QStringLiteral("straße")), (QStringList{QStringLiteral("Die STRASSE"), QStringLiteral("Straßenfeger")}));
    EXPECT_EQ(names(5, QStringLiteral("FÜNF")), QStringList{QStringLiteral("Fünf Freunde")});
    EXPECT_EQ(names(5, QStringLiteral("%")), QStringList{QStringLiteral("100% Wolf")}); // no pattern
    // Four visible names contain an "e"; "100% Wolf" has none and the hidden movie does not count.
    // The next line cuts the same matches down to the limit.
    EXPECT_EQ(names(5, QStringLiteral("e")).size(), 4);
    EXPECT_EQ(names(2, QStringLiteral("e")).size(), 2);
}

TEST_F(MovieRepositoryTest, categoryOfFiveThousandOpensAtOnceAndKeepsItsSnapshot) {
    QList<Movie> list;
    for (int i = 1; i <= 5000; ++i) list.append(movie(i, QStringLiteral("Movie %1 (2019)").arg(i), i));
    list.append(movie(6000, QStringLiteral("Elsewhere"), 9999));
    // This movie has a later date than the other 5000 but sits in category 9 alone. If the
    // category filter failed, it would come first and the length would be 5001.
    list.last().categories = {xc(QStringLiteral("XC_a"), 9)};
    await(movies.saveAll(list));
    await(movies.update(xc(QStringLiteral("XC_a"), 4999), UserDataChange(FavoriteChange{{true, 3}})));

    QElapsedTimer timer;
    // The clock starts after the saves, so it covers the opening of the category and not the
    // writing of 5001 movies.
    timer.start();
    const PagedResultPtr<Movie> page = await(movies.byCategory(xc(QStringLiteral("XC_a"), 1)));
    const qint64 openMs = timer.elapsed();
    ASSERT_EQ(page->length(), 5000);
    EXPECT_LT(openMs, 2000) << "opening took " << openMs << " ms";
    EXPECT_EQ(page->at(0).name.raw, QStringLiteral("Movie 5000 (2019)"));
    EXPECT_EQ(page->at(0).name.title, QStringLiteral("Movie 5000"));
    // The newest comes first, so movie 4999 is at index 1. Its favourite shows that the page joins
    // the user data to the movies.
    EXPECT_TRUE(page->at(1).favoriteData && page->at(1).favoriteData->isFavorite);
    EXPECT_EQ(page->at(4999).name.raw, QStringLiteral("Movie 1 (2019)"));

    // The new date of 10,000 moves movie 1 from the last place to the first, but only for a page
    // opened after this save.
    await(movies.saveAll({movie(1, QStringLiteral("Renamed"), 10'000)}));
    EXPECT_EQ(page->at(4999).name.raw, QStringLiteral("Movie 1 (2019)")); // the store as it was at the call
    EXPECT_EQ(await(movies.byCategory(xc(QStringLiteral("XC_a"), 1)))->at(0).name.raw, QStringLiteral("Renamed"));
}

} // namespace
} // namespace vireo::test
