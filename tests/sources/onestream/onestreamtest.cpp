/*
 * Runs the OneStream data sources, token cache and token janitor against a fake server and an
 * in-memory secret store. The data sources under test get the same token cache through deps, so a
 * token fetched for one list serves the next. The tests steer this from both ends: they plant or
 * read the stored entry as raw text, and they script answers or refuse tokens on the server. The
 * server's login count and recorded requests then show whether a token was reused, renewed or
 * never asked for.
 */
#include "core/apperror.h"
#include "sources/onestream/onestreamdatasources.h"
#include "sources/onestream/onestreamtokenjanitor.h"
#include "tests/fakes/onestream/fakeonestreamserver.h"
#include "tests/testsupport.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <latch>
#include <gtest/gtest.h>

using namespace vireo;
using test::FakeOneStreamServer;

namespace {

// Turns a future into a plain value. result() rethrows an exception held by the future, so a
// failed operation surfaces in the test that awaits it.
template <typename T>
T await(QFuture<T> future) {
    EXPECT_TRUE(test::waitFor(future));
    if constexpr (std::is_void_v<T>) future.waitForFinished(); // rethrows the operation's error
    else return future.result();
}

// Gives the message of a failed operation so that tests can compare it as text. The fixed text for
// success matches none of the expected messages, so an operation that wrongly succeeds shows up as
// a mismatch.
template <typename T>
QString errorOf(QFuture<T> future) {
    try {
        await(future);
    } catch (const std::exception&) {
        return AppError::from(std::current_exception()).message();
    }
    return QStringLiteral("<no error>");
}

// Gives each test its own server, store and playlist, since gtest builds a new fixture object per
// test. Login counts and token numbers therefore start afresh, which is why tests can expect
// "tok-1" for their first login.
class OneStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(server.start(), 0);
        secrets = std::make_shared<InMemorySecretStore>();
        secrets->remove(OneStreamTokenCache::keyOf(playlist.id));
        tokens = std::make_shared<OneStreamTokenCache>(secrets);
        playlist.id = QStringLiteral("1S_test0001");
        playlist.providerData.providerType = ProviderType::oneStream;
        // The account address carries the username and password in its query, and the login takes
        // them from there.
        playlist.providerData.url = server.accountUrl().toString();
        // The lookup captures this and reads playlist when it is called, so a test that changes
        // the playlist's address later is served the changed one. Any other id gives a failed
        // future, not an empty playlist.
        deps = {tokens, [this](const QString& id) {
                       if (id != playlist.id)
                           return QtFuture::makeExceptionalFuture<PlaylistInfo>(std::make_exception_ptr(AppError("No playlist " + id)));
                       return QtFuture::makeReadyFuture(playlist);
                   }};
    }
    void TearDown() override { secrets->remove(OneStreamTokenCache::keyOf(playlist.id)); }

    // Gives an empty object both when nothing is stored and when the text is no JSON object. Use
    // stored() where that difference matters.
    QJsonObject entry() const {
        const auto text = stored();
        return text ? QJsonDocument::fromJson(text->toUtf8()).object() : QJsonObject();
    }
    // Stores the text unchecked, so a test can plant entries the cache would not write itself,
    // such as "garbage".
    void setEntry(const QString& text) { secrets->write(OneStreamTokenCache::keyOf(playlist.id), text); }
    // An empty optional means there is no entry, as opposed to an entry with a useless text.
    std::optional<QString> stored() const { return await(secrets->read(OneStreamTokenCache::keyOf(playlist.id))); }

    FakeOneStreamServer server;
    std::shared_ptr<InMemorySecretStore> secrets;
    std::shared_ptr<OneStreamTokenCache> tokens;
    PlaylistInfo playlist;
    OneStreamDeps deps;
};

// The login count is read after both lists, so a count of 1 shows that the second list ran on the
// token of the first.
TEST_F(OneStreamTest, LogsInOnceAndReusesTheCachedToken) {
    OneStreamCategoryDataSource categories(deps);
    const auto first = await(categories.findAll(playlist));
    const auto second = await(categories.findAll(playlist));
    EXPECT_EQ(first.size(), 9);
    EXPECT_EQ(second, first);
    EXPECT_EQ(server.loginCount(), 1);

    // The login is a multipart form of username then password.
    const auto login = server.requests("/play/b2c/v1/auth").first();
    EXPECT_EQ(login.method, "POST");
    const auto fields = test::parseMultipartForm(login.header("Content-Type"), login.body);
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields[0], (QPair<QString, QByteArray>{"username", "user"}));
    EXPECT_EQ(fields[1], (QPair<QString, QByteArray>{"password", "pass"}));

    // Every GET carries the bare token and no user agent of ours.
    for (const auto& r : server.requests("/play/b2c/v1/categories/vod")) {
        EXPECT_EQ(r.header("Authorization"), "tok-1");
        EXPECT_FALSE(r.header("User-Agent").startsWith("Vireo"));
    }
    // The entry: {"value": token, "expiration_date": ms}, in the secret store.
    const QJsonObject e = entry();
    // QJsonObject hands out its keys sorted, so this checks which keys exist but says nothing
    // about the order in which they were written.
    EXPECT_EQ(e.keys(), (QStringList{"expiration_date", "value"}));
    EXPECT_EQ(e.value("value").toString(), "tok-1");
    // The expiry is an absolute time in milliseconds, about one hour (3600e3 ms) after the login.
    // The margin of a minute absorbs the time the test itself takes.
    EXPECT_NEAR(e.value("expiration_date").toDouble(), QDateTime::currentMSecsSinceEpoch() + 3600e3, 60e3);
    // Looks at the raw text because the parsed object hides the written order: value has to come
    // before expiration_date.
    EXPECT_TRUE(stored()->startsWith(R"({"value":"tok-1","expiration_date":)"));
}

// Each row plants one entry and says whether asking for the authorization must log in again. A
// null expiry means the token does not run out, while a missing value or unreadable text counts as
// no token.
TEST_F(OneStreamTest, CachedEntriesByExpiryAndShape) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const struct { const char* name; QString entry; bool login; } cases[] = {
        {"expired a second ago", QStringLiteral(R"({"value":"old","expiration_date":%1})").arg(now - 1000), true},
        {"no expiry", QStringLiteral(R"({"value":"tok-1","expiration_date":null})"), false},
        {"not json", QStringLiteral("garbage"), true},
        {"no value", QStringLiteral(R"({"expiration_date":null})"), true},
    };
    for (const auto& c : cases) {
        // With this lifetime a login yields a token without an expiry, which the cache must store
        // as null; the check at the end of the loop relies on it.
        server.setTokenLifetimeMs(-1);
        // "tok-1" must be known to the server for the no-expiry case.
        if (server.issuedTokens().isEmpty()) await(tokens->authorization(playlist));
        setEntry(c.entry);
        test::LogCapture log;
        // The count keeps growing from row to row, and the preparation above may add a login of
        // its own, so only the difference from here on is compared.
        const int before = server.loginCount();
        const HttpHeaders headers = await(tokens->authorization(playlist));
        EXPECT_EQ(server.loginCount() - before, c.login ? 1 : 0) << c.name;
        if (c.login) {
            // The header value is the bare token, so it can be compared directly with the stored
            // value. Equality shows that the token just handed out is also the one kept for later
            // calls.
            EXPECT_EQ(entry().value("value").toString(), QString::fromUtf8(headers.first().second)) << c.name;
            EXPECT_TRUE(entry().value("expiration_date").isNull()) << c.name;
        }
    }
    {
        // Both ways into a new login leave their own log text: no entry at all, and an entry past
        // its expiry. The first call stores a fresh token, so the expired one has to be planted
        // over it before the second call.
        test::LogCapture log;
        secrets->remove(OneStreamTokenCache::keyOf(playlist.id));
        await(tokens->authorization(playlist));
        EXPECT_TRUE(log.contains("Token is null"));
        setEntry(QStringLiteral(R"({"value":"x","expiration_date":%1})").arg(now - 1000));
        await(tokens->authorization(playlist));
        EXPECT_TRUE(log.contains("Expired token"));
    }
}

TEST_F(OneStreamTest, ConcurrentCallersShareOneLogin) {
    // Two threads ask at once for a playlist with no token: one login, both get its token.
    std::latch start(2);
    // Each future is written by one thread and read here only after both waits have succeeded, so
    // they need no lock.
    QFuture<HttpHeaders> first, second;
    // The latch holds each thread until the other has arrived, so the two calls start as close
    // together as possible and neither finds a token already stored by the other.
    std::unique_ptr<QThread> one(QThread::create([&] { start.arrive_and_wait(); first = tokens->authorization(playlist); }));
    std::unique_ptr<QThread> two(QThread::create([&] { start.arrive_and_wait(); second = tokens->authorization(playlist); }));
    one->start();
    two->start();
    ASSERT_TRUE(one->wait(10000) && two->wait(10000));
    const HttpHeaders a = await(first);
    const HttpHeaders b = await(second);
    EXPECT_EQ(server.loginCount(), 1);
    EXPECT_EQ(a, (HttpHeaders{{"Authorization", "tok-1"}}));
    EXPECT_EQ(b, a);

    // Two lists whose token the server refuses at once: one new login between them.
    server.refuseToken("tok-1");
    OneStreamMovieDataSource movies(deps);
    OneStreamSeriesDataSource series(deps);
    // Both lists are started before either is awaited, so both can go out with "tok-1" and be
    // refused.
    QFuture<QList<Movie>> movieList = movies.findAll(playlist);
    QFuture<QList<Series>> seriesList = series.findAll(playlist);
    EXPECT_EQ(await(movieList).size(), 3);
    EXPECT_FALSE(await(seriesList).isEmpty());
    // One login from the first half plus one renewal. If the list refused second dropped the new
    // token as well, there would be a third login and "tok-3" in the store.
    EXPECT_EQ(server.loginCount(), 2);
    EXPECT_EQ(entry().value("value").toString(), "tok-2");
}

// A refusal must stay invisible to the caller: the second list comes back complete although its
// first request was turned down.
TEST_F(OneStreamTest, RefusedTokenIsDroppedAndTheCallRetriedOnce) {
    OneStreamChannelDataSource channels(deps);
    ASSERT_EQ(await(channels.findAll(playlist)).size(), 5);
    server.refuseToken("tok-1");
    const auto again = await(channels.findAll(playlist));
    EXPECT_EQ(again.size(), 5);
    EXPECT_EQ(server.loginCount(), 2);
    EXPECT_EQ(entry().value("value").toString(), "tok-2");
    const auto live = server.requests("/play/b2c/v1/content/live");
    // Three requests: the first list, the refused try with the old token, and the repeat with the
    // new one. The index checks below depend on this order.
    ASSERT_EQ(live.size(), 3);
    EXPECT_EQ(live[1].header("Authorization"), "tok-1");
    EXPECT_EQ(live[2].header("Authorization"), "tok-2");

    // A server that refuses every token: one retry only, then the category error text.
    server.setAnswer("/play/b2c/v1/categories/live", {403, R"({"error":"Forbidden"})"});
    OneStreamCategoryDataSource categories(deps);
    // Taken after the earlier logins, so the difference counts only the renewal caused by the 403
    // answer. A second retry would make it 2.
    const int logins = server.loginCount();
    EXPECT_EQ(errorOf(categories.findAll(playlist)), "Failed to auth, invalid credentials (error 403)");
    EXPECT_EQ(server.loginCount() - logins, 1);
    server.setAnswer("/play/b2c/v1/categories/live", {500, "oops"});
    // The category error has a colon before the code and the channel error below has none. The
    // texts are compared exactly, so a shared message would break one of the two checks.
    EXPECT_EQ(errorOf(categories.findAll(playlist)), "Invalid response code: 500");
    server.setAnswer("/play/b2c/v1/content/live", {500, "oops"});
    EXPECT_EQ(errorOf(channels.findAll(playlist)), "Invalid response code 500");
}

TEST_F(OneStreamTest, FailsWithoutCredentialsOrLogin) {
    OneStreamChannelDataSource channels(deps);
    playlist.providerData.url = server.baseUrl().toString() + "?username=user";
    // A usable token is planted on purpose: the missing password must be noticed before the cache
    // is consulted, and without a single request to the server.
    setEntry(R"({"value":"cached","expiration_date":null})");
    EXPECT_EQ(errorOf(channels.findAll(playlist)), "Playlist address has no username or password");
    EXPECT_EQ(server.requests().size(), 0);

    playlist.providerData.url = server.baseUrl().toString() + "?username=user&password=wrong";
    // The planted token has no expiry and would be used without a login, so it has to go before
    // the wrong password can be put to the test.
    secrets->remove(OneStreamTokenCache::keyOf(playlist.id));
    EXPECT_EQ(errorOf(channels.findAll(playlist)), "Invalid response code 401");
    // A failed login must leave nothing behind, or the next call would take it for a token.
    EXPECT_FALSE(stored().has_value());

    // A login answered with status 200 still fails if the token is not under the expected name.
    server.setAnswer("/play/b2c/v1/auth", {200, R"({"token":"x"})"});
    playlist.providerData.url = server.accountUrl().toString();
    EXPECT_EQ(errorOf(channels.findAll(playlist)), "Cannot find 'auth_token' in response");
}

// Checking an account works from an address and credentials, with no playlist involved. It
// therefore logs in itself, and the entry stored for the playlist must stay exactly as planted.
TEST_F(OneStreamTest, AccountCheckLogsInWithoutTouchingTheCache) {
    setEntry(R"({"value":"cached","expiration_date":null})");
    OneStreamAccountDataSource account;
    const ProviderData data = await(account.fetchProviderData({server.baseUrl(), "user", "pass"}));
    EXPECT_EQ(server.loginCount(), 1);
    EXPECT_EQ(*stored(), R"({"value":"cached","expiration_date":null})");
    EXPECT_EQ(data.providerType, ProviderType::oneStream);
    // The credentials end up in the query of the playlist address, the same form the login later
    // reads them from.
    EXPECT_EQ(data.url, server.baseUrl().toString() + "?username=user&password=pass");
    EXPECT_EQ(data.expirationDate, QDateTime::fromString("2030-01-01T00:00:00Z", Qt::ISODate).toMSecsSinceEpoch());
    EXPECT_EQ(data.allowedOutputs, (QStringList{"m3u8", "ts"}));
    EXPECT_EQ(data.timeZone, "Europe/Berlin");

    // The expiry may also come as a number of seconds instead of a date text. It is kept in
    // milliseconds, so 1700000000 becomes 1700000000000.
    server.setAnswer("/play/b2c/v1/user-info", {200, R"({"user_info":{"expire_at":1700000000,"allowed_output_formats":[]}})"});
    const ProviderData seconds = await(account.fetchProviderData({server.baseUrl(), "user", "pass"}));
    EXPECT_EQ(seconds.expirationDate, 1700000000000LL);
    EXPECT_FALSE(seconds.timeZone.has_value());
    server.setAnswer("/play/b2c/v1/user-info", {200, R"({"server_info":{}})"});
    EXPECT_EQ(errorOf(account.fetchProviderData({server.baseUrl(), "user", "pass"})), "User info is null");
}

TEST_F(OneStreamTest, MapsListsAndDetails) {
    // Four rows, of which two survive: "b" has no category and the third has no stream_id, so both
    // are dropped. Numeric ids become text, as with category 7 and stream 5.
    server.setAnswer("/play/b2c/v1/content/live", {200, R"({"content":[
        {"stream_id":"a","categories":[7,"L2"],"name":"A","epg_channel_id":"A.de","tv_archive_duration":2,
         "created_at":"2024-01-01T00:00:00Z","tv_archive_id":"arcA"},
        {"stream_id":"b","categories":[]},
        {"categories":["L1"]},
        {"stream_id":5,"categories":["L1"]}]})"});
    OneStreamChannelDataSource channels(deps);
    const auto list = await(channels.findAll(playlist));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].id, (ContentId{playlist.id, StringExternalId{"a"}}));
    EXPECT_EQ(list[0].categories, (QList<ContentId>{{playlist.id, StringExternalId{"7"}}, {playlist.id, StringExternalId{"L2"}}}));
    EXPECT_EQ(list[0].num, 0);
    // The archive duration of 2 in the answer is read as hours.
    EXPECT_EQ(list[0].replayDuration, std::chrono::hours(2));
    EXPECT_EQ(list[0].oneStreamReplayId, "arcA");
    EXPECT_EQ(list[1].id.externalId.asText(), "5");
    EXPECT_EQ(list[1].num, 3); // the position in the whole answer
    EXPECT_EQ(list[1].name, "");
    EXPECT_EQ(list[1].addDate, 0);

    OneStreamCategoryDataSource categories(deps);
    const auto cats = await(categories.findAll(playlist));
    EXPECT_EQ(cats.first().num, 0);
    EXPECT_EQ(cats.first().type, CategoryType::live);
    EXPECT_EQ(cats.last().type, CategoryType::series);

    OneStreamMovieDataSource movies(deps);
    const auto movieList = await(movies.findAll(playlist));
    ASSERT_EQ(movieList.size(), 3);
    EXPECT_EQ(movieList[0].containerExtensions, (QStringList{"m3u8", "mp4"}));
    EXPECT_EQ(movieList[0].ratingOnTen, 7.5);
    EXPECT_FALSE(movieList[0].hasDetails);
    const Movie details = await(movies.findDetails({playlist.id, StringExternalId{"mv1"}}));
    EXPECT_TRUE(details.hasDetails);
    // The details give mp4 first while the list above gave m3u8 first, so the order of the answer
    // is kept and the two need not agree.
    EXPECT_EQ(details.containerExtensions, (QStringList{"mp4", "m3u8"}));
    EXPECT_EQ(details.visual.backdrop, "http://img.example/mv1-back.jpg");
    EXPECT_EQ(details.duration, std::chrono::seconds(5400));
    EXPECT_EQ(details.tmdbId, 603);

    server.setAnswer("/play/b2c/v1/content/series", {200, R"({"content":[
        {"series_id":"s","categories":["S1"],"backdrop_path":"http://plain.jpg","rating_5based":4,"tmdb_id":0,"youtube_trailer":" "}]})"});
    OneStreamSeriesDataSource series(deps);
    const auto seriesList = await(series.findAll(playlist));
    ASSERT_EQ(seriesList.size(), 1);
    EXPECT_FALSE(seriesList[0].visual.backdrop.has_value()); // a plain text is not read
    // Only the five-based rating is present, so it is doubled: 4 becomes 8.0.
    EXPECT_EQ(seriesList[0].ratingOnTen, 8.0);
    // An id of 0 and a blank trailer text stand for no value, and must not be stored as if they
    // were real ones.
    EXPECT_FALSE(seriesList[0].tmdbId.has_value());
    EXPECT_FALSE(seriesList[0].youtubeTrailer.has_value());

    const Series one = await(series.findDetails({playlist.id, StringExternalId{"se1"}}));
    EXPECT_EQ(one.episodes.size(), 4);
    EXPECT_EQ(one.ratingOnTen, 7.0); // rating 0.5 is below 1, the five-based one doubled
    EXPECT_EQ(one.episodes[2].season, 2);
    EXPECT_EQ(one.episodes[2].containerExtensions, QStringList{"mkv"});
    const auto seriesRequest = server.requests("/play/b2c/v1/content/series/se1").first();
    EXPECT_EQ(seriesRequest.query, "username=user&password=pass"); // the stored query, kept

    // Details are asked for by id alone, so the playlist comes from the lookup in deps, and its
    // error reaches the caller unchanged.
    EXPECT_EQ(errorOf(movies.findDetails({"1S_other", StringExternalId{"x"}})), "No playlist 1S_other");
    server.setAnswer("/play/b2c/v1/content/vod/x", {200, R"({"info":{}})"});
    EXPECT_EQ(errorOf(movies.findDetails({playlist.id, StringExternalId{"x"}})), "Cannot find vod info for item x");
    // An empty list in place of "info" is no info: the movie comes from "vod", the series from its episodes.
    server.setAnswer("/play/b2c/v1/content/vod/x", {200, R"({"info":[],"vod":{"name":"Bare","links":{"mp4":"u"}}})"});
    const Movie bare = await(movies.findDetails({playlist.id, StringExternalId{"x"}}));
    EXPECT_EQ(bare.name.raw, "Bare");
    EXPECT_EQ(bare.containerExtensions, QStringList{"mp4"});
    EXPECT_FALSE(bare.description.longText.has_value());
    server.setAnswer("/play/b2c/v1/content/series/y", {200, R"({"info":[],"episodes":{"1":[{"id":"e1","season":1}]}})"});
    EXPECT_EQ(await(series.findDetails({playlist.id, StringExternalId{"y"}})).episodes.size(), 1);
    server.setAnswer("/play/b2c/v1/content/vod", {200, R"({"items":[]})"});
    EXPECT_EQ(errorOf(movies.findAll(playlist)), "Cannot find 'content' in response");
}

// While the playlist is in the list its token stays; once a list arrives without it, the token
// goes.
TEST_F(OneStreamTest, TokenOfADeletedPlaylistIsDeleted) {
    setEntry(R"({"value":"t","expiration_date":null})");
    PlaylistInfo xtream;
    xtream.id = "XC_other";
    OneStreamTokenJanitor janitor(tokens);
    janitor.onPlaylists({playlist, xtream});
    EXPECT_TRUE(stored().has_value());
    // The store is read straight after this call, so the janitor must have asked for the removal
    // before it returns.
    janitor.onPlaylists({xtream});
    EXPECT_FALSE(stored().has_value());
}

// Checks a full round trip through whichever store is chosen. Each step is awaited before the
// next, because a store may finish its work later and the reads depend on the step before them.
TEST(SecretStoreTest, KeychainFallsBackToMemoryWithoutAKeyring) {
    auto store = makeSecretStore(QStringLiteral("VireoTest"));
    ASSERT_TRUE(store);
    await(store->write("k", "v"));
    EXPECT_EQ(await(store->read("k")), "v");
    await(store->remove("k"));
    EXPECT_FALSE(await(store->read("k")).has_value());
}

} // namespace
