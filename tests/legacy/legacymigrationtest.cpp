/*
 * Fills a legacy store at its default location, runs the migration over it and compares the new
 * data store with hand-written records. Most tests start the migration through its progress object
 * and wait for the end signal; one calls the worker directly to look at the disk at the moment of
 * "done". The order matters throughout: the legacy folder may go only after a complete run, and a
 * failed run has to leave it in place for another attempt. Each test has its own application
 * directory, which the legacy store, the guide file and the new store all depend on.
 */
#include "core/paths.h"
#include "core/store/realm.h"
#include "core/store/storefiles.h"
#include "core/vod/titlenormaliser.h"
#include "legacy/migration/legacyconversion.h"
#include "legacy/migration/legacymigration.h"
#include "legacy/store/legacylocation.h"
#include "tests/legacy/legacystorebuilder.h"
#include "tests/testsupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vireo {
namespace {

using namespace std::chrono_literals;

// Outcome of one run. The values stay in the order received, so after a failure they show how far
// the run came; an empty error means that none was reported.
struct MigrationRun {
    QList<double> values;
    std::optional<AppError> error;
};

class LegacyMigrationTest : public ::testing::Test {
protected:
    void SetUp() override { overrideApplicationDirectory(dir.filePath(QStringLiteral("app"))); }
    void TearDown() override { overrideApplicationDirectory(std::nullopt); }

    // Runs one migration to its end. The handlers write to locals by reference, so the function
    // must not return while signals are still due. A timeout is recorded as a test failure but
    // still returns, with no error set and only the values so far, which is why callers check the
    // values too.
    MigrationRun migrate() {
        MigrationRun run;
        LegacyMigrationProgress progress;
        bool ended = false;
        QObject::connect(&progress, &LegacyMigrationProgress::progressed, [&](double v) { run.values.append(v); });
        QObject::connect(&progress, &LegacyMigrationProgress::ended, [&](const std::optional<AppError>& e) {
            run.error = e;
            ended = true;
        });
        progress.start();
        EXPECT_TRUE(test::waitUntil([&] { return ended; }, 60s));
        return run;
    }

    // Opens the migrated store anew on each call, so the checks read what was stored and not
    // objects left over from the run.
    std::unique_ptr<Realm> dataStore() { return Realm::open(dataStoreConfig()); }
    QString root(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir dir;
    test::LogCapture log;
};

// The full sequence of a successful run. A failing run ends with a shorter prefix of it.
const QList<double> kAllValues{0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0};

void expectValues(const QList<double>& values, const QList<double>& expected) {
    // The size check comes first because it leaves this helper on a mismatch, which keeps the loop
    // from indexing past the shorter list. It doesn't end the calling test.
    ASSERT_EQ(values.size(), expected.size());
    for (qsizetype i = 0; i < values.size(); ++i) EXPECT_DOUBLE_EQ(values[i], expected[i]);
}

// Two playlists with catalogue, user data of every kind and a group across both.
void buildSampleStore() {
    // Record ids carry their playlist: playlist id times 10'000'000 plus the item's own number.
    // Thus 10'000'020 is item 20 of playlist 1 and becomes "XC_aa11#20", while 20'000'030 becomes
    // "1S_bb22#30". Ids changed here have to keep to this scheme, or the records lose their
    // playlist.
    test::LegacyStoreBuilder builder;
    IsarProfile xtream;
    xtream.id = 1;
    xtream.uuid = QStringLiteral("XC_aa11");
    xtream.accountName = QStringLiteral("Home TV");
    xtream.protocol = QStringLiteral("http");
    xtream.url = QStringLiteral("tv.example");
    xtream.port = 8080;
    xtream.userName = QStringLiteral("me");
    xtream.password = QStringLiteral("secret");
    xtream.isChannelSyncEnabled = xtream.isMovieSyncEnabled = xtream.isSeriesSyncEnabled = true;
    // Days here, hours in the new store: 1 is expected as 24.
    xtream.sync_interval_in_days = 1;
    xtream.lastSyncInstantInMilliseconds = 500;
    xtream.expirationDate = 1'900'000'000'000LL;
    // Leaves the sync flags, interval, port and expiration date at their defaults, to cover the
    // fallbacks. The related user id is what the expected cloud sync preferences carry.
    IsarProfile oneStream;
    oneStream.id = 2;
    oneStream.uuid = QStringLiteral("1S_bb22");
    oneStream.accountName = QStringLiteral("Stream");
    oneStream.protocol = QStringLiteral("https");
    oneStream.url = QStringLiteral("os.example");
    oneStream.relatedUserUid = QStringLiteral("uid-9");
    builder.put(QList<IsarProfile>{xtream, oneStream});

    // Id 55 lies below 10'000'000 and so belongs to no playlist. It must be missing from the
    // migrated categories without failing the run.
    builder.put(QList<IsarCategory>{{10'000'001, QStringLiteral("News"), 0, 1}, {10'000'002, QStringLiteral("Films"), 1, 2},
                                    {20'000'001, QStringLiteral("Shows"), 2, 1}, {55, QStringLiteral("orphan"), 0, 0}});
    IsarChannel channel;
    channel.id = 10'000'010;
    channel.categories = QList<qint64>{10'000'001};
    channel.name = QStringLiteral("News 24");
    channel.num = 1;
    channel.epg_name = QStringLiteral("News24.uk");
    channel.icon = QStringLiteral("http://img/n.png");
    // Converted from days to hours as well: 3 is expected as 72, and 0 in the second channel stays
    // 0.
    channel.replay_duration = 3;
    channel.url = QStringLiteral("http://tv.example/live/me/secret/10.ts");
    // A copy of the first channel, so category, number and address are shared, and the cleared
    // fields show that missing values stay missing instead of turning into empty text.
    IsarChannel second = channel;
    second.id = 10'000'011;
    second.name = QStringLiteral("Sport");
    second.epg_name = std::nullopt;
    second.icon = std::nullopt;
    second.replay_duration = 0;
    builder.put(QList<IsarChannel>{channel, second});

    IsarMovie movie;
    movie.id = 10'000'020;
    movie.category_id = 10'000'002;
    movie.name = QStringLiteral("Big Film 2021");
    movie.cover = QStringLiteral("http://img/f.jpg");
    movie.rating = 6.5;
    movie.tmdb_id = 603;
    movie.last_modification_date = 1234;
    // The expected movie keeps only the extension of this address, "mp4"; the rest doesn't appear
    // in the new record.
    movie.url = QStringLiteral("http://tv.example/movie/me/secret/20.mp4");
    builder.put(QList<IsarMovie>{movie});

    IsarSeries series;
    series.id = 20'000'030;
    series.category_id = 20'000'001;
    series.name = QStringLiteral("Long Show");
    series.cover = QStringLiteral("c");
    series.backdrop = QStringLiteral("b");
    series.description = QStringLiteral("About");
    series.episode_duration = 42;
    series.rating = 8.0;
    series.release_date = 100;
    // Zero stands for no id here: the migrated series is expected to have none, unlike the movie
    // with 603.
    series.tmdb_id = 0;
    series.trailer = QStringLiteral("yt");
    series.last_modification_date = 99;
    builder.put(QList<IsarSeries>{series});
    // The episode itself is dropped by the migration, but its user data below survives, because
    // that record names its series on its own.
    builder.put(QList<IsarEpisode>{IsarEpisode{.id = 20'000'040, .series_id = 20'000'030, .url = QStringLiteral("e.mkv")}});

    builder.put(QList<IsarCategoryUserData>{{.category_id = 10'000'001, .visibilityData = IsarVisibility{5, false}}});
    builder.put(QList<IsarChannelUserData>{{.channel_id = 10'000'010,
                                            .playbackData = IsarPlayback{std::nullopt, 700, false, 0.0, 0, std::nullopt},
                                            .favoriteData = IsarFavorite{800, true}}});
    // The old playback holds a fraction and a position, the new one a duration and a position. The
    // duration is position divided by fraction: 60'000 / 0.5 gives 120'000, and for the episode
    // 1000 / 0.25 gives 4000. The channel has fraction 0.0, where no division is possible, and
    // gets 0.
    builder.put(QList<IsarMovieUserData>{{.movie_id = 10'000'020,
                                          .playbackData = IsarPlayback{std::nullopt, 900, false, 0.5, 60'000, std::nullopt},
                                          .visibilityData = IsarVisibility{901, true}}});
    builder.put(QList<IsarSeriesUserData>{{.series_id = 20'000'030, .favoriteData = IsarFavorite{1000, true}}});
    builder.put(QList<IsarEpisodeUserData>{{.episode_id = 20'000'040,
                                            .playbackData = IsarPlayback{std::nullopt, 1100, true, 0.25, 1000, std::nullopt},
                                            .series_id = 20'000'030}});
    IsarChannelGroupV2 group;
    group.id = 1;
    group.uuid = QStringLiteral("grp1");
    group.name = QStringLiteral("Favourites");
    group.creation_date = 1200;
    group.lastModificationDate = 1300;
    // The first entry belongs to the other playlist's sibling channel 11 and is kept. The second,
    // with id 77, matches neither playlist and is expected to vanish from the group.
    group.embeddedChannels = {IsarEmbeddedChannelInGroup{QStringLiteral("XC_aa11"), 10'000'011, 1201, false},
                              IsarEmbeddedChannelInGroup{QString(), 77, 1202, false}};
    builder.put(QList<IsarChannelGroupV2>{group});
}

TEST_F(LegacyMigrationTest, MigratesEveryConvertedFieldAndRemovesTheLegacyFolder) {
    buildSampleStore();
    // A guide file from earlier use, which a successful run has to delete. Its folder may not
    // exist yet, so it is created before the file is opened.
    QFile epg(appDataFilePath(QStringLiteral("epg.xml")));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(epg).path()) && epg.open(QIODevice::WriteOnly));
    epg.close();

    const MigrationRun run = migrate();
    // The streamed message is evaluated only when the expectation fails, thus only when there is
    // an error to dereference.
    EXPECT_FALSE(run.error) << run.error->message().toStdString();
    expectValues(run.values, kAllValues);
    EXPECT_FALSE(QFileInfo::exists(legacyStoreDirectory()));
    EXPECT_FALSE(QFileInfo::exists(root("com.tolvek"))) << "emptied, so it goes too";
    EXPECT_FALSE(epg.exists());

    auto store = dataStore();
    // The source id is computed from the playlist's uuid alone, so the playlist and its guide
    // source can refer to each other by the same value.
    const QString xSource = legacyEpgSourceId(QStringLiteral("XC_aa11"));
    const QString sSource = legacyEpgSourceId(QStringLiteral("1S_bb22"));
    // The address is joined from protocol, host and port, with the login as query. The second
    // playlist has no port or login, so neither a colon nor a query may appear. Its missing
    // expiration date becomes 8'640'000'000'000'000.
    EXPECT_EQ(store->all<RealmPlaylist>(),
              (QList<RealmPlaylist>{
                  {QStringLiteral("XC_aa11"), QStringLiteral("Home TV"), RealmRefreshPreferences{true, true, true, 24, 500},
                   std::nullopt, QStringLiteral("http://tv.example:8080?username=me&password=secret"), 1'900'000'000'000LL, {},
                   std::nullopt, false, xSource},
                  {QStringLiteral("1S_bb22"), QStringLiteral("Stream"), RealmRefreshPreferences{false, false, false, 0, 0},
                   RealmCloudSyncPreferences{true, 0, QStringLiteral("uid-9")}, QStringLiteral("https://os.example"),
                   8'640'000'000'000'000LL, {}, std::nullopt, false, sSource}}));
    EXPECT_EQ(store->all<RealmEpgSource>(),
              (QList<RealmEpgSource>{
                  {xSource, QStringLiteral("Home TV"), QStringLiteral("http://tv.example:8080/xmltv.php?username=me&password=secret"),
                   QStringLiteral("XC_aa11"), 5, 24, 0, 0},
                  {sSource, QStringLiteral("Stream"), QStringLiteral("https://os.example/play/b2c/v1/xml-epg"),
                   QStringLiteral("1S_bb22"), 5, 24, 0, 0}}));
    EXPECT_EQ(store->all<RealmCategory>(),
              (QList<RealmCategory>{{QStringLiteral("XC_aa11#1"), 0, QStringLiteral("News"), 1},
                                    {QStringLiteral("XC_aa11#2"), 1, QStringLiteral("Films"), 2},
                                    {QStringLiteral("1S_bb22#1"), 2, QStringLiteral("Shows"), 1}}));
    // Channel keys and the category keys inside them use the same prefix, so the reference still
    // resolves after the conversion. The guide name is reduced from "News24.uk" to "news24uk".
    EXPECT_EQ(store->all<RealmChannel>(),
              (QList<RealmChannel>{{QStringLiteral("XC_aa11#10"), QStringLiteral("News 24"), {QStringLiteral("XC_aa11#1")}, 1,
                                    QStringLiteral("http://img/n.png"), QStringLiteral("news24uk"), 72, 0, std::nullopt},
                                   {QStringLiteral("XC_aa11#11"), QStringLiteral("Sport"), {QStringLiteral("XC_aa11#1")}, 1,
                                    std::nullopt, std::nullopt, 0, 0, std::nullopt}}));
    EXPECT_EQ(store->all<RealmMovie>(),
              (QList<RealmMovie>{{QStringLiteral("XC_aa11#20"), 603, QStringLiteral("Big Film 2021"), {QStringLiteral("XC_aa11#2")},
                                  {QStringLiteral("mp4")}, 1234, QStringLiteral("http://img/f.jpg"), 6.5,
                                  ftsName(QStringLiteral("Big Film 2021"))}}));
    EXPECT_EQ(store->all<RealmSeries>(),
              (QList<RealmSeries>{{QStringLiteral("1S_bb22#30"), std::nullopt, QStringLiteral("Long Show"), {QStringLiteral("1S_bb22#1")},
                                   99, QStringLiteral("c"), QStringLiteral("b"), 8.0, QStringLiteral("About"), 100, 42,
                                   QStringLiteral("yt"), QStringLiteral("long show")}}));
    EXPECT_TRUE(store->all<RealmEpisode>().isEmpty()) << "episodes are not migrated";
    EXPECT_EQ(store->all<RealmCategoryUserData>(),
              (QList<RealmCategoryUserData>{{QStringLiteral("XC_aa11#1"), 0, true, {}}}));
    EXPECT_EQ(store->all<RealmChannelUserData>(),
              (QList<RealmChannelUserData>{{QStringLiteral("XC_aa11#10"), RealmPlayback{700, false, 0, 0}, RealmFavorite{800, true},
                                            std::nullopt}}));
    EXPECT_EQ(store->all<RealmMovieUserData>(),
              (QList<RealmMovieUserData>{{QStringLiteral("XC_aa11#20"), RealmVisibility{true, 901}, std::nullopt,
                                          RealmPlayback{900, false, 120'000, 60'000}}}));
    EXPECT_EQ(store->all<RealmSeriesUserData>(),
              (QList<RealmSeriesUserData>{{QStringLiteral("1S_bb22#30"), RealmFavorite{1000, true}, std::nullopt}}));
    EXPECT_EQ(store->all<RealmEpisodeUserData>(),
              (QList<RealmEpisodeUserData>{{QStringLiteral("1S_bb22#40"), QStringLiteral("1S_bb22#30"),
                                            RealmPlayback{1100, true, 4000, 1000}}}));
    // A group member's key joins the group id and the full channel key, "grp1" and "XC_aa11#11",
    // which keeps it distinct when the same channel sits in several groups.
    EXPECT_EQ(store->all<RealmGroup>(),
              (QList<RealmGroup>{{QStringLiteral("grp1"), QStringLiteral("Favourites"), 1200, 1300, false,
                                  {{QStringLiteral("grp1#XC_aa11#11"), QStringLiteral("XC_aa11#11"), QStringLiteral("grp1"), 1201, false}},
                                  {}}}));
}

TEST_F(LegacyMigrationTest, TheStoreFileHoldsEveryStepWhenTheLegacyFolderGoes) {
    // What a power loss would leave at "done": the store file alone, without its write-ahead log.
    buildSampleStore();
    const QString copy = root("at-done.realm");
    bool done = false;
    LegacyMigrationPort port;
    // The worker is called directly and sends from within its run, so it can't go on to delete the
    // legacy store until this handler returns. That makes the copy a picture of the exact moment
    // of "done". Messages of other kinds are passed over.
    port.send = [&](const LegacyMigrationMessage& message) {
        if (const QString* text = std::get_if<QString>(&message); text && *text == QLatin1String("done")) {
            done = true;
            EXPECT_TRUE(QFileInfo::exists(legacyStoreFile())) << "the legacy store goes after done";
            // Only the main file is copied. Steps still held in the log alone would be missing
            // from the copy and would show in the counts below.
            EXPECT_TRUE(QFile::copy(dataStoreConfig().path, copy));
        }
    };
    // Lets the worker run through to the end.
    port.cancelled = [] { return false; };
    legacyMigrationWorker(port);
    ASSERT_TRUE(done);
    EXPECT_FALSE(QFileInfo::exists(legacyStoreFile()));

    // Same configuration as the real store apart from the path, so the copy opens with the same
    // schema.
    StoreConfig config = dataStoreConfig();
    config.path = copy;
    auto store = Realm::open(config);
    EXPECT_EQ(store->count<RealmPlaylist>(), 2);
    EXPECT_EQ(store->count<RealmChannel>(), 2);
    EXPECT_EQ(store->count<RealmEpisodeUserData>(), 1);
    EXPECT_EQ(store->count<RealmGroup>(), 1) << "the last step is in the file, not only in its log";
}

TEST_F(LegacyMigrationTest, AnEmptyStoreSendsEveryValueAndKeepsForeignFilesOfItsParent) {
    { test::LegacyStoreBuilder builder; }
    // Lies beside the legacy folder, not in it. Its parent may therefore not be removed, whereas
    // the sample store's parent goes because nothing else is left there.
    QFile other(root("com.tolvek/other.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    const MigrationRun run = migrate();
    EXPECT_FALSE(run.error);
    expectValues(run.values, kAllValues);
    EXPECT_FALSE(QFileInfo::exists(legacyStoreDirectory()));
    EXPECT_TRUE(other.exists()) << "only mobile_desktop is ours to delete";
    EXPECT_TRUE(dataStore()->all<RealmPlaylist>().isEmpty());
}

TEST_F(LegacyMigrationTest, ABadRecordKeepsTheFolderAndARepeatedRunAddsNoSecondGuideSource) {
    buildSampleStore();
    {
        // A movie whose name is not UTF-8: the movie step fails after categories and channels.
        test::LegacyStoreBuilder builder;
        // Encodes a valid record first and then swaps the two letters of the name for two bytes
        // that can't occur in UTF-8. The length stays the same, so only the text is bad and not
        // the record's layout.
        QByteArray bytes = builder.database().isOpen() ? LegacyCollection<IsarMovie>(builder.database()).encode(IsarMovie{
                                                             .id = 10'000'021, .category_id = 10'000'002, .name = QStringLiteral("ab")})
                                                       : QByteArray();
        bytes.replace(bytes.indexOf("ab"), 2, "\xff\xfe");
        // Stored as raw bytes, because a put of a record would encode the name properly again.
        builder.putBytes<IsarMovie>(10'000'021, bytes);
    }
    // The second pass meets a data store that already holds the steps committed by the first, and
    // must end with the same counts.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        const MigrationRun run = migrate();
        ASSERT_TRUE(run.error);
        EXPECT_TRUE(run.error->message().contains(QLatin1String("FormatException"))) << run.error->message().toStdString();
        // The failing step sends no value, so the sequence stops before 0.3.
        expectValues(run.values, {0.1, 0.2});
        EXPECT_TRUE(QFileInfo::exists(legacyStoreFile()));
        EXPECT_TRUE(log.contains(QStringLiteral("Migration of the legacy store failed: FormatException")));
        // Scoped to one pass, so this handle is closed before the next migration starts.
        auto store = dataStore();
        EXPECT_EQ(store->count<RealmPlaylist>(), 2);
        EXPECT_EQ(store->count<RealmEpgSource>(), 2) << "one guide source per playlist, however often it runs";
        EXPECT_EQ(store->count<RealmChannel>(), 2) << "the committed steps stay";
        EXPECT_EQ(store->count<RealmMovie>(), 0) << "the failing step is rolled back";
    }
}

TEST_F(LegacyMigrationTest, APlaylistWithoutUuidFailsBeforeAnyValue) {
    { test::LegacyStoreBuilder().put(QList<IsarProfile>{IsarProfile{.id = 1, .accountName = QStringLiteral("x")}}); }
    const MigrationRun run = migrate();
    ASSERT_TRUE(run.error);
    // Playlists are converted before the first value is sent, so this failure leaves nothing
    // behind: no value, no playlist in the new store, and the legacy file untouched for another
    // run.
    EXPECT_TRUE(run.values.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(legacyStoreFile()));
    EXPECT_EQ(dataStore()->count<RealmPlaylist>(), 0);
}

} // namespace
} // namespace vireo
