/*
 * Checks that deleting a playlist takes its own rows and no neighbour's, and that watchers hear of
 * it. The fixture writes one row per class under a playlist's key and counts them back by key
 * range, so 12 means untouched and 0 means gone. The tests save and delete through the service but
 * read the store directly. Each service() call builds another service object, so what the calls
 * share is the store and the recorded cloud calls.
 */
#include "tests/core/playlists/playlistfixture.h"

using namespace vireo;
using namespace vireo::test;

namespace {

class PlaylistDelete : public PlaylistTest {
protected:
    // One row in each class stored under the playlist's keys.
    void fill(const QString& p) {
        // For XC_1 this gives XC_1#7, the key that ties a row to its playlist. The # ends the
        // playlist id, which is what tells XC_1#7 from XC_12#7.
        const QString k = p + QStringLiteral("#7");
        realm().write([&](Realm& r) {
            RealmCategory category;
            category.internal_id = k;
            r.add(category);
            RealmCategoryUserData categoryData;
            categoryData.internal_category_id = k;
            r.add(categoryData);
            RealmChannel channel;
            channel.internal_id = k;
            r.add(channel);
            RealmChannelUserData channelData;
            channelData.internal_channel_id = k;
            r.add(channelData);
            RealmMovie movie;
            movie.internal_id = k;
            r.add(movie);
            RealmMovieDetails movieDetails;
            movieDetails.internal_movie_id = k;
            r.add(movieDetails);
            RealmMovieUserData movieData;
            movieData.internal_movie_id = k;
            r.add(movieData);
            RealmSeries series;
            series.internal_id = k;
            r.add(series);
            RealmSeriesUserData seriesData;
            seriesData.internal_series_id = k;
            r.add(seriesData);
            RealmEpisodeUserData episodeData;
            // The episode has a key of its own, XC_1#70, and points to its series XC_1#7. Both
            // begin with the playlist's id and #, so the row falls in the playlist's range by
            // either column.
            episodeData.internal_episode_id = p + QStringLiteral("#70");
            episodeData.internal_series_id = k;
            r.add(episodeData);
            RealmSeriesDetails seriesDetails;
            seriesDetails.internal_series_id = k;
            r.add(seriesDetails);
            RealmEpisode episode;
            episode.internal_id = p + QStringLiteral("#70");
            episode.internal_series_id = k;
            r.add(episode);
        });
    }
    // Rows of every class whose key begins with prefix.
    qint64 rowsOf(const QString& p) {
        // The classes keep the playlist's key under different column names, so each count passes
        // its own. A class added to the fill needs a count here too, and the 12 in the tests goes
        // up with it.
        auto range = [&p](const char* column) { return Query().keyRangeOfPlaylist(QString::fromLatin1(column), p); };
        return realm().count<RealmCategory>(range("internal_id")) +
               realm().count<RealmCategoryUserData>(range("internal_category_id")) +
               realm().count<RealmChannel>(range("internal_id")) +
               realm().count<RealmChannelUserData>(range("internal_channel_id")) +
               realm().count<RealmMovie>(range("internal_id")) +
               realm().count<RealmMovieDetails>(range("internal_movie_id")) +
               realm().count<RealmMovieUserData>(range("internal_movie_id")) +
               realm().count<RealmSeries>(range("internal_id")) +
               realm().count<RealmSeriesUserData>(range("internal_series_id")) +
               realm().count<RealmEpisodeUserData>(range("internal_series_id")) +
               realm().count<RealmSeriesDetails>(range("internal_series_id")) +
               realm().count<RealmEpisode>(range("internal_id"));
    }
};

} // namespace

TEST_F(PlaylistDelete, RemovesExactlyItsOwnRows) {
    // The ids share the beginning XC_1, one going on with a digit and one with a letter, so a
    // delete that matched by bare prefix would take all three.
    for (const char* id : {"XC_1", "XC_12", "XC_1x"}) {
        PlaylistInfo p = xtreamPlaylist(QString::fromLatin1(id));
        ASSERT_TRUE(await(service()->save(p.id, CreatePlaylist{p})).isSuccess());
        fill(p.id);
    }
    // XC_12 uses the guide source made for XC_1; a group holds a channel of XC_1.
    const QString sourceOfOne = *realm().find<RealmPlaylist>(QStringLiteral("XC_1"))->epg_source;
    // The found row is a copy: it is changed and added back under the same id. The source first
    // made for XC_12 stays in the store with no playlist linked to it.
    realm().write([&](Realm& r) {
        RealmPlaylist twelve = *r.find<RealmPlaylist>(QStringLiteral("XC_12"));
        twelve.epg_source = sourceOfOne;
        r.add(twelve);
        RealmGroup group;
        group.id = QStringLiteral("g1");
        group.name = QStringLiteral("Mine");
        RealmChannelInGroup member;
        member.id = QStringLiteral("g1#XC_1#7");
        member.internal_channel_id = QStringLiteral("XC_1#7");
        group.channels = {member};
        r.add(group);
    });
    // Shows that the range itself is exact before the delete relies on it. A bare prefix match on
    // XC_1 would count 36, the rows of all three playlists.
    ASSERT_EQ(rowsOf(QStringLiteral("XC_1")), 12);

    // The second argument asks for the cloud copy to be deleted as well, which the recorded calls
    // confirm further down.
    const Result<Unit> removed = await(service()->remove(QStringLiteral("XC_1"), true));
    ASSERT_TRUE(removed.isSuccess()) << removed.error().message().toStdString();

    EXPECT_EQ(rowsOf(QStringLiteral("XC_1")), 0);
    EXPECT_EQ(rowsOf(QStringLiteral("XC_12")), 12);
    EXPECT_EQ(rowsOf(QStringLiteral("XC_1x")), 12);
    EXPECT_FALSE(realm().find<RealmPlaylist>(QStringLiteral("XC_1")).has_value());
    EXPECT_FALSE(realm().find<RealmEpgSource>(sourceOfOne).has_value());
    // Three saves made three sources and one went with XC_1. Left are the one of XC_1x and the
    // unlinked one first made for XC_12.
    EXPECT_EQ(realm().all<RealmEpgSource>().size(), 2);
    // The group outlives the playlist its channel came from. Only the number of groups is checked
    // here, not the members.
    EXPECT_EQ(realm().all<RealmGroup>().size(), 1);

    const auto twelve = await(service()->findById(QStringLiteral("XC_12")));
    ASSERT_TRUE(twelve.isSuccess());
    EXPECT_TRUE(twelve.value().epgSources.isEmpty()); // its source went with XC_1
    EXPECT_EQ(sync->calls, QStringList{QStringLiteral("delete XC_1")});

    ASSERT_TRUE(await(service()->remove(QStringLiteral("XC_12"), false)).isSuccess());
    EXPECT_EQ(sync->calls, QStringList{QStringLiteral("delete XC_1")}); // not asked again
}

TEST_F(PlaylistDelete, WatchersSeeADeleteMadeInAWorker) {
    for (const char* id : {"XC_1", "XC_2"}) {
        PlaylistInfo p = xtreamPlaylist(QString::fromLatin1(id));
        ASSERT_TRUE(await(service()->save(p.id, CreatePlaylist{p})).isSuccess());
    }
    QObject context;
    QList<int> sizes;
    QList<QString> seenOne;
    auto all = service()->watchAll();
    Subscription a = all->subscribe(&context, [&sizes](const QList<PlaylistInfo>& list) { sizes.append(int(list.size())); });
    auto one = service()->watchById(QStringLiteral("XC_1"));
    Subscription b = one->subscribe(&context, [&seenOne](const PlaylistInfo& p) { seenOne.append(p.name); });
    // Both first values must be in before the delete. Otherwise the first list could already be
    // the shorter one, and the sizes would start with 1 instead of 2.
    ASSERT_TRUE(waitUntil([&] { return sizes == QList<int>{2} && seenOne.size() == 1; }));

    // Made through another service object than the ones the watchers came from, so the news has to
    // arrive by way of the shared store.
    ASSERT_TRUE(await(service()->remove(QStringLiteral("XC_1"), false)).isSuccess());
    ASSERT_TRUE(waitUntil([&] { return sizes == (QList<int>{2, 1}); }));
    EXPECT_EQ(seenOne.size(), 1); // the deleted playlist is not emitted

    // A guide source change alone emits nothing; the playlist stored again emits again.
    RealmEpgSource other;
    other.id = QStringLiteral("solo");
    realm().write([&](Realm& r) { r.add(other); });
    PlaylistInfo again = xtreamPlaylist(QStringLiteral("XC_1"));
    ASSERT_TRUE(await(service()->save(again.id, CreatePlaylist{again})).isSuccess());
    ASSERT_TRUE(waitUntil([&] { return seenOne.size() == 2; }));
    // An emission for the guide source alone could show up here as a second 1 before the last 2.
    EXPECT_EQ(sizes, (QList<int>{2, 1, 2}));

    // The callbacks hold references to the local lists, so both subscriptions are ended while
    // those lists still exist.
    a.cancel();
    b.cancel();
}
