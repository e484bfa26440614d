/*
 * Tests the live update client against a fake sync server and a clock that is advanced by hand.
 * After a sign-in the client asks the server whether live updates are on, schedules one sync and,
 * if they are on, subscribes to a topic for the user and device. Messages on that topic are
 * gathered into one sync after a quiet second, and a lost socket is followed by a new connection
 * after a delay. Network events arrive in real time while delays pass only on the test clock, so
 * the tests first wait for an event and then advance.
 */
#include "cloud/live/websocketutils.h"
#include "tests/cloud/syncfixture.h"
#include "tests/core/sync/uploadsonlysync.h"

#include <QSignalSpy>
#include <QTcpServer>

namespace vireo::test {
namespace {

using namespace std::chrono_literals;

// Only the sync from the cloud succeeds and is counted. The uploads and the delete answer with a
// failure, as these tests have no use for them.
class CountingSync : public UploadsOnlySync {
public:
    FutureResult<SyncUser> uploadPlaylist(const PlaylistInfo&) override { return none(); }
    FutureResult<SyncUser> deletePlaylist(const QString&) override { return none(); }
    FutureResult<SyncUser> uploadPlayback() override { return none(); }
    FutureResult<SyncUser> uploadFavorites() override { return none(); }
    FutureResult<SyncUser> uploadGroups() override { return none(); }
    FutureResult<Unit> syncFromCloud() override {
        ++syncs;
        return QtFuture::makeReadyFuture(Success());
    }
    int syncs = 0;

private:
    static FutureResult<SyncUser> none() { return QtFuture::makeReadyFuture(Failure<SyncUser>(AppError("unused"))); }
};

// Counts the timers asked for: each sync message asks for one.
class CountingClock : public TestClock {
public:
    // Counts requests, not timers still pending. A debounce that replaces its timer ten times adds
    // ten here, so a test can see that each message arrived without moving the clock.
    TimerHandle callAfter(std::chrono::milliseconds delay, QObject* context, std::function<void()> action) override {
        ++asked;
        return TestClock::callAfter(delay, context, std::move(action));
    }
    int asked = 0;
};

// The clients that make() builds point at the clock and the sync held here, so they must not
// outlive the fixture; the tests keep them in locals.
class StompLiveUpdateTest : public ::testing::Test {
protected:
    // A port of 0 means that the server did not start. A fatal failure here keeps the test body
    // from running.
    void SetUp() override { ASSERT_NE(server.start(), 0); }
    std::unique_ptr<WebSocketUtils> make(std::optional<QUrl> base = std::nullopt) {
        WebSocketUtils::Deps setup;
        setup.api = SyncApi{base.value_or(server.baseUrl())};
        setup.syncService = [this] { return sync; };
        setup.deviceId = [] { return Success(QStringLiteral("d1")); };
        setup.clock = &clock;
        return std::make_unique<WebSocketUtils>(setup);
    }
    FakeSyncServer server;
    // The client waits 5 s before it connects again.
    void passTheReconnectDelay() {
        // The loss of a socket is noticed through the event loop. Advancing before the timer
        // exists would spend the 5 s on nothing, and the client would then wait for good. The
        // count must be exactly 1, so no sync may be pending at this point.
        ASSERT_TRUE(waitUntil([&] { return clock.pendingTimers() == 1; })) << "a reconnect is scheduled";
        clock.advance(5000ms);
    }
    std::shared_ptr<CountingSync> sync = std::make_shared<CountingSync>();
    CountingClock clock;
};

TEST_F(StompLiveUpdateTest, ASignInSubscribesTheUsersDeviceTopicAndMessagesDebounceToOneSync) {
    LogCapture log;
    auto live = make();
    QSignalSpy subscribed(&server, &FakeSyncServer::subscribed);
    ASSERT_TRUE(waitFor(live->onUserLogged("abc")));
    ASSERT_EQ(server.requests("/sync/liveUpdate").size(), 1);
    EXPECT_FALSE(server.requests("/sync/liveUpdate")[0].hasHeader("Authorization")) << "sent without headers";
    EXPECT_TRUE(live->syncPending()) << "one sync after each sign-in";
    clock.advance(1000ms);
    EXPECT_EQ(sync->syncs, 1);

    // The text after << is built only if the wait fails; it then shows the whole log.
    ASSERT_TRUE(test::waitUntil([&] { return !subscribed.isEmpty(); }, std::chrono::milliseconds(20000))) << [&] {
        QString all;
        for (const auto& l : log.lines()) all += l.text + "\n";
        return all.toStdString();
    }();
    EXPECT_EQ(subscribed[0][0].toByteArray(), "/topic/onSync/abc/d1");
    const auto connect = server.framesReceived().first();
    EXPECT_EQ(connect.header("heart-beat"), "20000,20000");
    ASSERT_TRUE(waitUntil([&] { return log.contains("Subscribing on path /topic/onSync/abc/d1"); }));
    const int asked = clock.asked;
    // Even rounds send an empty body and odd ones "{}"; both kinds must count as a sync message.
    for (int i = 0; i < 10; ++i) server.publish("/topic/onSync/abc/d1", i % 2 ? QByteArray("{}") : QByteArray());
    ASSERT_TRUE(waitUntil([&] { return clock.asked == asked + 10; })) << "the ten messages arrived";
    // The clock stood still while the ten messages came in, so the last one leaves the sync due
    // 1000 ms from here: none at 999 ms, one at 1000 ms.
    clock.advance(999ms);
    EXPECT_EQ(sync->syncs, 1) << "not before a quiet second";
    clock.advance(1ms);
    EXPECT_EQ(sync->syncs, 2) << "ten messages, one sync";
    EXPECT_TRUE(log.contains("Live update status enable : true"));
    EXPECT_TRUE(log.contains("onSyncMessageReceived !, message: "));

    // The server drops the socket: after the 5 s delay the topic is subscribed once again.
    subscribed.clear();
    server.dropConnections();
    passTheReconnectDelay();
    ASSERT_TRUE(test::waitUntil([&] { return !subscribed.isEmpty(); }));
    // One subscription but two connections: the dropped one is no longer listed, while the
    // connection count goes on.
    EXPECT_EQ(server.subscriptions().size(), 1);
    EXPECT_EQ(server.stompConnections(), 2);

    live->onUserNotLogged();
    ASSERT_TRUE(waitUntil([&] { return server.openSockets() == 0; }));
    EXPECT_FALSE(live->userId());
    EXPECT_FALSE(live->stompClient().isActive());
}

TEST_F(StompLiveUpdateTest, LiveUpdatesOffOrUnreachableScheduleAtMostTheOneSync) {
    // None of these words turns live updates on: "true " has a trailing blank and "TRUE" differs
    // in case. The server did answer, though, so the sync of the sign-in is still scheduled.
    for (const QByteArray word : {QByteArray("true "), QByteArray(""), QByteArray("TRUE")}) {
        server.setLiveUpdate(word);
        auto live = make();
        ASSERT_TRUE(waitFor(live->onUserLogged("abc")));
        EXPECT_TRUE(live->syncPending()) << word.toStdString();
        EXPECT_FALSE(live->stompClient().isActive()) << word.toStdString();
        EXPECT_FALSE(live->userId());
    }
    // Port 0 lets the system pick a free port. Once the probe is closed, a connection to that port
    // is refused.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const QUrl closed(QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort()));
    probe.close(); // nothing listens there
    auto live = make(closed);
    ASSERT_TRUE(waitFor(live->onUserLogged("abc")));
    EXPECT_FALSE(live->syncPending()) << "no answer, no sync";
}

TEST_F(StompLiveUpdateTest, AccountChangesReachTheLiveUpdatesTwoSecondsAfterTheLast) {
    FixedAuth auth;
    auto live = make();
    // The interface gives out a plain Observable, while the test has to push values. The cast
    // holds only as long as FixedAuth keeps a BehaviorSubject behind it.
    BehaviorSubject<std::optional<Account>>& changes = static_cast<BehaviorSubject<std::optional<Account>>&>(auth.accountChanges());
    AccountLiveUpdates driver(auth, *live, clock);
    QCoreApplication::processEvents();
    changes.push(Account{"abc", std::nullopt, "Google"});
    QCoreApplication::processEvents();
    clock.advance(1000ms);
    // The sign-in came at 0 ms and this sign-out at 1000 ms, which starts the two seconds anew. At
    // 3000 ms only the sign-out is passed on, so the first sign-in never reaches the server.
    changes.push(std::nullopt); // signed out again within 2 s
    QCoreApplication::processEvents();
    LogCapture log;
    clock.advance(2000ms);
    EXPECT_TRUE(log.contains("onUserNotLogged")) << "the sign-out was passed on";
    changes.push(Account{"abc", std::nullopt, "Google"});
    QCoreApplication::processEvents();
    clock.advance(2000ms);
    ASSERT_TRUE(waitUntil([&] { return log.contains("Live update status enable : true"); }));
    EXPECT_EQ(server.requests("/sync/liveUpdate").size(), 1) << "only the sign-out and this sign-in were passed on";
}

// A refused subscription (an ERROR frame) and a refused connection are both told as
// "Websocket error"; the client connects again after its delay and subscribes once more.
TEST_F(StompLiveUpdateTest, RefusalsAreLoggedAsWebsocketErrorsAndTheTopicIsSubscribedAgain) {
    LogCapture log;
    auto live = make();
    QSignalSpy subscribed(&server, &FakeSyncServer::subscribed);
    server.answerWithError("SUBSCRIBE", "Not allowed");
    ASSERT_TRUE(waitFor(live->onUserLogged("abc")));
    // This also clears the sync timer, so that the reconnect timer is the only one left when
    // passTheReconnectDelay() counts them.
    clock.advance(1000ms); // the sync of the sign-in
    ASSERT_TRUE(waitUntil([&] { return log.contains("Websocket done"); }));
    EXPECT_TRUE(log.contains("Websocket error: ERROR from the server: Not allowed"));
    EXPECT_TRUE(subscribed.isEmpty());
    passTheReconnectDelay();
    ASSERT_TRUE(waitUntil([&] { return !subscribed.isEmpty(); }));

    log.clear();
    // The port must be closed before the reconnect delay passes, or the next attempt would
    // succeed.
    server.stopListening();
    server.dropConnections();
    ASSERT_TRUE(waitUntil([&] { return log.contains("Websocket done"); }));
    // Cleared once more, so that the next "Websocket done" can only come from the attempt on the
    // closed port.
    log.clear();
    passTheReconnectDelay();
    ASSERT_TRUE(waitUntil([&] { return log.contains("Websocket done"); })) << "the attempt on the closed port ended";
    EXPECT_TRUE(log.contains("Websocket error: ")) << "the refused connection is told";
    live->onUserNotLogged();
}

} // namespace
} // namespace vireo::test
