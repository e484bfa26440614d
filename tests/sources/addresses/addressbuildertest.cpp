/*
 * Checks the addresses built for live channels, movies, episodes and replays, for Xtream and
 * 1-Stream playlists. A test makes a piece of content whose id names a playlist, the builder looks
 * that playlist up in an in-memory service, and the resulting address or failure is compared as
 * text. Builders and fixture share the service, so a playlist changed between two builds affects
 * the next one. The counters for lookups and token requests show which work a build did or
 * avoided.
 */
#include "core/playlists/playlistservice.h"
#include "sources/addresses/catchupurlbuilder.h"
#include "sources/addresses/streamurlbuilder.h"
#include "tests/testsupport.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace vireo;
using namespace vireo::test;

namespace {
// The playlists the builders may read; every other service call is outside their use.
class KnownPlaylists : public PlaylistService {
public:
    // The count goes up before the search, so lookups that find nothing are counted as well. An
    // unknown id gives a finished failure, not an exception.
    QFuture<Result<PlaylistInfo>> findById(const QString& id) override {
        ++lookups;
        const auto it = playlists.constFind(id);
        return QtFuture::makeReadyFuture(it == playlists.constEnd()
                                             ? Failure<PlaylistInfo>(AppError(QStringLiteral("Playlist not found: ") + id))
                                             : Success(*it));
    }
    QFuture<Result<ProviderData>> fetchProviderData(const ProviderCredentials&, ProviderType) override { return unused<Result<ProviderData>>(); }
    QFuture<QList<PlaylistInfo>> findAll() override { return unused<QList<PlaylistInfo>>(); }
    QFuture<Result<PlaylistInfo>> save(const QString&, const PlaylistChange&) override { return unused<Result<PlaylistInfo>>(); }
    QFuture<Result<Unit>> remove(const QString&, bool) override { return unused<Result<Unit>>(); }
    PlaylistsStream watchAll() override { return nullptr; }
    std::shared_ptr<Observable<PlaylistInfo>> watchById(const QString&) override { return nullptr; }

    QHash<QString, PlaylistInfo> playlists;
    int lookups = 0;

private:
    // A builder that calls one of these gets a finished future whose result() throws, so the
    // mistake shows up at once and does not leave a test waiting.
    template <typename T>
    static QFuture<T> unused() {
        return QtFuture::makeExceptionalFuture<T>(std::make_exception_ptr(AppError(QStringLiteral("not used here"))));
    }
};

// The account has no fields of its own here: user name and password sit in the query of the url,
// and the builders have to take them from there.
PlaylistInfo playlist(QString id, QString url, QStringList outputs = {}, bool preferHls = false) {
    PlaylistInfo p;
    p.id = id;
    p.providerData.url = url;
    p.providerData.allowedOutputs = outputs;
    p.preferHls = preferHls;
    return p;
}

Channel xtreamChannel(QString playlistId, qint64 id) {
    Channel c;
    c.id = ContentId{playlistId, IntExternalId{id}};
    return c;
}

// Belongs to the playlist 1S_a in every case and has a text id, unlike the numeric Xtream ones.
// Without a replay id the channel cannot be replayed.
Channel oneStreamChannel(QString id, std::optional<QString> replayId = std::nullopt) {
    Channel c;
    c.id = ContentId{"1S_a", StringExternalId{id}};
    c.oneStreamReplayId = replayId;
    return c;
}

// The order of the extensions counts: the first one ends up in the address, so mkv before mp4
// gives 7.mkv.
Movie movie(QString playlistId, ExternalId id, QStringList extensions) {
    Movie m;
    m.identifier = ContentId{playlistId, id};
    m.containerExtensions = extensions;
    return m;
}

// A timeout is reported but does not stop the test; result() then blocks until the future
// finishes.
Result<QUrl> await(const FutureResult<QUrl>& future) {
    EXPECT_TRUE(waitFor(future));
    return future.result();
}

// Full encoding keeps escapes such as %2F and %20 visible in the comparison. The prefix lets one
// string comparison cover success and failure alike.
QString text(const Result<QUrl>& r) {
    return r.isSuccess() ? r.value().toString(QUrl::FullyEncoded) : QStringLiteral("Failure: ") + r.error().message();
}

// Turns Berlin wall time into UTC milliseconds. In winter Berlin is one hour ahead, so 20:00 on 1
// March is 19:00 UTC.
qint64 berlin(int y, int mo, int d, int h, int mi, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone("Europe/Berlin")).toMSecsSinceEpoch();
}
} // namespace

class AddressBuilders : public ::testing::Test {
protected:
    void SetUp() override {
        const QString account = "?username=alice&password=p4ss";
        // The first four differ in whether m3u8 is allowed and whether HLS is preferred: both,
        // allowed only, preferred only, and preferred with no outputs listed. The others cover
        // default ports, escaped credentials, a missing account and the 1-Stream server.
        services->playlists = {
            {"XC_hls", playlist("XC_hls", "http://tv.example:8080/get.php" + account, {"m3u8", "ts"}, true)},
            {"XC_nohls", playlist("XC_nohls", "http://tv.example:8080" + account, {"m3u8", "ts"}, false)},
            {"XC_ts", playlist("XC_ts", "http://tv.example:8080" + account, {"ts"}, true)},
            {"XC_none", playlist("XC_none", "http://tv.example:8080" + account, {}, true)},
            {"XC_port80", playlist("XC_port80", "http://tv.example:80" + account)},
            {"XC_https", playlist("XC_https", "https://tv.example:443/?username=a%2Fb&password=c%20d")},
            {"XC_nouser", playlist("XC_nouser", "http://tv.example:8080/")},
            {"1S_a", playlist("1S_a", "https://one.example:8443/api", {"ts", "m3u8"})},
        };
    }

    // The token is read on each call, so a test can renew it between two builds. The function
    // holds a pointer to the fixture and must not outlive it.
    OneStreamTokenSource countingTokens() {
        return [this](const PlaylistInfo&) {
            ++tokenCalls;
            return QtFuture::makeReadyFuture(HttpHeaders{{"Authorization", token.toUtf8()}});
        };
    }

    std::shared_ptr<KnownPlaylists> services = std::make_shared<KnownPlaylists>();
    QString token = "tok1";
    int tokenCalls = 0;
};

TEST_F(AddressBuilders, XtreamChannelAddresses) {
    XtreamStreamUrlBuilder builder(services);
    // m3u8 needs both the preference and the permission; every other mix falls back to ts. Ports
    // 80 and 443 disappear when they are the scheme's default. The user a%2Fb stays escaped so its
    // slash cannot split the path, and a missing account leaves empty segments.
    struct Case {
        QString playlist;
        QString address;
    } cases[] = {
        {"XC_hls", "http://tv.example:8080/live/alice/p4ss/42.m3u8"},
        {"XC_nohls", "http://tv.example:8080/live/alice/p4ss/42.ts"},
        {"XC_ts", "http://tv.example:8080/live/alice/p4ss/42.ts"},
        {"XC_none", "http://tv.example:8080/live/alice/p4ss/42.ts"},
        {"XC_port80", "http://tv.example/live/alice/p4ss/42.ts"},
        {"XC_https", "https://tv.example/live/a%2Fb/c%20d/42.ts"},
        {"XC_nouser", "http://tv.example:8080/live///42.ts"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(await(builder.build(xtreamChannel(c.playlist, 42)))), c.address) << c.playlist.toStdString();
}

TEST_F(AddressBuilders, XtreamMoviesAndEpisodes) {
    XtreamStreamUrlBuilder builder(services);
    EXPECT_EQ(text(await(builder.build(movie("XC_hls", IntExternalId{7}, {"mkv", "mp4"})))),
              "http://tv.example:8080/movie/alice/p4ss/7.mkv");
    // A list holding one empty extension is accepted and leaves the bare dot, while an empty list
    // is refused further down.
    EXPECT_EQ(text(await(builder.build(movie("XC_hls", IntExternalId{7}, {""})))), "http://tv.example:8080/movie/alice/p4ss/7.");
    Episode episode;
    episode.identifier = ContentId{"XC_hls", IntExternalId{99}};
    episode.containerExtensions = {"mp4"};
    EXPECT_EQ(text(await(builder.build(episode))), "http://tv.example:8080/series/alice/p4ss/99.mp4");

    // Has to exist before the failing build, whose error line it is meant to collect.
    LogCapture log;
    EXPECT_EQ(text(await(builder.build(movie("XC_hls", IntExternalId{7}, {})))), "Failure: The title has no container extension");
    EXPECT_FALSE(log.lines(LogLevel::Error).isEmpty());
    // The service's own failure text comes through unchanged.
    EXPECT_EQ(text(await(builder.build(xtreamChannel("XC_gone", 1)))), "Failure: Playlist not found: XC_gone");
}

TEST_F(AddressBuilders, OneStreamStreamsCarryTheToken) {
    OneStreamStreamUrlBuilder builder(services, countingTokens());
    Channel channel = oneStreamChannel("ch-1");
    EXPECT_EQ(text(await(builder.build(channel))), "https://one.example:8443/play/link/ch-1/tok1.ts");
    // The same builder must pick this up on its next build, which shows that it asks for the token
    // each time and does not keep the first one.
    token = "tok2"; // renewed in the cache
    EXPECT_EQ(text(await(builder.build(channel))), "https://one.example:8443/play/link/ch-1/tok2.ts");
    // The space in the id is escaped as %201 would be read: "m 1" becomes m%201, that is %20
    // followed by 1.
    EXPECT_EQ(text(await(builder.build(movie("1S_a", StringExternalId{"m 1"}, {"mp4", "m3u8"})))),
              "https://one.example:8443/play/link/m%201/tok2.mp4");
    EXPECT_EQ(text(await(builder.build(movie("1S_a", StringExternalId{"m1"}, {})))),
              "Failure: The title has no container extension");
}

TEST(CatchupTimes, StartTextAndWholeMinutes) {
    const QTimeZone zone("Europe/Berlin");
    EXPECT_EQ(catchupStartText(berlin(2024, 3, 1, 20, 0), zone), "2024-03-01:20-00");
    // Seconds are cut off, not rounded: 09:05:59 stays 09-05.
    EXPECT_EQ(catchupStartText(berlin(2024, 12, 31, 9, 5, 59), zone), "2024-12-31:09-05");
    EXPECT_EQ(catchupMinutes(berlin(2024, 3, 1, 20, 0), berlin(2024, 3, 1, 21, 30)), 90);
    // 3,599,000 milliseconds are just under 60 minutes and count as 59 whole ones.
    EXPECT_EQ(catchupMinutes(0, 59 * 60000 + 59000), 59);
    // With the end before the start the length still comes out positive.
    EXPECT_EQ(catchupMinutes(90 * 60000, 0), 90);
}

TEST_F(AddressBuilders, XtreamCatchupUsesTimeshift) {
    ProviderCatchupUrlBuilder builder(services, countingTokens(), QTimeZone("Europe/Berlin"));
    EpgProgram program;
    program.start = berlin(2024, 3, 1, 20, 0);
    program.end = berlin(2024, 3, 1, 21, 30);
    // The path of the stored url, /get.php, is replaced. As a query value the colon of the start
    // time is escaped as %3A, and 20:00 to 21:30 gives 90 minutes.
    EXPECT_EQ(text(await(builder.build(xtreamChannel("XC_hls", 42), program))),
              "http://tv.example:8080/streaming/timeshift.php?username=alice&password=p4ss&stream=42"
              "&start=2024-03-01%3A20-00&duration=90");
    // The Xtream form carries the account itself, so no token is asked for.
    EXPECT_EQ(tokenCalls, 0);
}

TEST_F(AddressBuilders, CatchupStartIsInThePlaylistsOwnZone) {
    // The viewer sits in Berlin; the provider's clock is the playlist's stored zone when it has one.
    ProviderCatchupUrlBuilder builder(services, countingTokens(), QTimeZone("Europe/Berlin"));
    EpgProgram program;
    program.start = berlin(2024, 3, 1, 20, 0);
    program.end = berlin(2024, 3, 1, 21, 30);
    // The start is 19:00 UTC, which is 14:00 in New York and 04:00 the next day in Tokyo. Spaces
    // around a zone name are ignored. A missing, blank or unknown zone falls back to the one given
    // to the builder, Berlin.
    const struct { std::optional<QString> zone; const char* start; } cases[] = {
        {"America/New_York", "2024-03-01%3A14-00"}, {" Asia/Tokyo ", "2024-03-02%3A04-00"},
        {std::nullopt, "2024-03-01%3A20-00"},        {"  ", "2024-03-01%3A20-00"},
        {"Not/AZone", "2024-03-01%3A20-00"},
    };
    for (const auto& c : cases) {
        // Changes the stored playlist in place; the builder, made before the loop, sees it because
        // it looks the playlist up for each build.
        services->playlists["XC_hls"].providerData.timeZone = c.zone;
        EXPECT_EQ(text(await(builder.build(xtreamChannel("XC_hls", 42), program))),
                  QString("http://tv.example:8080/streaming/timeshift.php?username=alice&password=p4ss&stream=42&start=") +
                      c.start + "&duration=90")
            << c.zone.value_or("none").toStdString();
    }
    // The 1-Stream form follows the playlist's zone too, but has the start in the path, where the
    // colon stays unescaped.
    services->playlists["1S_a"].providerData.timeZone = "UTC";
    EXPECT_TRUE(text(await(builder.build(oneStreamChannel("ch", "r9"), program))).contains("/2024-03-01:19-00/"));
}

TEST_F(AddressBuilders, OneStreamCatchupFormats) {
    ProviderCatchupUrlBuilder builder(services, countingTokens(), QTimeZone("Europe/Berlin"));
    EpgProgram program;
    program.start = berlin(2024, 3, 1, 20, 0);
    program.end = berlin(2024, 3, 1, 21, 30);
    // m3u8 wins even when ts is listed first, ts is used when it stands alone, and with no outputs
    // the address ends without an extension.
    struct Case {
        QStringList outputs;
        QString last;
    } cases[] = {{{"ts", "m3u8"}, "duration_90.m3u8"}, {{"ts"}, "duration_90.ts"}, {{}, "duration_90"}};
    for (const auto& c : cases) {
        services->playlists["1S_a"].providerData.allowedOutputs = c.outputs;
        EXPECT_EQ(text(await(builder.build(oneStreamChannel("ch", "r9"), program))),
                  "https://one.example:8443/play/link_archive/r9/tok1/2024-03-01:20-00/" + c.last);
    }
}

TEST_F(AddressBuilders, OneStreamCatchupWithoutReplayFailsBeforeAnyRequest) {
    ProviderCatchupUrlBuilder builder(services, countingTokens());
    // A replay id of nothing but spaces counts as missing.
    for (const auto& replay : {std::optional<QString>(), std::optional<QString>("  ")}) {
        EXPECT_EQ(text(await(builder.build(oneStreamChannel("ch", replay), EpgProgram{}))),
                  "Failure: Channel has no replay capability");
    }
    // Both counters at zero show that the refusal comes before the playlist lookup and the token
    // request. That is also why an empty programme is enough here.
    EXPECT_EQ(tokenCalls, 0);
    EXPECT_EQ(services->lookups, 0);
}
