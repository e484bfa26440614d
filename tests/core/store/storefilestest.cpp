// Where the stores live, how they open, and what happens when their layout differs.
#include "tests/core/store/storefixture.h"

#include "core/apperror.h"
#include "tests/testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <SQLiteCpp/Database.h>

namespace vireo::test {
namespace {

// Hashes the main file only. Changes still waiting in SQLite's write-ahead log are not part of it,
// so a test that compares hashes has to checkpoint the store first. A file that cannot be opened
// gives an empty array.
QByteArray fileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class StoreFilesTest : public StoreTest {};

TEST_F(StoreFilesTest, appDataFilePathJoinsTheParentOfTheAppDirectory) {
    EXPECT_EQ(appDataFilePath(QStringLiteral("Update.exe")), storeFolder() + QStringLiteral("/Update.exe"));
    // Up to here the path came from the folder set by the fixture; without the override it is
    // derived from the platform's application data location.
    overrideApplicationDirectory(std::nullopt);
    const QString appDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // The store folder lies beside the app directory, not in it: for an app directory /a/b the
    // parent is /a and the expected file is /a/Vireo apps/Vireo/Vireo-data.realm.
    const QString parent = QFileInfo(appDir).dir().path();
    ASSERT_NE(parent, appDir);
    EXPECT_EQ(appDataFilePath(QStringLiteral("Vireo-data.realm")),
              QDir::cleanPath(parent + QStringLiteral("/Vireo apps/Vireo/Vireo-data.realm")));
}

TEST_F(StoreFilesTest, firstOpeningCreatesFoldersAndFileAndLogsThePathEachTime) {
    LogCapture log;
    // The folder must be missing at the start, or the test could not show that opening creates it.
    ASSERT_FALSE(QDir(storeFolder()).exists());
    {
        RealmHolder holder;
        EXPECT_FALSE(holder.isOpen());
        holder.open();
        EXPECT_TRUE(QFile::exists(dataStorePath()));
        EXPECT_FALSE(QFile::exists(epgStorePath())); // the guide store comes with its first use
    }
    openEpgStore()->close();
    EXPECT_TRUE(QFile::exists(epgStorePath()));
    RealmHolder again;
    // Opens the store on demand, without a call to open(), and has to log the path just the same.
    again.realm();
    QStringList infos;
    // Other messages at this level are skipped. The three left must come in the order of opening:
    // data store, guide store, data store again.
    for (const LogLine& line : log.lines(LogLevel::Info))
        if (line.text.startsWith(QStringLiteral("Opening realm database located at: "))) infos << line.text;
    EXPECT_EQ(infos, (QStringList{QStringLiteral("Opening realm database located at: ") + dataStorePath(),
                                  QStringLiteral("Opening realm database located at: ") + epgStorePath(),
                                  QStringLiteral("Opening realm database located at: ") + dataStorePath()}));
}

TEST_F(StoreFilesTest, missingAppDirectoryIsAStoreError) {
    // Parent of the override is a file: the folder cannot be made.
    QFile blocker(m_dir.path() + QStringLiteral("/Vireo apps"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    RealmHolder holder;
    EXPECT_THROW(holder.open(), StoreError);
}

// Changes the stored layout the way an older or newer version of the program would have left it.
void alterStoredLayout(const QString& path) {
    // The file must already exist, as this mode does not create it. Both callers let go of their
    // store before they alter it.
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
    db.exec("ALTER TABLE RealmEpg ADD COLUMN extra TEXT");
    // The recorded fingerprint is changed along with the table, so neither matches the current
    // layout any more.
    db.exec("UPDATE _vireo_schema SET value = 'older' WHERE key = 'fingerprint'");
}

TEST_F(StoreFilesTest, guideStoreWithAnotherLayoutIsCreatedAnewEmpty) {
    {
        auto epg = openEpgStore();
        epg->write([](Realm& r) { r.add(RealmEpg{1, "s", "e", 1, 2, "t", "d", std::nullopt}); });
    }
    alterStoredLayout(epgStorePath());
    auto reopened = openEpgStore();
    EXPECT_EQ(reopened->count<RealmEpg>(), 0);
    // A write and a count show that the new store is usable, not merely empty.
    reopened->write([](Realm& r) { r.add(RealmEpg{2, "s", "e", 1, 2, "t", "d", QStringLiteral("v")}); });
    EXPECT_EQ(reopened->count<RealmEpg>(), 1);
}

TEST_F(StoreFilesTest, guideStoreThatIsNoStoreAtAllIsReplaced) {
    // QFile creates files but no folders, so the store folder has to be made first.
    QDir().mkpath(storeFolder());
    QFile garbage(epgStorePath());
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // An SQLite database begins with a fixed header text, which a run of x does not contain.
    garbage.write(QByteArray(8192, 'x'));
    garbage.close();
    auto epg = openEpgStore();
    EXPECT_EQ(epg->count<RealmEpg>(), 0);
}

TEST_F(StoreFilesTest, dataStoreWithAnotherLayoutRefusesToOpenAndStaysUntouched) {
    {
        RealmHolder holder;
        // Puts in a playlist, so the file holds user data that a rebuild, as done for the guide
        // store, would lose.
        holder.realm().write([](Realm& r) {
            RealmPlaylist p;
            p.id = QStringLiteral("XC_a");
            r.add(p);
        });
    }
    alterStoredLayout(dataStorePath());
    {
        // Fold the log into the main file so the comparison sees every byte.
        SQLite::Database db(dataStorePath().toStdString(), SQLite::OPEN_READWRITE);
        db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    const QByteArray before = fileHash(dataStorePath());
    RealmHolder holder;
    try {
        holder.open();
        FAIL() << "opened";
    } catch (const StoreError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("the file was left untouched")));
    }
    EXPECT_FALSE(holder.isOpen());
    // Taken after the refused opening, so an equal hash means that the attempt changed nothing in
    // the main file.
    EXPECT_EQ(fileHash(dataStorePath()), before);

    QFile::remove(dataStorePath());
    QFile garbage(dataStorePath());
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    // The same garbage that gets a guide store replaced is an error here. The size of 4096 below
    // shows that no new store was written over it.
    EXPECT_THROW(holder.open(), StoreError);
    EXPECT_EQ(QFileInfo(dataStorePath()).size(), 4096);
}

} // namespace
} // namespace vireo::test
