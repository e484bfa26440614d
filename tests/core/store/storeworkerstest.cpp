// The store workers: repository calls from the interface thread, the connections the workers keep,
// and what watchers on the interface thread see of the writer's commits.
#include "tests/core/store/storefixture.h"

#include "core/categories/categoryrepository.h"
#include "core/epg/epgrepository.h"
#include "core/playlists/playlistrepository.h"
#include "core/store/checkpointer.h"
#include "core/store/storeworkers.h"
#include "tests/testsupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <SQLiteCpp/Database.h>

namespace vireo::test {
namespace {

const QString kOpening = QStringLiteral("Opening realm database located at: ");

qsizetype openings(const LogCapture& log) {
    qsizetype n = 0;
    for (const LogLine& line : log.lines(LogLevel::Info))
        if (line.text.startsWith(kOpening)) ++n;
    return n;
}

PlaylistInfo playlist(const QString& id) {
    PlaylistInfo p;
    p.id = id;
    p.name = id;
    p.providerData.url = QStringLiteral("http://tv.example:8080?username=u&password=p");
    return p;
}

Category category(const QString& playlistId, qint64 id, const QString& name) {
    return Category{CategoryType::movies, ContentId{playlistId, IntExternalId{id}}, name, id, {}};
}

template <typename T>
T await(QFuture<T> future) {
    EXPECT_TRUE(waitFor(future, std::chrono::seconds(30)));
    return future.result();
}

QStringList idsOf(const QList<PlaylistInfo>& list) {
    QStringList ids;
    for (const auto& p : list) ids << p.id;
    return ids;
}

class StoreWorkersTest : public StoreTest {
protected:
    // A store with one movie category, written on a connection of the test's own, closed again.
    void seed() {
        RealmHolder holder;
        holder.realm().write([](Realm& r) { r.add(RealmCategoryRepository::toRealm(category("XC_1", 1, "Films"))); });
        holder.close();
    }
    RealmCategoryRepository categories;
    RealmPlaylistRepository playlists;
};

TEST_F(StoreWorkersTest, callsFromTheInterfaceThreadReturnAtOnceWhileAnotherProgramLocksTheFile) {
    seed();
    // Another program holds the file exclusively: neither reads nor writes can get in.
    std::optional<SQLite::Database> other(std::in_place, dataStorePath().toStdString(), SQLite::OPEN_READWRITE);
    other->exec("PRAGMA locking_mode = EXCLUSIVE");
    other->exec("BEGIN EXCLUSIVE");
    other->exec("DELETE FROM RealmPlaylist");

    QElapsedTimer timer;
    timer.start();
    auto read = categories.categories(QStringLiteral("XC_1"), CategoryType::movies);
    auto all = playlists.findAll();
    auto saved = playlists.save(QStringLiteral("XC_2"), CreatePlaylist{playlist(QStringLiteral("XC_2"))});
    EXPECT_LT(timer.elapsed(), 2000);

    // The event loop keeps turning while the store is locked for as long as the test wants.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    ASSERT_TRUE(waitUntil([&] { return ticks >= 10; }));
    EXPECT_FALSE(read.isFinished());
    EXPECT_FALSE(all.isFinished());
    EXPECT_FALSE(saved.isFinished());

    other->exec("COMMIT");
    other.reset(); // an exclusive connection keeps its lock until it closes
    ASSERT_EQ(await(read).size(), 1);
    EXPECT_EQ(await(read).first().name, QStringLiteral("Films"));
    EXPECT_EQ(await(saved).id, QStringLiteral("XC_2"));
    ASSERT_TRUE(waitFor(all, std::chrono::seconds(30)));
    EXPECT_EQ(idsOf(await(playlists.findAll())), QStringList{QStringLiteral("XC_2")});
}

TEST_F(StoreWorkersTest, workersKeepTheirConnectionsAndOpenAReplacedFileAnew) {
    seed();
    LogCapture log;
    for (int i = 0; i < 10; ++i) ASSERT_EQ(await(categories.categories(QStringLiteral("XC_1"), CategoryType::movies)).size(), 1);
    EXPECT_EQ(openings(log), 1) << "one reader, opened once";

    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(waitFor(categories.saveAll({category("XC_1", 2 + i, "More")})));
        ASSERT_EQ(await(categories.findById(ContentId{QStringLiteral("XC_1"), IntExternalId{2 + i}})).name, "More");
    }
    EXPECT_EQ(openings(log), 2) << "and the writer, opened once";

    // Removed and created anew by someone else: the old connections are not used for the new file.
    for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(dataStorePath() + QLatin1String(suffix));
    {
        RealmHolder holder;
        holder.realm().write([](Realm& r) { r.add(RealmCategoryRepository::toRealm(category("XC_1", 9, "New file"))); });
        holder.close();
    }
    const QList<Category> now = await(categories.categories(QStringLiteral("XC_1"), CategoryType::movies));
    ASSERT_EQ(now.size(), 1);
    EXPECT_EQ(now.first().name, QStringLiteral("New file"));
    EXPECT_EQ(openings(log), 4); // the test's own connection and the reader's new one
    for (const LogLine& line : log.lines(LogLevel::Info))
        if (line.text.startsWith(kOpening)) EXPECT_EQ(line.text, kOpening + dataStorePath());
}

// The writer's commits leave copying the log back to the checkpointer, which brings the file up
// to date on its own thread and never creates a file that was removed.
TEST_F(StoreWorkersTest, theWritersLogIsCopiedBackIntoTheFileOnAThreadOfItsOwn) {
    const QString longName(400, QLatin1Char('n'));
    // Some 8 MB of rows: well past the size at which a log is copied back.
    ASSERT_TRUE(waitFor(StoreWorkers::write(std::nullopt, [longName](Realm& r) {
        r.addMany<RealmCategory>(20000, [&](qsizetype i) {
            return RealmCategoryRepository::toRealm(category("XC_1", i + 1, longName + QString::number(i)));
        });
    })));
    Checkpointer::waitUntilIdle();
    const qint64 bytes = await(StoreWorkers::read(std::nullopt, [](Realm& r) {
        return r.database().execAndGet("PRAGMA page_count").getInt64() * r.database().execAndGet("PRAGMA page_size").getInt64();
    }));
    EXPECT_GT(bytes, 8'000'000);
    EXPECT_EQ(QFileInfo(dataStorePath()).size(), bytes) << "every page is in the file, not only in its log";
    EXPECT_EQ(await(categories.categories(QStringLiteral("XC_1"), CategoryType::movies)).size(), 20000);

    const QString removed = storeFolder() + QStringLiteral("/removed.realm");
    ASSERT_TRUE(Checkpointer::request(removed));
    Checkpointer::waitUntilIdle();
    EXPECT_FALSE(QFile::exists(removed));
}

// Every notice of the commits made so far has reached the context once a read queued behind them
// on the watch reader is back there: notices are queued to the context, then read in order.
void settleNotices(QObject& context) {
    bool done = false;
    QMetaObject::invokeMethod(&context, [&] {
        StoreWorkers::readOn(StoreWorkers::kWatchReader, std::nullopt, [](Realm&) { return 0; })
            .then(&context, [&](int) { done = true; });
    }, Qt::QueuedConnection);
    ASSERT_TRUE(waitUntil([&] { return done; }));
}

TEST_F(StoreWorkersTest, watchersOnTheInterfaceThreadSeeTheWritersCommitsInOrder) {
    QObject context;
    QList<QStringList> seen;
    Subscription watching = playlists.watchAll()->subscribe(&context, [&](const QList<PlaylistInfo>& list) {
        EXPECT_EQ(QThread::currentThread(), context.thread());
        seen << idsOf(list);
    });
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 1; }));
    EXPECT_TRUE(seen.first().isEmpty());

    QList<QFuture<PlaylistInfo>> saves;
    for (int i = 1; i <= 5; ++i) saves << playlists.save(QStringLiteral("XC_%1").arg(i), CreatePlaylist{playlist(QStringLiteral("XC_%1").arg(i))});
    for (const auto& save : saves) ASSERT_TRUE(waitFor(save, std::chrono::seconds(30)));
    ASSERT_TRUE(waitUntil([&] { return seen.last().size() == 5; }));
    for (qsizetype i = 1; i < seen.size(); ++i)
        EXPECT_TRUE(seen[i].size() >= seen[i - 1].size() && seen[i].mid(0, seen[i - 1].size()) == seen[i - 1])
            << "notice " << i << " went back";

    // A change of guide sources alone is no playlist notice; a deletion is.
    RealmEpgRepository sources;
    EpgSource source;
    source.id = QStringLiteral("src00001");
    source.url = QStringLiteral("http://guide.example/xmltv.xml");
    settleNotices(context);
    const qsizetype before = seen.size();
    ASSERT_TRUE(waitFor(sources.saveSource(source)));
    ASSERT_TRUE(waitFor(playlists.remove(QStringLiteral("XC_1")), std::chrono::seconds(30)));
    settleNotices(context);
    EXPECT_EQ(seen.size(), before + 1);
    EXPECT_EQ(seen.last().size(), 4);

    // A watch on the interface thread's own connection sees the writer's commits too.
    RealmHolder mine;
    int notices = 0;
    Subscription hidden = mine.realm().results<RealmCategoryUserData>().watch(&context, [&](const auto&) { ++notices; });
    ASSERT_TRUE(waitUntil([&] { return notices == 1; }));
    ASSERT_TRUE(waitFor(categories.setHiddenMany({ContentId{QStringLiteral("XC_1"), IntExternalId{1}}},
                                               VisibilityChange{VisibilityData{false, 1}})));
    ASSERT_TRUE(waitUntil([&] { return notices == 2; }));
    mine.close();
}

} // namespace
} // namespace vireo::test
