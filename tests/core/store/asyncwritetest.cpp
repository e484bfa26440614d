// Writes from other threads: asynchronous writes, short-lived workers and change notices.
#include "tests/core/store/storefixture.h"

#include "core/apperror.h"
#include "tests/testsupport.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

namespace vireo::test {
namespace {

// Tests how writes made off the caller's path reach the store and its watchers. Worker threads and
// asynchronous writes commit through their own handles, while the test thread keeps its event loop
// turning until a future ends or a notice arrives. Semaphores fix the order of competing
// transactions. To show that a notice does not come, a test starts a later event that must arrive
// and then checks that the recorded values have not grown.
RealmPlaylist playlist(const QString& id) {
    RealmPlaylist p;
    p.id = id;
    p.name = id;
    p.refresh_preferences = RealmRefreshPreferences{};
    return p;
}

class AsyncWriteTest : public StoreTest {
protected:
    // The holder closes first, so its store handle is gone before the base fixture tears down.
    void TearDown() override {
        m_holder.close();
        StoreTest::TearDown();
    }
    RealmHolder m_holder;
};

TEST_F(AsyncWriteTest, asyncWriteWaitsForTheLockWithoutBlockingTheCaller) {
    Realm& realm = m_holder.realm();
    const StoreConfig config = realm.config();
    // The first semaphore reports that the importer is inside its transaction; the second keeps it
    // there until the test lets go.
    QSemaphore inTransaction, release;
    std::unique_ptr<QThread> importer(QThread::create([&] {
        auto other = Realm::open(config);
        other->write([&](Realm& r) {
            r.add(playlist(QStringLiteral("XC_import")));
            inTransaction.release();
            // The limit of 20 seconds ends the transaction even if no release comes.
            release.tryAcquire(1, 20'000);
        });
    }));
    importer->start();
    // The asynchronous write must start after the importer holds the lock, or it could commit at
    // once and there would be no waiting to observe.
    ASSERT_TRUE(inTransaction.tryAcquire(1, 10'000));

    QElapsedTimer timer;
    timer.start();
    QFuture<int> future = realm.writeAsync([](Realm& r) {
        r.add(playlist(QStringLiteral("XC_ui")));
        return 42;
    });
    EXPECT_LT(timer.elapsed(), 2000); // the lock is held for as long as the test wants

    // The caller's event loop keeps running while the write waits for the lock.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    // Timer ticks are delivered by this thread's event loop, so five of them show it is running
    // while the importer still holds its transaction.
    ASSERT_TRUE(waitUntil([&] { return ticks >= 5; }));
    EXPECT_FALSE(future.isFinished());

    release.release();
    ASSERT_TRUE(waitFor(future));
    EXPECT_EQ(future.result(), 42);
    importer->wait();
    // XC_import from the importer and XC_ui from the asynchronous write.
    EXPECT_EQ(realm.count<RealmPlaylist>(), 2);
}

TEST_F(AsyncWriteTest, failedAsyncWriteRollsBackAndEndsTheFutureWithTheError) {
    Realm& realm = m_holder.realm();
    // The add succeeds before the throw, so the count of 0 at the end comes from a rollback and
    // not from a write that did nothing.
    QFuture<void> future = realm.writeAsync([](Realm& r) {
        r.add(playlist(QStringLiteral("XC_a")));
        throw AppError(QStringLiteral("write failed"));
    });
    ASSERT_TRUE(waitFor(future));
    try {
        // Waiting on a future that holds an exception throws it again here, with its own type.
        future.waitForFinished();
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("write failed"));
    }
    EXPECT_EQ(realm.count<RealmPlaylist>(), 0);
}

TEST_F(AsyncWriteTest, watcherGetsOneNoticeAtStartAndOnePerCommitThatTouchesItsClass) {
    Realm& realm = m_holder.realm();
    QList<qsizetype> notices;
    QObject context;
    // Each notice is recorded as the list's size, so the sequence shows both how many came and
    // what each one read. The store is empty at the start, which gives the first 0.
    Subscription token = realm.results<RealmPlaylist>().watch(&context, [&](const QList<RealmPlaylist>& list) {
        EXPECT_EQ(QThread::currentThread(), context.thread());
        notices << list.size();
    });
    ASSERT_TRUE(waitUntil([&] { return notices.size() == 1; }));

    auto inWorker = RealmHolder::runInWorker([](Realm& r) {
        r.write([](Realm& w) { w.add(playlist(QStringLiteral("XC_a"))); });
        return QStringLiteral("done");
    });
    ASSERT_TRUE(waitFor(inWorker));
    EXPECT_EQ(inWorker.result(), QStringLiteral("done"));
    // The notice is queued to this thread by the commit and read when it is delivered: wait for
    // it before the next commit, or it would carry that commit's results too.
    ASSERT_TRUE(waitUntil([&] { return notices.size() == 2; }));
    // A commit of another class notifies nothing; the next playlist commit gives the third notice.
    auto sourceOnly = RealmHolder::runInWorker([](Realm& r) {
        r.write([](Realm& w) { w.add(RealmEpgSource{QStringLiteral("s1"), QStringLiteral("S"), QStringLiteral("u")}); });
    });
    ASSERT_TRUE(waitFor(sourceOnly));
    // If the source commit had notified before this write, a second 1 would stand in the sequence.
    realm.write([](Realm& r) { r.add(playlist(QStringLiteral("XC_b"))); });
    ASSERT_TRUE(waitUntil([&] { return notices.size() >= 3; }));
    EXPECT_EQ(notices, (QList<qsizetype>{0, 1, 2}));

    token.cancel();
    realm.write([](Realm& r) { r.add(playlist(QStringLiteral("XC_c"))); });
    int marker = 0;
    QObject other;
    // Waiting for this later watcher's first notice runs the event loop after the XC_c commit,
    // which gives a notice for the cancelled token its chance to show up.
    Subscription second = realm.results<RealmPlaylist>().watch(&other, [&](const QList<RealmPlaylist>&) { ++marker; });
    ASSERT_TRUE(waitUntil([&] { return marker == 1; }));
    EXPECT_EQ(notices.size(), 3);
}

TEST_F(AsyncWriteTest, storeStreamEndsWithItsContextAndWithItsStore) {
    Realm& realm = m_holder.realm();
    StoreObservable<qint64> counts(realm, {QStringLiteral("RealmChannel")}, [](Realm& r) { return r.count<RealmChannel>(); });
    QList<qint64> seen;
    // On the heap, so that the test can end its life while the stream is still subscribed.
    auto* context = new QObject;
    Subscription subscription = counts.subscribe(context, [&](qint64 n) { seen << n; });
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 1; }));
    auto addChannel = [&](const QString& key) {
        realm.write([&](Realm& r) {
            RealmChannel c;
            c.internal_id = key;
            r.add(c);
        });
    };
    addChannel(QStringLiteral("XC_a#1"));
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 2; }));
    delete context;
    addChannel(QStringLiteral("XC_a#2"));

    QObject marker;
    QList<qint64> markerSeen;
    Subscription markerSubscription = counts.subscribe(&marker, [&](qint64 n) { markerSeen << n; });
    ASSERT_TRUE(waitUntil([&] { return markerSeen.size() == 1; }));
    // Closing the store ends the marker's stream although its context lives on, so the third
    // channel, written through another holder, must not reach it.
    m_holder.close();
    RealmHolder writer;
    writer.realm().write([](Realm& r) {
        RealmChannel c;
        c.internal_id = QStringLiteral("XC_a#3");
        r.add(c);
    });
    QObject flush;
    Subscription flushSubscription = writer.realm().results<RealmChannel>().watch(&flush, [](const QList<RealmChannel>&) {});
    int flushed = 0;
    // Queued after the commit, this call runs behind events already posted to this thread.
    QMetaObject::invokeMethod(&flush, [&] { ++flushed; }, Qt::QueuedConnection);
    ASSERT_TRUE(waitUntil([&] { return flushed == 1; }));
    EXPECT_EQ(seen, (QList<qint64>{0, 1}));
    EXPECT_EQ(markerSeen, QList<qint64>{2});
}

TEST_F(AsyncWriteTest, runInWorkerLogsAndReRaisesTheErrorOfItsFunction) {
    LogCapture log;
    auto future = RealmHolder::runInWorker([](Realm& r) -> int {
        // This transaction commits before the throw, so the later error cannot undo it.
        r.write([](Realm& w) { w.add(playlist(QStringLiteral("XC_a"))); });
        throw AppError(QStringLiteral("worker failed"));
    });
    ASSERT_TRUE(waitFor(future));
    EXPECT_THROW(future.waitForFinished(), AppError);
    ASSERT_EQ(log.lines(LogLevel::Error).size(), 1);
    EXPECT_EQ(log.lines(LogLevel::Error)[0].text, QStringLiteral("worker failed"));
    // The committed write stays; the worker's handle is closed, so the file is free to remove.
    EXPECT_EQ(m_holder.realm().count<RealmPlaylist>(), 1);
}

} // namespace
} // namespace vireo::test
