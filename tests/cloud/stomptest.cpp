/*
 * Tests the STOMP code in two layers. The frame tests compare encoded bytes and feed a reader
 * piece by piece; the client tests connect a client to a fake server over a WebSocket and count
 * its callbacks. Network effects are awaited with waitUntil, while the reconnect delay and
 * heart-beats run on a test clock moved by hand. A timer therefore has to be pending before the
 * clock is advanced, or the advance passes it by.
 */
#include "cloud/stomp/stompclient.h"
#include "core/apperror.h"
#include "tests/fakes/sync/fakesyncserver.h"
#include "tests/testsupport.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vireo {
namespace {

using namespace std::chrono_literals;

// The bytes of a literal, embedded NULs included.
template <std::size_t N>
QByteArray bytes(const char (&text)[N]) { return QByteArray(text, N - 1); }

// In the SUBSCRIBE headers a colon becomes \c, a line feed \n and a backslash is doubled. Only the
// frame with a body gets a content-length, here 2 for "hi", and a NUL byte ends each frame.
TEST(StompFrameTest, EncodesWithEscapedHeadersAndLength) {
    EXPECT_EQ(StompFrame({"SUBSCRIBE", {{"id", "sub-0"}, {"destination", "/topic/a:b\nc\\d"}}, {}}).encode(),
              bytes("SUBSCRIBE\nid:sub-0\ndestination:/topic/a\\cb\\nc\\\\d\n\n\0"));
    EXPECT_EQ(StompFrame({"SEND", {{"destination", "/q"}}, "hi"}).encode(),
              bytes("SEND\ndestination:/q\ncontent-length:2\n\nhi\0"));
    // CONNECT is not escaped.
    EXPECT_EQ(StompFrame({"CONNECT", {{"accept-version", "1.2"}, {"host", "h:1"}}, {}}).encode(),
              bytes("CONNECT\naccept-version:1.2\nhost:h:1\n\n\0"));
}

// The MESSAGE is cut in the middle of its headers and mixes CRLF with bare LF line ends, so the
// reader has to keep partial input and accept both. The last chunk completes it and also holds a
// heart-beat and a whole ERROR, which is why a single feed returns two frames.
TEST(StompFrameTest, ReadsFramesAcrossChunksWithHeartBeatsBetween) {
    StompFrameReader reader;
    EXPECT_TRUE(reader.feed("\n\r\n").isEmpty()) << "heart-beats only";
    EXPECT_TRUE(reader.feed("MESSAGE\r\nsubscription:sub-1\r\ndestination:/t\\c1\n").isEmpty());
    const QList<StompFrame> frames = reader.feed(bytes("content-length:3\n\na\0b\0\n\nERROR\nmessage:x\nmessage:y\n\n\0"));
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames[0].command, "MESSAGE");
    // The \c received in the header is turned back into a colon.
    EXPECT_EQ(frames[0].header("destination"), "/t:1");
    EXPECT_EQ(frames[0].body, bytes("a\0b")) << "a body with a NUL, read by its length";
    EXPECT_EQ(frames[1].header("message"), "x") << "the first of a repeated header counts";
    EXPECT_TRUE(frames[1].body.isEmpty());

    // Three broken frames: an escape that STOMP does not define, a header line without a colon,
    // and a body whose announced length of 1 is followed by "b" where the NUL belongs. Each gets a
    // fresh reader, so nothing buffered from the one before can affect it.
    for (const QByteArray bad : {bytes("MESSAGE\nh:\\t\n\n\0"), bytes("MESSAGE\nnocolon\n\n\0"),
                                 bytes("SEND\ncontent-length:1\n\nab\0")}) {
        StompFrameReader r;
        EXPECT_THROW(r.feed(bad), AppError) << bad.toStdString();
    }
}

// The length is the largest signed 64-bit number. A reader that added even the closing NUL to it
// would overflow and could take the frame for complete or broken, instead of asking for more
// bytes.
TEST(StompFrameTest, AFrameAnnouncingAHugeBodyWaitsForIt) {
    StompFrameReader reader;
    EXPECT_TRUE(reader.feed("MESSAGE\ncontent-length:9223372036854775807\n\nabc").isEmpty());
    EXPECT_TRUE(reader.feed("def").isEmpty());
}

class StompClientTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no client is pointed at a
    // server that did not start.
    void SetUp() override { ASSERT_NE(server.start(), 0); }

    // The callbacks and the clock pointer refer to the fixture, so a client built from this must
    // not outlive it; the tests keep theirs as locals. A test that replaces onConnect has to count
    // connects itself.
    StompConfig config() {
        StompConfig c;
        c.url = server.websocketUrl();
        c.reconnectDelay = 5000ms;
        c.clock = &clock;
        c.onConnect = [this](const StompFrame&) { ++connects; };
        c.onWebSocketError = [this](const QString& error) { errors << error; };
        c.onWebSocketDone = [this] { ++dones; };
        return c;
    }
    // The client waits for its reconnect delay: let it pass.
    void passTheReconnectDelay() {
        // Exactly one timer may be pending, so those of the lost connection must be gone by now.
        // The two steps, 4999 ms and 1 ms, add up to the 5000 ms set in config(). A failed ASSERT
        // leaves only this helper, not the calling test.
        ASSERT_TRUE(test::waitUntil([&] { return clock.pendingTimers() == 1; })) << "a reconnect is scheduled";
        clock.advance(4999ms);
        EXPECT_EQ(clock.pendingTimers(), 1) << "not before the delay";
        clock.advance(1ms);
    }

    test::FakeSyncServer server;
    TestClock clock;
    // Counts completed STOMP handshakes; a refused attempt leaves it alone but still adds to
    // dones.
    int connects = 0;
    int dones = 0;
    QStringList errors;
};

TEST_F(StompClientTest, SubscribesByIdAndRoutesMessagesToTheirSubscription) {
    StompConfig c = config();
    c.heartbeatOutgoing = 5000ms;
    c.heartbeatIncoming = 5000ms;
    StompClient client(c);
    client.activate();
    ASSERT_TRUE(test::waitUntil([&] { return connects == 1; }));
    const test::WireFrame connect = server.framesReceived().first();
    EXPECT_EQ(connect.command, "CONNECT");
    EXPECT_EQ(connect.header("accept-version"), "1.2");
    EXPECT_EQ(connect.header("heart-beat"), "5000,5000");

    QList<QByteArray> a, b;
    // subscribe() returns the function that ends this subscription. The one for /topic/b is
    // discarded below, and that subscription stays open all the same.
    auto unsubscribeA = client.subscribe("/topic/a", [&](const StompFrame& f) { a << f.body; });
    client.subscribe("/topic/b", [&](const StompFrame& f) { b << f.body; });
    // SUBSCRIBE frames travel over the socket, so publishing before the server has both would
    // reach nobody.
    ASSERT_TRUE(test::waitUntil([&] { return server.subscriptions().size() == 2; }));
    EXPECT_NE(server.subscriptions()[0].id, server.subscriptions()[1].id);
    EXPECT_EQ(server.publish("/topic/a", "one"), 1);
    EXPECT_EQ(server.publish("/topic/b", "two"), 1);
    ASSERT_TRUE(test::waitUntil([&] { return a.size() == 1 && b.size() == 1; }));
    EXPECT_EQ(a, QList<QByteArray>{"one"});
    EXPECT_EQ(b, QList<QByteArray>{"two"});

    QSignalSpy unsubscribed(&server, &test::FakeSyncServer::unsubscribed);
    unsubscribeA();
    unsubscribeA(); // a second call does nothing
    ASSERT_TRUE(unsubscribed.wait(5000));
    EXPECT_EQ(server.subscriptions().size(), 1);
    EXPECT_EQ(server.publish("/topic/a", "late"), 0);

    client.deactivate();
    ASSERT_TRUE(test::waitUntil([&] { return server.openSockets() == 0; }));
    // The client takes its leave with a DISCONNECT frame before the socket closes.
    EXPECT_EQ(server.framesReceived().last().command, "DISCONNECT");
}

TEST_F(StompClientTest, ReconnectsAfterTheServerDropsTheSocketUntilDeactivated) {
    StompClient client(config());
    client.activate();
    ASSERT_TRUE(test::waitUntil([&] { return connects == 1; }));
    server.dropConnections();
    ASSERT_TRUE(test::waitUntil([&] { return dones == 1; }));
    passTheReconnectDelay();
    ASSERT_TRUE(test::waitUntil([&] { return connects == 2; })) << "a new STOMP connection after the delay";
    EXPECT_EQ(server.stompConnections(), 2);

    server.dropConnections();
    ASSERT_TRUE(test::waitUntil([&] { return clock.pendingTimers() == 1; }));
    // Only the reconnect timer is left at this point, and deactivate() has to cancel it. The 60 s
    // that follow are twelve times the delay, enough for a leftover timer to show as a third
    // connection.
    client.deactivate(); // while it waits to reconnect
    EXPECT_EQ(clock.pendingTimers(), 0) << "no reconnect is left waiting";
    clock.advance(60s);
    EXPECT_FALSE(client.isActive());
    EXPECT_EQ(server.stompConnections(), 2);
}

// Both sides name 100 ms, so that is the interval in each direction. At 199 ms the server's
// silence is still under the limit of 2 x 100 ms; at 200 ms the client gives the connection up,
// and the server has still counted just one beat.
TEST_F(StompClientTest, SendsHeartBeatsAndDropsAConnectionWhoseBeatsStop) {
    server.setHeartBeat(100, 100); // the server promises beats every 100 ms and sends none
    StompConfig c = config();
    c.heartbeatOutgoing = 100ms;
    c.heartbeatIncoming = 100ms;
    StompClient client(c);
    client.activate();
    ASSERT_TRUE(test::waitUntil([&] { return connects == 1; }));
    clock.advance(100ms);
    ASSERT_TRUE(test::waitUntil([&] { return server.heartBeatsReceived() == 1; })) << "a beat after 100 ms";
    clock.advance(99ms);
    EXPECT_TRUE(client.isConnected()) << "silent for less than twice the server's interval";
    clock.advance(1ms);
    ASSERT_TRUE(test::waitUntil([&] { return dones == 1; })) << "the silent connection was given up";
    EXPECT_EQ(server.heartBeatsReceived(), 1);
    passTheReconnectDelay();
    ASSERT_TRUE(test::waitUntil([&] { return connects == 2; })) << "and made anew";
}

// An ERROR ends the connection (STOMP 1.2), even from a server that leaves the socket open: the
// client tells it as an error, closes and connects again after its delay.
TEST_F(StompClientTest, AnErrorFrameEndsTheConnectionAndTheClientConnectsAgain) {
    // The two rounds differ in timing: a refused CONNECT fails before onConnect has run, a refused
    // SUBSCRIBE after it.
    for (const QByteArray refused : {QByteArray("CONNECT"), QByteArray("SUBSCRIBE")}) {
        SCOPED_TRACE(refused.toStdString());
        // Both rounds use the same fixture, so the counts of the first must not leak into the
        // second.
        connects = dones = 0;
        errors.clear();
        server.answerWithError(refused, "Access denied");
        StompConfig c = config();
        // onConnect has to be in the config before the client exists, so it reaches the client
        // through this pointer, which is set before activate() can lead to a call.
        StompClient* self = nullptr;
        c.onConnect = [&](const StompFrame&) {
            ++connects;
            self->subscribe("/topic/a", [](const StompFrame&) {});
        };
        StompClient client(c);
        self = &client;
        client.activate();
        ASSERT_TRUE(test::waitUntil([&] { return dones == 1; })) << "the client closed the socket";
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors[0], "ERROR from the server: Access denied (refused: " + refused + ")");
        EXPECT_FALSE(client.isConnected());
        passTheReconnectDelay();
        // No new setup is needed for this to succeed: the server's refusal does not repeat on the
        // second connection.
        ASSERT_TRUE(test::waitUntil([&] { return server.subscriptions().size() == 1; })) << "subscribed on the new connection";
        client.deactivate();
        // Lets the old socket go before the next round counts connections and subscriptions on the
        // same server.
        ASSERT_TRUE(test::waitUntil([&] { return server.openSockets() == 0; }));
    }
}

TEST_F(StompClientTest, ARefusedConnectionIsAnErrorAndIsRetriedWhileActive) {
    server.stopListening(); // nothing listens on that port any more
    StompClient client(config());
    client.activate();
    ASSERT_TRUE(test::waitUntil([&] { return dones == 1; }));
    ASSERT_EQ(errors.size(), 1) << "the refusal is told before the socket's end";
    EXPECT_FALSE(errors[0].isEmpty());
    passTheReconnectDelay();
    ASSERT_TRUE(test::waitUntil([&] { return dones == 2; })) << "a second attempt after the delay";
    EXPECT_EQ(errors.size(), 2);
    EXPECT_EQ(connects, 0);
    client.deactivate();
    // The second refusal would again be followed by a wait; deactivate() leaves no timer for it.
    EXPECT_EQ(clock.pendingTimers(), 0);
}

} // namespace
} // namespace vireo
