/*
 * Checks how a login is turned into stored provider data, with XtreamAccountDataSource talking to
 * a fake server on the local machine. A test either uses the server's own account answer or sets a
 * canned one with answer or setResponse, then fetches and compares the resulting ProviderData or
 * error text. The canned answer must be in place before the fetch and stays until it is replaced
 * or cleared. The recorded requests show what was really sent.
 */
#include "tests/sources/xtream/xtreamtestsupport.h"

using namespace vireo;
using namespace vireo::test;

namespace {

class XtreamAccount : public XtreamTest {
protected:
    // The default address carries a path and a query on purpose: neither may show up in the
    // request or in the stored address. The parameter hides the fixture's member of the same name,
    // hence the this-> for the fake server.
    ProviderData check(const QString& user, const QString& password, QUrl server = {}) {
        if (server.isEmpty()) server = QUrl(this->server.baseUrl().toString() + QStringLiteral("/ignored/path?x=1"));
        return await(XtreamAccountDataSource(deps()).fetchProviderData({server, user, password}));
    }
    // The account answer with the given user_info and server_info members (JSON text).
    void answer(const QByteArray& json) { server.setResponse(QString(), FakeResponse{200, json}); }
};

} // namespace

TEST_F(XtreamAccount, BuildsTheStoredAddressFromTheServerAnswer) {
    const ProviderData data = check(QStringLiteral("user"), QStringLiteral("pass"));
    EXPECT_EQ(data.providerType, ProviderType::xtream);
    EXPECT_EQ(data.url, QStringLiteral("http://127.0.0.1:%1?username=user&password=pass").arg(server.port()));
    // The stored date is in milliseconds, while the server's exp_date is in seconds.
    EXPECT_EQ(data.expirationDate, 1767225600000LL);
    EXPECT_EQ(data.allowedOutputs, (QStringList{"m3u8", "ts", "rtmp"}));
    EXPECT_EQ(data.timeZone, QStringLiteral("Europe/Berlin"));

    // One request is enough: the stored address is worked out from this answer without probing the
    // server again.
    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest r = server.requests().first();
    EXPECT_EQ(r.path, QStringLiteral("/player_api.php"));
    EXPECT_EQ(r.rawQuery, QByteArray("username=user&password=pass"));
    EXPECT_EQ(r.header("User-Agent"), kTestAgent.toUtf8());
}

TEST_F(XtreamAccount, PasswordsWithReservedCharactersRoundTrip) {
    // Each of these characters would change the query if sent bare: a plus reads as a space, an
    // ampersand starts a new parameter, a percent sign starts an escape and a hash ends the query.
    const QString password = QStringLiteral("p+ &%#x");
    // The fake must know the same login, or it would answer as for wrong credentials, without
    // server_info.
    server.setCredentials(QStringLiteral("us er"), password);
    const ProviderData data = check(QStringLiteral("us er"), password);
    // Form encoding: a space becomes a plus, so a real plus has to be sent as %2B.
    EXPECT_EQ(server.requests().first().rawQuery, QByteArray("username=us+er&password=p%2B+%26%25%23x"));
    EXPECT_EQ(queryParameter(QUrl(data.url), QStringLiteral("password")), password);
    EXPECT_EQ(queryParameter(QUrl(data.url), QStringLiteral("username")), QStringLiteral("us er"));

    // The stored address serves the later requests with the same secrets.
    PlaylistInfo p = playlist();
    // The playlist now uses the address just built, so the channel request can only succeed if
    // that address decodes to the same login.
    p.providerData = data;
    const auto channels = await(XtreamChannelDataSource(deps()).findAll(p));
    EXPECT_EQ(channels.size(), server.catalogue().size().channels);
}

TEST_F(XtreamAccount, OddServerAnswers) {
    const QByteArray user = R"("user_info":{"exp_date":"1700000000"})";
    struct Case {
        QByteArray serverInfo;
        QString url;
    };
    const QString q = QStringLiteral("?username=u&password=p");
    const QString port = QString::number(server.port());
    // The answer's protocol picks the port field, https_port or port, given as text or number. The
    // scheme's default port is left out of the address, so 443 with https disappears. 4294967376
    // is 2^32 + 80: cut to 32 bits it would pass for port 80.
    const Case cases[] = {
        {R"({"server_protocol":"https","https_port":"443","port":"80"})", "https://127.0.0.1" + q},
        {R"({"server_protocol":"https","https_port":8443})", "https://127.0.0.1:8443" + q},
        {R"({"server_protocol":"http","port":"80"})", "http://127.0.0.1" + q},
        {R"({"port":"8080"})", "http://127.0.0.1:8080" + q},              // no protocol: the typed scheme
        {R"({"server_protocol":"http"})", "http://127.0.0.1:" + port + q}, // no port: the typed port
        // A port out of range is none: the typed port, not what a narrowed number would give.
        {R"({"server_protocol":"http","port":4294967376})", "http://127.0.0.1:" + port + q},
        {R"({"server_protocol":"http","port":"70000"})", "http://127.0.0.1:" + port + q},
        {R"({"server_protocol":"https","https_port":-443})", "https://127.0.0.1:" + port + q},
        {R"({"port":0})", "http://127.0.0.1:" + port + q},
    };
    for (const auto& c : cases) {
        // The canned answer is replaced in each round before check sends its request.
        answer("{" + user + ",\"server_info\":" + c.serverInfo + "}");
        EXPECT_EQ(check(QStringLiteral("u"), QStringLiteral("p")).url, c.url) << c.serverInfo.constData();
    }
}

TEST_F(XtreamAccount, FormatsExpiryAndTimeZoneShapes) {
    // Formats only at the top level are still read; user_info wins when both are there.
    answer(R"({"user_info":{},"server_info":{},"allowed_output_formats":["ts",3,"m3u8"]})");
    ProviderData data = check(QStringLiteral("u"), QStringLiteral("p"));
    // The 3 in the list is not text and is dropped, while the entries around it are kept.
    EXPECT_EQ(data.allowedOutputs, (QStringList{"ts", "m3u8"}));
    EXPECT_EQ(data.expirationDate, std::nullopt);
    EXPECT_EQ(data.timeZone, std::nullopt);

    answer(R"({"user_info":{"allowed_output_formats":["m3u8"],"exp_date":1700000000},"server_info":{"timezone":"UTC"},"allowed_output_formats":["ts"]})");
    data = check(QStringLiteral("u"), QStringLiteral("p"));
    EXPECT_EQ(data.allowedOutputs, QStringList{"m3u8"});
    // A number works like the quoted form, and 1700000000 seconds become 1700000000000
    // milliseconds.
    EXPECT_EQ(data.expirationDate, 1700000000000LL);
    EXPECT_EQ(data.timeZone, QStringLiteral("UTC"));

    // A null date and a plain string in place of the format list count as absent, not as errors.
    answer(R"({"user_info":{"exp_date":null,"allowed_output_formats":"ts"},"server_info":{}})");
    data = check(QStringLiteral("u"), QStringLiteral("p"));
    EXPECT_EQ(data.expirationDate, std::nullopt);
    EXPECT_TRUE(data.allowedOutputs.isEmpty());

    // An expiry beyond the date range is logged and left out.
    LogCapture log;
    // In milliseconds this is about 10^17, which still fits in 64 bits, so it is the date range
    // that turns it down and not an overflow.
    answer(R"({"user_info":{"exp_date":"99999999999999"},"server_info":{}})");
    EXPECT_EQ(check(QStringLiteral("u"), QStringLiteral("p")).expirationDate, std::nullopt);
    EXPECT_FALSE(log.lines(LogLevel::Error).isEmpty());
}

TEST_F(XtreamAccount, ErrorTexts) {
    XtreamAccountDataSource source(deps());
    const ProviderCredentials credentials{server.baseUrl(), QStringLiteral("u"), QStringLiteral("p")};
    struct Case { FakeResponse response; QString error; };
    // The status is checked before the body: {} with 403 reports the code, not the missing user
    // info. An array for user_info counts as none. An empty error text marks the case where only
    // the start of the message is compared.
    const Case cases[] = {
        {{200, R"({"server_info":{}})"}, QStringLiteral("User info is null")},
        {{200, R"({"user_info":[],"server_info":{}})"}, QStringLiteral("User info is null")},
        {{200, R"({"user_info":{"auth":0}})"}, QStringLiteral("Server info is null")},
        {{403, R"({})"}, QStringLiteral("Invalid response code 403")},
        {{200, R"([])"}, QString()}, // not an object: the type error
    };
    for (const auto& c : cases) {
        server.setResponse(QString(), c.response);
        const QString error = errorOf(source.fetchProviderData(credentials));
        if (c.error.isEmpty()) EXPECT_TRUE(error.startsWith(QStringLiteral("Type error"))) << error.toStdString();
        else EXPECT_EQ(error, c.error);
    }
    // Wrong credentials: the fake answers as real servers do, without server_info.
    server.clearResponses();
    // The canned answers are gone by now; otherwise the last one, an array, would come back
    // whatever the password.
    EXPECT_EQ(errorOf(source.fetchProviderData({server.baseUrl(), QStringLiteral("user"), QStringLiteral("wrong")})),
              QStringLiteral("Server info is null"));
}

TEST_F(XtreamAccount, UserAgentFallsBackToMobile) {
    // Built without deps, the source has no configured agent to send, unlike the one in check,
    // whose requests carry the test agent.
    await(XtreamAccountDataSource().fetchProviderData({server.baseUrl(), QStringLiteral("user"), QStringLiteral("pass")}));
    EXPECT_EQ(server.requests().last().header("User-Agent"), QByteArray("Vireo/mobile"));
}
