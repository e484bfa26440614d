// The series repository: episodes, the series history and the episode user data.
#include "tests/core/vod/vodfixture.h"

namespace vireo::test {
namespace {
using std::chrono::milliseconds;

class SeriesRepositoryTest : public VodStoreTest {
protected:
    // A series with episodes stored through a provider details write.
    Series storeWithEpisodes(qint64 id, const QString& name, QList<std::pair<qint64, qint64>> seasonsAndNums) {
        // The series is saved first, then written again with its episodes as a provider update.
        // The result is the series as read back, so tests use the stored episodes and not the ones
        // built here.
        Series s = series(id, name);
        await(seriesRepo.saveAll({s}));
        // Episode ids start at a hundred times the series id: series 1 gets 101, 102 and so on,
        // series 2 gets 201. Episodes share one id space per playlist, so more than 100 in a
        // series would run into the next one.
        qint64 next = id * 100;
        for (const auto& [season, num] : seasonsAndNums) s.episodes.append(episode(s.identifier, ++next, season, num));
        return await(seriesRepo.update(s.identifier, VodUpdate(ProviderVodUpdate{s})));
    }
    // The duration of 125 seconds is deliberately not a whole number of minutes; the placeholder
    // test depends on the remainder.
    PlaybackChange watched(const Episode& e, qint64 date) {
        return PlaybackChange{e.identifier, Playback{date, milliseconds(125'000), milliseconds(60'000)}};
    }
};

TEST_F(SeriesRepositoryTest, historyListsEachSeriesOnceWithTheEpisodeWatchedLast) {
    const Series a = storeWithEpisodes(1, QStringLiteral("Alpha"), {{1, 1}, {1, 2}});
    const Series b = storeWithEpisodes(2, QStringLiteral("Beta"), {{1, 1}});
    ASSERT_EQ(a.episodes.size(), 2);
    // The write is addressed to the series, and the change names the episode. The playback is kept
    // with the episode's user data, so the series gets no user data record from it.
    await(seriesRepo.update(a.identifier, UserDataChange(watched(a.episodes[0], 100))));
    await(seriesRepo.update(a.identifier, UserDataChange(watched(a.episodes[1], 300))));
    await(seriesRepo.update(b.identifier, UserDataChange(watched(b.episodes[0], 200))));
    EXPECT_FALSE(realm().find<RealmSeriesUserData>(a.identifier.key())); // the series' own data is untouched

    const QList<Series> history = await(seriesRepo.history());
    // Three playbacks give two entries, because the two episodes of Alpha are merged into one.
    // Alpha's latest date, 300, puts it before Beta with 200.
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history[0].name.raw, QStringLiteral("Alpha"));
    ASSERT_EQ(history[0].episodes.size(), 1);
    EXPECT_EQ(history[0].episodes[0].identifier, a.episodes[1].identifier);
    EXPECT_EQ(history[0].episodes[0].playback->date, 300);
    EXPECT_EQ(history[1].name.raw, QStringLiteral("Beta"));
}

TEST_F(SeriesRepositoryTest, historyOfAnEpisodeNoLongerStoredShowsAPlaceholder) {
    const Series a = storeWithEpisodes(1, QStringLiteral("Alpha"), {{1, 1}});
    await(seriesRepo.update(a.identifier, UserDataChange(watched(a.episodes[0], 100))));
    // Only the episode record goes. Its user data stays, and the history has to be built from that
    // alone.
    realm().write([&](Realm& r) { r.remove<RealmEpisode>(a.episodes[0].identifier.key()); });

    const QList<Series> history = await(seriesRepo.history());
    ASSERT_EQ(history.size(), 1);
    ASSERT_EQ(history[0].episodes.size(), 1);
    const Episode& e = history[0].episodes[0];
    EXPECT_EQ(e.identifier, a.episodes[0].identifier);
    // Season and number are not part of the playback, so -1 stands for unknown.
    EXPECT_EQ(e.season, -1);
    EXPECT_EQ(e.num, -1);
    // 125,000 ms holds two full minutes, and the remaining 5 seconds are dropped.
    EXPECT_EQ(e.duration, milliseconds(120'000)); // whole minutes of the playback's duration
    ASSERT_TRUE(e.playback);
    EXPECT_EQ(e.playback->position, milliseconds(60'000));
    EXPECT_FALSE(realm().find<RealmEpisode>(a.episodes[0].identifier.key())); // never stored
}

TEST_F(SeriesRepositoryTest, historyRemovalDeletesThePlaybackOfEveryEpisode) {
    const Series a = storeWithEpisodes(1, QStringLiteral("Alpha"), {{1, 1}, {1, 2}});
    // Only the first of the two episodes has a playback, so the removal must also cope with an
    // episode that has no user data.
    await(seriesRepo.update(a.identifier, UserDataChange(watched(a.episodes[0], 100))));
    await(seriesRepo.update(a.identifier, UserDataChange(FavoriteChange{{true, 5}})));
    const Series after = await(seriesRepo.update(a.identifier, UserDataChange(HistoryRemoval{})));
    EXPECT_TRUE(await(seriesRepo.history()).isEmpty());
    // The favourite belongs to the series itself and must outlive the removal of its episodes'
    // playbacks.
    EXPECT_TRUE(after.favoriteData && after.favoriteData->isFavorite);
    for (const Episode& e : after.episodes) EXPECT_FALSE(e.playback);
}

TEST_F(SeriesRepositoryTest, playbackWithoutEpisodeFailsAndWritesNothing) {
    const Series a = storeWithEpisodes(1, QStringLiteral("Alpha"), {{1, 1}});
    // A movie accepts a playback without an episode, but a series has no place to keep one. The
    // change must fail before anything is written, for the series as well as for its episodes.
    const QString error = awaitError(seriesRepo.update(a.identifier, UserDataChange(PlaybackChange{std::nullopt, {1, {}, {}}})));
    EXPECT_TRUE(error.contains(QStringLiteral("without episode")));
    EXPECT_TRUE(realm().all<RealmEpisodeUserData>().isEmpty());
    EXPECT_TRUE(realm().all<RealmSeriesUserData>().isEmpty());
}

TEST_F(SeriesRepositoryTest, mapsProviderFieldsUnderDetails) {
    Series s = series(1, QStringLiteral("Gamma [DE]"));
    s.visual = Visual{QStringLiteral("back.jpg"), QStringLiteral("cover.jpg"), std::nullopt};
    s.description.longText = QStringLiteral("Provider plot");
    s.releaseDate = 1000;
    // 45 minutes and 59 seconds: rounding would give 46 minutes, so the 45 read back shows that
    // the seconds are cut off.
    s.duration = milliseconds(45 * 60'000 + 59'000);
    s.youtubeTrailer = QStringLiteral("provider-key");
    await(seriesRepo.saveAll({s}));
    Series read = await(seriesRepo.findById(s.identifier));
    EXPECT_EQ(read.name.title, QStringLiteral("Gamma"));
    EXPECT_EQ(read.visual.backdrop, QStringLiteral("back.jpg"));
    // Only the long text was set; with no short text of its own the series shows the long one in
    // its place.
    EXPECT_EQ(read.description.shortText, QStringLiteral("Provider plot"));
    EXPECT_EQ(read.duration, milliseconds(45 * 60'000)); // stored in whole minutes
    EXPECT_EQ(read.youtubeTrailer, QStringLiteral("provider-key"));
    EXPECT_TRUE(read.episodes.isEmpty());
}

} // namespace
} // namespace vireo::test
