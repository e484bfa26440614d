// A data store written by schema version 0 (sets in tables keyed by owner) is converted in place
// when opened: every user's row is kept, and a failed conversion leaves the file as it was.
#include "tests/core/store/storefixture.h"
#include "tests/core/store/userdatarows.h"

#include "core/apperror.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace vireo::test {
namespace {

// The rows of userDataRows() in a data store of schema version 0, as that version wrote them
// (dumped from such a file).
void writeVersion0Store(const QString& path) {
    QFile dump(QStringLiteral(VIREO_STORE_TEST_DATA "/datastore-v0.sql"));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("PRAGMA journal_mode = WAL");
    db.exec(dump.readAll().toStdString());
}

QByteArray checkpointedHash(const QString& path) {
    {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
        db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Every table, index and trigger with its SQL, and the schema version.
QStringList layoutOf(const QString& path) {
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    QStringList out{QStringLiteral("version %1").arg(db.execAndGet("PRAGMA user_version").getInt64())};
    SQLite::Statement q(db, "SELECT type || ' ' || name || ': ' || coalesce(sql, '') FROM sqlite_master ORDER BY type, name");
    while (q.executeStep()) out << QString::fromStdString(q.getColumn(0).getString());
    return out;
}

QStringList keysIn(Realm& realm, const QString& category) {
    QStringList out;
    for (const RealmChannel& c : realm.objects<RealmChannel>(
             Query().anyEquals(QStringLiteral("RealmChannel"), QStringLiteral("internal_categories"), category)))
        out << c.internal_id;
    return out;
}

class SetMigrationTest : public StoreTest {};

TEST_F(SetMigrationTest, aVersion0StoreIsConvertedInPlaceAndKeepsEveryRow) {
    writeVersion0Store(dataStorePath());
    const UserDataRows d = userDataRows();
    {
        RealmHolder holder;
        Realm& r = holder.realm();
        EXPECT_EQ(r.all<RealmPlaylist>(), d.playlists);
        EXPECT_EQ(r.all<RealmEpgSource>(), d.epgSources);
        EXPECT_EQ(r.all<RealmCategory>(), d.categories);
        EXPECT_EQ(r.all<RealmCategoryUserData>(), d.categoryData);
        EXPECT_EQ(r.all<RealmChannel>(), d.channels);
        EXPECT_EQ(r.all<RealmChannelUserData>(), d.channelData);
        EXPECT_EQ(r.all<RealmMovie>(), d.movies);
        EXPECT_EQ(r.all<RealmMovieUserData>(), d.movieData);
        EXPECT_EQ(r.all<RealmSeries>(), d.series);
        EXPECT_EQ(r.all<RealmSeriesUserData>(), d.seriesData);
        EXPECT_EQ(r.all<RealmEpisode>(), d.episodes);
        EXPECT_EQ(r.all<RealmEpisodeUserData>(), d.episodeData);
        EXPECT_EQ(r.all<RealmGroup>(), d.groups);

        // The sets answer lookups by value, and later writes keep them.
        EXPECT_EQ(keysIn(r, QStringLiteral("XC_a#1")),
                  (QStringList{QStringLiteral("XC_a#101"), QStringLiteral("XC_a#102"), QStringLiteral("XC_a#103"), QStringLiteral("XC_a#105")}));
        EXPECT_EQ(keysIn(r, d.channels.last().internal_categories.first()), QStringList{QStringLiteral("1S_b#x")});
        EXPECT_EQ(r.count<RealmMovie>(Query().noneIn(QStringLiteral("RealmMovie"), QStringLiteral("internal_categories"),
                                                     QStringList{QStringLiteral("XC_a#3")})),
                  1);
        r.write([&](Realm& w) {
            RealmChannel moved = d.channels.first();
            moved.internal_categories = {QStringLiteral("XC_a#2")};
            w.add(moved);
            w.remove<RealmChannel>(QStringLiteral("XC_a#105"));
        });
        EXPECT_EQ(keysIn(r, QStringLiteral("XC_a#1")), (QStringList{QStringLiteral("XC_a#102"), QStringLiteral("XC_a#103")}));
        EXPECT_EQ(keysIn(r, QStringLiteral("XC_a#2")), (QStringList{QStringLiteral("XC_a#101"), QStringLiteral("XC_a#103")}));
    }

    // The converted file has exactly the layout of a store created by this version.
    StoreConfig fresh = dataStoreConfig();
    fresh.path = m_dir.path() + QStringLiteral("/fresh.realm");
    Realm::open(fresh)->close();
    EXPECT_EQ(layoutOf(dataStorePath()), layoutOf(fresh.path));
    EXPECT_EQ(layoutOf(fresh.path).first(), QStringLiteral("version 1"));
}

TEST_F(SetMigrationTest, aConversionThatFailsLeavesTheFileUntouched) {
    writeVersion0Store(dataStorePath());
    {
        // A table of version 0 gone missing: the conversion fails halfway.
        SQLite::Database db(dataStorePath().toStdString(), SQLite::OPEN_READWRITE);
        db.exec("DROP TABLE \"RealmMovie_container_extensions\"");
    }
    const QByteArray before = checkpointedHash(dataStorePath());
    RealmHolder holder;
    try {
        holder.open();
        FAIL() << "opened";
    } catch (const StoreError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("The file was left untouched"))) << e.what();
    }
    EXPECT_FALSE(holder.isOpen());
    EXPECT_EQ(checkpointedHash(dataStorePath()), before);
    SQLite::Database db(dataStorePath().toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(db.execAndGet("PRAGMA user_version").getInt64(), 0);
    EXPECT_EQ(db.execAndGet("SELECT count(*) FROM \"RealmChannel_internal_categories\"").getInt64(), 8);
}

} // namespace
} // namespace vireo::test
