// Migration: a store of the older generation in the application folder. The window is on screen
// from the start and shows the splash with the migration's progress; then the home frame with the
// migrated playlist, its movies and the favourite kept from the older store.
#include "core/log.h"
#include "legacy/store/legacylocation.h"
#include "tests/journeys/journey.h"
#include "tests/legacy/legacystorebuilder.h"
#include "tests/legacy/migrationpause.h"
#include "ui/l10n/applocalizations.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

namespace vireo::test {
namespace {

using namespace std::chrono_literals;

constexpr qint64 kRange = 10'000'000; // the record ids of legacy playlist 1 start here

// One Xtream account on the fake server, with a live and a movie category, channels and movies,
// one of them a favourite.
void buildLegacyStore(const FakeXtreamServer& xtream) {
    LegacyStoreBuilder builder;
    IsarProfile p;
    p.id = 1;
    p.uuid = QStringLiteral("XC_legacy01");
    p.accountName = QStringLiteral("Altes Wohnzimmer");
    p.protocol = QStringLiteral("http");
    p.url = QStringLiteral("127.0.0.1");
    p.port = xtream.port();
    p.userName = xtream.user();
    p.password = xtream.password();
    p.isChannelSyncEnabled = p.isMovieSyncEnabled = p.isSeriesSyncEnabled = true;
    p.sync_interval_in_days = 1;
    p.lastSyncInstantInMilliseconds = QDateTime::currentMSecsSinceEpoch();
    builder.put(QList<IsarProfile>{p});
    builder.put(QList<IsarCategory>{{kRange + 1, QStringLiteral("Nachrichten"), 0, 1}, {kRange + 2, QStringLiteral("Filme"), 1, 2}});
    QList<IsarChannel> channels;
    for (int i = 0; i < 2'000; ++i) {
        IsarChannel c;
        c.id = kRange + 100 + i;
        c.num = i + 1;
        c.categories = QList<qint64>{kRange + 1};
        c.category_id = kRange + 1;
        c.name = QStringLiteral("Kanal %1").arg(i + 1);
        c.url = QStringLiteral("%1.ts").arg(i + 1);
        channels.append(c);
    }
    builder.put(channels);
    const QString images = xtream.baseUrl().toString() + QStringLiteral("/images/");
    QList<IsarMovie> movies;
    for (int i = 0; i < 12; ++i)
        movies.append(IsarMovie{.id = kRange + 5'000 + i, .category_id = kRange + 2,
                                .last_modification_date = 1'700'000'000 + i, .url = QStringLiteral("%1.mkv").arg(i + 1),
                                .name = QStringLiteral("Alter Film %1").arg(i + 1),
                                .cover = images + QStringLiteral("movie-%1.jpg").arg(i + 1)});
    builder.put(movies);
    IsarMovieUserData favourite;
    favourite.movie_id = kRange + 5'003;
    favourite.favoriteData = IsarFavorite{.date = QDateTime::currentMSecsSinceEpoch(), .isFavorite = true};
    builder.put(QList<IsarMovieUserData>{favourite});
    builder.close();
}

using Migration = Journey;

TEST_F(Migration, TheSplashShowsTheProgressOnScreenThenHomeShowsTheMigratedPlaylist) {
    ASSERT_NO_FATAL_FAILURE(buildLegacyStore(fakes->xtream));
    ASSERT_TRUE(QFileInfo::exists(legacyStoreFile()));

    // The worker stops after its channels step until the splash has been looked at.
    MigrationPause pause(QStringLiteral("RealmChannel"));
    LogCapture log;

    ASSERT_TRUE(open()) << "no window is on screen while the migration runs";
    QQuickItem* splash = waitFor("migrationSplash");
    ASSERT_TRUE(splash) << "the window shows no splash";
    ASSERT_TRUE(waitUntil([&] { return pause.reached(); }, 60s)) << "the migration did not reach its channels";
    EXPECT_EQ(find("migrationTitle")->property("text").toString(), AppLocalizations::of().updatingApp());
    EXPECT_EQ(find("migrationMessage")->property("text").toString(), AppLocalizations::of().doNotLeaveApp());
    QQuickItem* bar = find("migrationProgress");
    ASSERT_TRUE(bar);
    // The bar eases to the value of the steps done (categories: 0.1) and stays there.
    ASSERT_TRUE(waitUntil([&] { return qAbs(bar->property("value").toDouble() - 0.1) < 1e-6; })) << bar->property("value").toDouble();
    EXPECT_FALSE(find("homeShell"));
    ASSERT_NO_FATAL_FAILURE(shoot("splash"));

    pause.release();
    ASSERT_TRUE(waitFor("homeShell", 60s)) << "the application did not start after the migration";
    EXPECT_FALSE(find("migrationSplash"));
    ASSERT_TRUE(waitUntil([&] {
        QQuickItem* badge = find("currentPlaylistBadgeText");
        return badge && badge->property("text").toString() == QStringLiteral("A");
    })) << "the badge does not show the migrated playlist";
    EXPECT_FALSE(find("welcomeBlock")) << "home offers a first playlist although one was migrated";
    ASSERT_TRUE(waitFor("vodTile", 30s)) << "home shows none of the migrated movies";
    ASSERT_NO_FATAL_FAILURE(shoot("home"));
    // The favourite of the older store is in "My list".
    QQuickItem* myList = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QObject* row : findAll(window, QStringLiteral("homeRow_vod")))
            if (row->property("title").toString() == AppLocalizations::of().myList()) myList = qobject_cast<QQuickItem*>(row);
        return myList != nullptr;
    })) << "home has no row of the migrated favourite";
    ASSERT_NO_FATAL_FAILURE(reveal(myList));
    ASSERT_NO_FATAL_FAILURE(shoot("my-list"));
    EXPECT_TRUE(waitUntil([] { return !QFileInfo::exists(legacyStoreFile()); }, 20s)) << "the legacy store is still there";

    // The picker lists it by its name and address.
    ASSERT_NO_FATAL_FAILURE(click("currentPlaylistBadge"));
    QQuickItem* tile = waitFor("pickerTile_0");
    ASSERT_TRUE(tile) << "the badge opened no playlist picker";
    EXPECT_EQ(tile->property("tileName").toString(), QStringLiteral("Altes Wohnzimmer"));
    EXPECT_FALSE(find("pickerTile_1"));
    ASSERT_NO_FATAL_FAILURE(shoot("playlist-picker"));
    // The movie database's lookups of titles it does not know are not the migration's.
    static const QRegularExpression lookup(QStringLiteral("(Movie|Series) \\[.*\\] not found"));
    for (const LogLine& line : log.lines(LogLevel::Error))
        if (!lookup.match(line.text).hasMatch()) ADD_FAILURE() << "ERROR " << line.text.toStdString();
}

} // namespace
} // namespace vireo::test
