/*
 * Checks what the sync service sends and how it fails, by running it against the fake server and
 * reading back the recorded requests. One test seeds the store with rows that should and should
 * not go out and compares whole requests; the others cover refusals, failing tokens and answers,
 * time-outs, and the claim that switches sync off. Calls are asynchronous and pass through
 * await(), one at a time. Outside the first test each call builds its own service, so that changed
 * fixture settings take effect.
 */
#include "tests/cloud/syncfixture.h"

#include <QSignalSpy>

namespace vireo::test {
namespace {

using namespace std::chrono_literals;

// Keeps only the listed headers, in the order received, since the HTTP stack adds others, such as
// Host, that would spoil an exact comparison. Names are lowered because HTTP ignores their case;
// values stay untouched.
QList<QPair<QByteArray, QByteArray>> syncHeaders(const SyncRequest& r) {
    static const QList<QByteArray> ours = {"authorization", "x-app-version-code", "x-device-id", "x-device-name",
                                           "x-platform", "content-type"};
    QList<QPair<QByteArray, QByteArray>> out;
    for (const auto& [name, value] : r.headers)
        if (ours.contains(name.toLower())) out.append({name.toLower(), value});
    return out;
}

// A time-out is only recorded as a failure: result() then still blocks until the future finishes.
// An exception stored in the future is rethrown by result(), so a call that throws where a Failure
// is due fails its test.
template <typename T>
T await(QFuture<T> future) {
    EXPECT_TRUE(waitFor(future, 60s));
    return future.result();
}

class SyncUploadTest : public SyncTest {
protected:
    // Gives every filter something to drop. For user u1 only XC_a and 1S_b are linked with sync
    // on, so only these two appear as installedPlaylists. Rows of the other playlists must stay
    // out of the bodies, and so must the 1S_b rows, whose content id "abc" is not a number.
    void seed() {
        realm().write([](Realm& r) {
            r.add(playlist("XC_a", linkedTo("u1")));
            r.add(playlist("XC_other", linkedTo("u2")));      // another user's
            r.add(playlist("XC_off", std::nullopt));          // kept off the cloud
            r.add(playlist("XC_paused", linkedTo("u1", false))); // sync switched off
            r.add(playlist("1S_b", linkedTo("u1")));
            // The key joins playlist and content id: XC_a#7 goes out as playlist XC_a with
            // contentId 7.
            r.add(RealmChannelUserData{"XC_a#7", RealmPlayback{1709661849120, false, 0, 5000}, RealmFavorite{1709661849000, true}, {}});
            r.add(RealmChannelUserData{"XC_other#8", RealmPlayback{1, false, 0, 0}, RealmFavorite{1, true}, {}});
            r.add(RealmChannelUserData{"1S_b#abc", RealmPlayback{1, false, 0, 0}, RealmFavorite{1, true}, {}});
            r.add(RealmChannelUserData{"XC_paused#9", RealmPlayback{1, false, 0, 0}, std::nullopt, {}});
            r.add(RealmMovieUserData{"XC_a#30", {}, RealmFavorite{2000, false}, RealmPlayback{3000, true, 120000, 30000}});
            // Has playback but no favorite, so it belongs in the first upload and not in the
            // second.
            r.add(RealmMovieUserData{"XC_a#31", {}, std::nullopt, RealmPlayback{4000, false, 0, 0}});
            r.add(RealmSeriesUserData{"XC_a#10", RealmFavorite{5000, true}, {}});
            // Carries its own key and that of its series, and goes out as type Series with
            // contentId 10 and episodeId 55.
            r.add(RealmEpisodeUserData{"XC_a#55", "XC_a#10", RealmPlayback{6000, false, 100, 250}});
            // Of the four members only the two of XC_a are sent. Channel 8, marked as removed, is
            // among them, so that the server learns of the removal.
            r.add(RealmGroup{"g1", "News", 1000, 2000, false,
                             {RealmChannelInGroup{"g1#XC_a#7", "XC_a#7", "g1", 1500, false},
                              RealmChannelInGroup{"g1#1S_b#abc", "1S_b#abc", "g1", 1500, false},
                              RealmChannelInGroup{"g1#XC_off#3", "XC_off#3", "g1", 1500, false},
                              RealmChannelInGroup{"g1#XC_a#8", "XC_a#8", "g1", 1600, true}},
                             {}});
            // A deleted group is still uploaded, with no items and isDeleted true.
            r.add(RealmGroup{"g2", "Old", 1000, 3000, true, {}, {}});
        });
    }
};

TEST_F(SyncUploadTest, EveryUploadSendsItsBodyAndHeadersExactly) {
    seed();
    SyncServiceImpl sync = service();
    // Each call is awaited before the next starts, which makes the order of the recorded requests
    // match the targets below.
    ASSERT_TRUE(await(sync.uploadPlayback()).isSuccess());
    ASSERT_TRUE(await(sync.uploadFavorites()).isSuccess());
    ASSERT_TRUE(await(sync.uploadGroups()).isSuccess());
    PlaylistInfo info;
    info.id = "XC_a";
    info.name = "Zoë's";
    info.providerData.url = "http://tv.example:8080?username=me&password=pw";
    info.cloudSync = CloudSyncLinked{"u1", 0, true};
    ASSERT_TRUE(await(sync.uploadPlaylist(info)).isSuccess());
    ASSERT_TRUE(await(sync.deletePlaylist("XC_0123")).isSuccess());
    ASSERT_TRUE(await(sync.fetchUser()).isSuccess());
    ASSERT_TRUE(await(sync.enableSync()).isSuccess());
    ASSERT_TRUE(await(sync.disableSync()).isSuccess());

    const QList<SyncRequest> sent = server.requests();
    ASSERT_EQ(sent.size(), 8);
    const std::pair<const char*, const char*> targets[] = {
        {"PUT", "/sync/playback?enabled=false"},   {"PUT", "/sync/favorites?enabled=false"},
        {"PUT", "/sync/playback?enabled=false"},   {"PUT", "/sync/playlists"},
        {"DELETE", "/sync/playlists/XC_0123?onlyDisable=false"}, {"GET", "/sync/user"},
        {"DELETE", "/sync/toggle?enabled=true"},   {"POST", "/sync/toggle?enabled=false"},
    };
    const QList<QPair<QByteArray, QByteArray>> headers = {
        {"authorization", "Bearer id-token-of-u1"}, {"x-app-version-code", "1.0.0"}, {"x-device-id", "d1"},
        {"x-device-name", "desk (6.1)"},            {"x-platform", "Windows"},       {"content-type", "application/json"}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(sent[i].method, targets[i].first) << i;
        EXPECT_EQ(sent[i].target(), targets[i].second) << i;
        // All eight requests carry the same headers, content-type included, even those without a
        // body.
        EXPECT_EQ(syncHeaders(sent[i]), headers) << i;
    }
    // The body is compared as text, so key order and number format count as well. percent is the
    // position divided by the length and capped at 1: movie 30 gives 30000 / 120000 = 0.25, the
    // episode 250 / 100 = 2.5 and so 1.0. With a length of 0, position 5000 gives 1.0 and position
    // 0 gives 0.0. Dates are milliseconds since 1970 written in UTC, so 3000 becomes
    // 00:00:03.000Z.
    EXPECT_EQ(sent[0].body,
              R"({"installedPlaylists":["XC_a","1S_b"],"items":[)"
              R"({"playlist":"XC_a","date":"2024-03-05T18:04:09.120Z","isDeleted":false,"type":"Channel","contentId":7,"episodeId":-1,"percent":1.0,"positionInMilliseconds":5000},)"
              R"({"playlist":"XC_a","date":"1970-01-01T00:00:03.000Z","isDeleted":true,"type":"Movie","contentId":30,"episodeId":-1,"percent":0.25,"positionInMilliseconds":30000},)"
              R"({"playlist":"XC_a","date":"1970-01-01T00:00:04.000Z","isDeleted":false,"type":"Movie","contentId":31,"episodeId":-1,"percent":0.0,"positionInMilliseconds":0},)"
              R"({"playlist":"XC_a","date":"1970-01-01T00:00:06.000Z","isDeleted":false,"type":"Series","contentId":10,"episodeId":55,"percent":1.0,"positionInMilliseconds":250}]})");
    // Movie 30 is sent with isFavorite false, not left out, so that a withdrawn favorite reaches
    // the server.
    EXPECT_EQ(sent[1].body,
              R"({"installedPlaylists":["XC_a","1S_b"],"items":[)"
              R"({"playlist":"XC_a","isFavorite":true,"date":"2024-03-05T18:04:09.000Z","type":"Channel","contentId":7},)"
              R"({"playlist":"XC_a","isFavorite":false,"date":"1970-01-01T00:00:02.000Z","type":"Movie","contentId":30},)"
              R"({"playlist":"XC_a","isFavorite":true,"date":"1970-01-01T00:00:05.000Z","type":"Series","contentId":10}]})");
    EXPECT_EQ(sent[2].body,
              R"({"installedPlaylists":["XC_a","1S_b"],"items":[)"
              R"({"id":"g1","name":"News","type":"Channel","creationDate":"1970-01-01T00:00:01.000Z","lastModificationDate":"1970-01-01T00:00:02.000Z",)"
              R"("items":[{"id":7,"playlist":"XC_a","date":"1970-01-01T00:00:01.500Z","isRemoved":false},)"
              R"({"id":8,"playlist":"XC_a","date":"1970-01-01T00:00:01.600Z","isRemoved":true}],"isDeleted":false},)"
              R"({"id":"g2","name":"Old","type":"Channel","creationDate":"1970-01-01T00:00:01.000Z","lastModificationDate":"1970-01-01T00:00:03.000Z","items":[],"isDeleted":true}]})");
    // Parsed instead of compared as text, because the test does not set the dates: it can only
    // require that the two are equal and end in Z.
    const auto playlistBody = nlohmann::ordered_json::parse(sent[3].body.toStdString());
    EXPECT_EQ(playlistBody["id"], "XC_a");
    EXPECT_EQ(playlistBody["name"], "Zoë's");
    EXPECT_EQ(playlistBody["url"], "http://tv.example:8080?username=me&password=pw");
    EXPECT_EQ(playlistBody["addDate"], playlistBody["lastModificationDate"]);
    EXPECT_TRUE(QString::fromStdString(playlistBody["addDate"]).endsWith("Z"));
    for (int i : {4, 5, 6, 7}) EXPECT_TRUE(sent[i].body.isEmpty()) << i;
}

TEST_F(SyncUploadTest, UploadsRefuseWhatTheSignedInUserDoesNotOwn) {
    LogCapture log;
    auth->account.reset();
    // The service built in each lambda is destroyed when the lambda returns, before await() starts
    // waiting, so the returned future must not depend on it.
    const std::pair<const char*, std::function<FutureResult<SyncUser>()>> refused[] = {
        {"uploadPlaylist", [this] { return service().uploadPlaylist(PlaylistInfo{}); }},
        {"uploadPlayback", [this] { return service().uploadPlayback(); }},
        {"uploadFavorites", [this] { return service().uploadFavorites(); }},
        {"uploadGroups", [this] { return service().uploadGroups(); }},
    };
    for (const auto& [name, call] : refused) {
        const auto result = await(call());
        ASSERT_TRUE(result.isFailure()) << name;
        EXPECT_EQ(result.error().message(), "User not logged, abort") << name;
    }
    EXPECT_TRUE(server.requests().isEmpty()) << "nothing sent";
    EXPECT_TRUE(log.lines(LogLevel::Error).isEmpty()) << "a refusal is not logged";

    ASSERT_TRUE(await(service().fetchUser()).isSuccess());
    // The first request of this test; the four refused uploads ended before reaching the network.
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_FALSE(server.requests()[0].hasHeader("Authorization")) << "fetchUser goes without it";

    // Signed in, a playlist of another user (or with its sync off) is not uploaded.
    auth->account = Account{"u1", std::nullopt, "Google"};
    PlaylistInfo foreign;
    foreign.id = "XC_other";
    foreign.cloudSync = CloudSyncLinked{"u2", 0, true};
    PlaylistInfo paused = foreign;
    paused.cloudSync = CloudSyncLinked{"u1", 0, false};
    // One has the wrong owner, the other the right owner but its sync switched off; both get the
    // same error.
    for (const PlaylistInfo& p : {foreign, paused}) {
        const auto result = await(service().uploadPlaylist(p));
        ASSERT_TRUE(result.isFailure());
        EXPECT_EQ(result.error().message(), SyncServiceImpl::kNotLinkedError);
    }
    // Still the one request from fetchUser.
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(SyncUploadTest, FailuresOfTheRoadAreLoggedFailuresNeverThrows) {
    LogCapture log;
    // A token that cannot be had ends a fire-and-forget upload in a logged Failure.
    auth->tokenFails = true;
    // The token arrives as an exception inside a future; the service has to turn it into a
    // Failure, or await() would throw here.
    const auto noToken = await(service().uploadPlayback());
    ASSERT_TRUE(noToken.isFailure());
    EXPECT_EQ(noToken.error().message(), "The token service is unreachable");
    EXPECT_TRUE(log.contains("The token service is unreachable"));
    auth->tokenFails = false;

    // Answers that are no sync document fail; a 500 with a document is a success; no charset is UTF-8.
    server.setAnswer("GET", "/sync/user", SyncAnswer{502, "<html>Bad gateway</html>", "text/html"});
    EXPECT_TRUE(await(service().fetchUser()).isFailure());
    // A status of 200 does not help an empty body. Together with the 500 below, this shows that
    // the body decides the outcome, not the status.
    server.setAnswer("GET", "/sync/user", SyncAnswer{200, "", "application/json"});
    EXPECT_TRUE(await(service().fetchUser()).isFailure());
    server.setAnswer("GET", "/sync/user",
                     SyncAnswer{500, R"({"uid":"Zoë","devices":[],"playlists":[],"deletedPlaylists":[],"disabledPlaylists":[],"favorites":[],"pending":[],"groups":[]})",
                                "application/json"});
    const auto ok = await(service().fetchUser());
    ASSERT_TRUE(ok.isSuccess());
    EXPECT_EQ(ok.value().uid, "Zoë");

    // An unreadable device name is "unknown" and the call goes on.
    noDeviceName = true;
    ASSERT_TRUE(await(service().fetchUser()).isSuccess());
    EXPECT_EQ(server.requests().last().header("X-Device-Name"), "unknown");

    // A server that never answers: the transfer time-out becomes a Failure.
    transferTimeoutMs = 300;
    server.setDelay("/sync/favorites", -1);
    const auto timedOut = await(service().uploadFavorites());
    ASSERT_TRUE(timedOut.isFailure());
    EXPECT_TRUE(timedOut.error().message().contains("timed out")) << timedOut.error().message().toStdString();
    server.setDelay("/sync/toggle", -1);
    EXPECT_TRUE(await(service().disableSync()).isFailure()) << "nothing was sent to the end";
}

TEST_F(SyncUploadTest, SyncIsOffExactlyWhenTheClaimReadsFalse) {
    // Only the boolean false and the text "false" switch sync off. A missing claim, "no" and 0 all
    // leave it on, so on is the default.
    const std::pair<nlohmann::json, bool> cases[] = {
        {nlohmann::json::object(), true},
        {{{"sync_enabled", false}}, false},
        {{{"sync_enabled", "false"}}, false},
        {{{"sync_enabled", true}}, true},
        {{{"sync_enabled", "no"}}, true},
        {{{"sync_enabled", 0}}, true},
    };
    for (const auto& [claims, enabled] : cases) {
        auth->claims = claims;
        const auto result = await(service().isSyncEnabled());
        ASSERT_TRUE(result.isSuccess());
        EXPECT_EQ(result.value(), enabled) << claims.dump();
    }
    // One forced refresh for each of the six cases; a cached token could still hold an old claim.
    EXPECT_EQ(auth->forcedRefreshes, 6) << "every answer asks for a fresh token";
    auth->account.reset();
    // Signed out, the answer is a successful false and not a Failure, as value() is read directly.
    EXPECT_FALSE(await(service().isSyncEnabled()).value());
    // The answer comes from the token's claims alone, without asking the sync server.
    EXPECT_TRUE(server.requests().isEmpty());
}

} // namespace
} // namespace vireo::test
