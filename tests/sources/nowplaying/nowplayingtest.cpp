/*
 * Checks which programme is found to be on air and how that answer reaches the channel list.
 * Playlists, guide sources and channels live in one store and the programme rows in another; a
 * read combines them into one answer per source and guide key. Most tests call that read directly
 * with a chosen time, while the last lets the background worker fill its cache from the real clock
 * and reads channels through it. Rows hold seconds, but the read takes and returns milliseconds.
 */
#include "core/channels/channelservice.h"
#include "core/paths.h"
#include "core/store/storefiles.h"
#include "sources/nowplaying/watchepgworker.h"
#include "tests/testsupport.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

using namespace vireo;

namespace {

const qint64 kNoon = QDateTime::fromString("2024-03-01T12:00:00Z", Qt::ISODate).toSecsSinceEpoch();

class NowPlayingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Redirected before either store's configuration is requested, so the tests work inside
        // the temporary folder.
        overrideApplicationDirectory(dir.filePath("app"));
        data = Realm::open(dataStoreConfig());
        guide = Realm::open(epgStoreConfig());
        data->write([](Realm& r) {
            RealmPlaylist a;
            a.id = "XC_a";
            a.epg_source = "plus60";
            RealmPlaylist b;
            b.id = "XC_b";
            r.add(a);
            r.add(b);
            // This source shifts its programmes by 60 minutes and the next one by 0. XC_b is
            // deliberately left without a source.
            r.add(RealmEpgSource{"plus60", "guide", "http://x", "XC_a", 5, 24, 60, 0});
            r.add(RealmEpgSource{"zero", "other", "http://y", {}, 5, 24, 0, 0});
        });
    }
    void TearDown() override {
        // Both stores are closed while their folder is still there. It is deleted only afterwards,
        // when dir is destroyed.
        guide->close();
        data->close();
        overrideApplicationDirectory(std::nullopt);
    }
    void addRows(const QList<RealmEpg>& rows) {
        guide->write([&](Realm& r) { storeAllWithUpdate(r, rows); });
    }

    QTemporaryDir dir;
    std::unique_ptr<Realm> data, guide;
};

TEST_F(NowPlayingTest, ReadsTheProgrammeOnAirPerSourceWithItsOffset) {
    const qint64 h = 3600;
    addRows({
        // +60 minutes: at 12:00 UTC the query second is 11:00, so 10:30-11:30 is on air.
        RealmEpg{1, "plus60", "ard", kNoon - 90 * 60, kNoon - 30 * 60, "Running", "", {}},
        RealmEpg{2, "plus60", "zdf", kNoon - 2 * h, kNoon - h, "Ended at the second", "", {}},
        RealmEpg{3, "plus60", "zdf", kNoon - h, kNoon, "Starts at the second", "", {}},
        RealmEpg{4, "zero", "ard", kNoon - 60, kNoon + 60, "Zero offset", "", {}},
        RealmEpg{5, "zero", "ard", kNoon - 30, kNoon + 30, "Same key", "", {}},
        RealmEpg{6, "zero", "arte", kNoon + 1, kNoon + 60, "Later", "", {}},
    });
    const NowPlayingAnswer answer = readNowPlaying(*data, *guide, kNoon * 1000);
    EXPECT_EQ(answer.playlistSources.value("XC_a"), "plus60");
    // A playlist without a source is still listed, with an empty value, which sets it apart from
    // an unknown playlist.
    EXPECT_TRUE(answer.playlistSources.contains("XC_b"));
    EXPECT_FALSE(answer.playlistSources.value("XC_b").has_value());

    const auto& plus = answer.programmes["plus60"];
    ASSERT_EQ(plus.size(), 2);
    EXPECT_EQ(plus["ard"].title, "Running");
    EXPECT_EQ(plus["ard"].start, (kNoon - 30 * 60) * 1000); // shown as 11:30-12:30
    EXPECT_EQ(plus["ard"].end, (kNoon + 30 * 60) * 1000);
    // The start belongs to the programme and the end does not: at query second 11:00 the row
    // ending at 11:00 is over and the one starting at 11:00 runs.
    EXPECT_EQ(plus["zdf"].title, "Starts at the second");
    const auto& zero = answer.programmes["zero"];
    ASSERT_EQ(zero.size(), 1); // two rows under one key: the later-started one
    EXPECT_EQ(zero["ard"].title, "Same key");
}

TEST_F(NowPlayingTest, LongProgrammeOverlappedByLaterEndedOnesIsOnAir) {
    const qint64 m = 60;
    QList<RealmEpg> rows{RealmEpg{1, "zero", "film", kNoon - 120 * m, kNoon + 60 * m, "Long film", "", {}}};
    // The short ones start 100, 90 and so on down to 50 minutes before noon and last five minutes
    // each. Looking only at the latest start would find one that ended at 11:15 and miss the film.
    for (int i = 0; i < 6; ++i) // later starts on the same key, all over by noon
        rows.append(RealmEpg{2 + i, "zero", "film", kNoon - (100 - 10 * i) * m, kNoon - (95 - 10 * i) * m, "Short", "", {}});
    rows.append(RealmEpg{20, "zero", "gap", kNoon - 60 * m, kNoon - 30 * m, "Over", "", {}});
    addRows(rows);
    const NowPlayingAnswer answer = readNowPlaying(*data, *guide, kNoon * 1000);
    const auto zero = answer.programmes.value("zero");
    EXPECT_EQ(zero.value("film").title, "Long film");
    EXPECT_FALSE(zero.contains("gap")); // nothing runs now
}

TEST_F(NowPlayingTest, OnAirReadMatchesEveryRowCheckedOneByOneOverOverlappingProgrammes) {
    // Programmes of random length overlap freely: long ones under short ones, gaps, equal ends.
    std::mt19937 random(11);
    QList<RealmEpg> rows;
    for (int key = 0; key < 30; ++key) {
        qint64 start = kNoon - 6 * 3600 + qint64(random() % 600);
        for (int i = 0; i < 40; ++i) {
            // The step can be 0, so two rows of one key may start together. Their titles are built
            // from key and start and are then equal, so it does not matter which one is picked.
            start += qint64(random() % 1200);
            // About one in five lasts three hours; the rest last 60 to 1859 seconds.
            const qint64 length = random() % 5 == 0 ? 3 * 3600 : 60 + qint64(random() % 1800);
            rows.append(RealmEpg{qint64(rows.size()), "zero", QString("k%1").arg(key), start, start + length,
                                 QString("k%1 at %2").arg(key).arg(start), "", {}});
        }
    }
    addRows(rows);
    // Gives 44 moments, from 06:00 to 17:54:31.
    for (qint64 t = kNoon - 6 * 3600; t < kNoon + 6 * 3600; t += 997) {
        // The expected answer comes from a plain pass over every row. The source has no offset, so
        // t can be compared with the stored seconds directly.
        QHash<QString, QString> expected; // the latest-started programme that runs at t, per key
        QHash<QString, qint64> startOf;
        for (const RealmEpg& r : rows)
            if (r.start_seconds_utc <= t && r.end_seconds_utc > t
                && (!startOf.contains(r.epg_id) || startOf[r.epg_id] < r.start_seconds_utc)) {
                startOf[r.epg_id] = r.start_seconds_utc;
                expected[r.epg_id] = r.title;
            }
        QHash<QString, QString> actual;
        const auto answer = readNowPlaying(*data, *guide, t * 1000).programmes.value("zero");
        for (auto it = answer.begin(); it != answer.end(); ++it) actual[it.key()] = *it.value().title;
        ASSERT_EQ(actual, expected) << "at " << t;
    }
}

TEST_F(NowPlayingTest, WorkerFillsTheCacheAtOnceAndChannelsShowIt) {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Stored an hour early because the source adds 60 minutes, so it runs from a minute before now
    // to a minute after. The worker has to answer within that minute.
    addRows({RealmEpg{1, "plus60", "ch1", now - 3600 - 60, now - 3600 + 60, "On air", "", {}}});
    data->write([](Realm& r) { r.add(RealmChannel{"XC_a#1", "One", {}, 1, {}, "ch1", 0, 0, {}}); });

    WatchEpgWorker worker(true, {}, std::chrono::hours(1));
    EXPECT_TRUE(worker.cache()->isEmpty()); // nothing before the first answer
    QSignalSpy changed(&worker, &WatchEpgWorker::nowPlayingChanged);
    ASSERT_TRUE(changed.wait(10000));
    EXPECT_EQ(worker.cache()->currentProgram("XC_a", QStringLiteral("ch1"))->title, "On air");
    EXPECT_FALSE(worker.cache()->currentProgram("XC_b", QStringLiteral("ch1")).has_value());

    // The repository is given the worker's cache, so the list gets its current programme from
    // there.
    ChannelServiceImpl channels({std::make_shared<RealmChannelRepository>(std::nullopt, worker.cache()), nullptr, {}, {}, {}});
    auto list = channels.channels(SpecialChannelList{Kind::recentlyAdded});
    ASSERT_TRUE(test::waitFor(list));
    ASSERT_EQ(list.result().value().size(), 1);
    EXPECT_EQ(list.result().value()[0].currentProgram->title, "On air");

    // The playlist's source changes: the next answer follows it.
    data->write([](Realm& r) {
        // Works on a copy, which is then added back under the same id to replace the stored
        // playlist.
        auto a = *r.find<RealmPlaylist>(QStringLiteral("XC_a"));
        a.epg_source = "zero";
        r.add(a);
    });
    worker.refreshNow();
    ASSERT_TRUE(changed.wait(10000));
    // The programme is still in the guide under plus60, but XC_a now points to a source without
    // rows.
    EXPECT_FALSE(worker.cache()->currentProgram("XC_a", QStringLiteral("ch1")).has_value());

    WatchEpgWorker idle(false);
    EXPECT_FALSE(idle.isRunning());
}

} // namespace
