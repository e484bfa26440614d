/*
 * Runs the provider GET functions against a fake Xtream server on this machine and checks status
 * handling, body decoding, request headers, error texts and use from a worker thread. A test sets
 * the answer for an action, requests the address api() builds for that action, and takes the
 * outcome through await() for a value or errorOf() for a message. The server answers from the
 * test's own thread, so both helpers wait with waitFor() before they touch the result.
 */
#include "core/apperror.h"
#include "sources/providers/providerhttp.h"
#include "tests/fakes/xtream/fakextreamserver.h"
#include "tests/testsupport.h"

#include <QTcpServer>
#include <QtConcurrent>
#include <gtest/gtest.h>

using namespace vireo;
using vireo::test::FakeResponse;
using vireo::test::FakeXtreamServer;

namespace {

class ProviderHttp : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(server.start(), 0); }
    QUrl api(const QString& action) const {
        return QUrl(server.baseUrl().toString() + QStringLiteral("/player_api.php?username=user&password=pass&action=") + action);
    }
    template <typename T>
    static T await(QFuture<T> future) {
        // Must come before result(), which blocks this thread and would keep the server from
        // answering. A failed future then throws from result() and fails the test.
        EXPECT_TRUE(vireo::test::waitFor(future));
        return future.result();
    }
    template <typename T>
    static QString errorOf(QFuture<T> future) {
        EXPECT_TRUE(vireo::test::waitFor(future));
        // Only AppError is turned into text; another exception leaves the helper and fails the
        // test. A future that succeeds gives the marker below, which matches none of the expected
        // messages.
        try {
            future.waitForFinished();
            future.result();
        } catch (const AppError& e) {
            return e.message();
        }
        return QStringLiteral("<no error>");
    }
    FakeXtreamServer server;
};

} // namespace

TEST_F(ProviderHttp, StatusOutsideSuccessFailsWithItsCode) {
    // The body is valid JSON each time, so the status alone causes the failure. A 204 with no
    // body, further down, is a success and yields empty bytes.
    for (int status : {199, 301, 404, 500}) {
        server.setResponse(QStringLiteral("x"), FakeResponse{status, "[]"});
        EXPECT_EQ(errorOf(providerGet(api(QStringLiteral("x")), {})), QStringLiteral("Invalid response code %1").arg(status));
    }
    server.setResponse(QStringLiteral("x"), FakeResponse{204, ""});
    EXPECT_EQ(await(providerGet(api(QStringLiteral("x")), {})), QByteArray());
}

TEST_F(ProviderHttp, BodyDecodingFollowsTheCharset) {
    struct Case { QByteArray body; QByteArray type; QString want; };
    const Case cases[] = {
        {"[\"Caf\xC3\xA9\"]", "application/json", QStringLiteral("[\"Café\"]")},                  // no charset: UTF-8
        {"[\"Caf\xE9\"]", "application/json; charset=ISO-8859-1", QStringLiteral("[\"Café\"]")},
        {"[\"Caf\xE9\"]", "application/json", QStringLiteral("[\"Café\"]")},                       // not UTF-8: Latin-1
        {"[\"Caf\xC3\xA9\"]", "application/json; charset=\"utf-8\"", QStringLiteral("[\"Café\"]")},
    };
    // The bytes returned are UTF-8 whatever the server sent, hence fromUtf8 for all cases. A lone
    // E9 byte is not valid UTF-8 and is read as Latin-1 when no charset is named. The quoted,
    // lower-case "utf-8" must be recognised too: read as Latin-1, C3 A9 would become two
    // characters.
    for (const auto& c : cases) {
        server.setResponse(QStringLiteral("x"), FakeResponse{200, c.body, c.type});
        EXPECT_EQ(QString::fromUtf8(await(providerGet(api(QStringLiteral("x")), {}))), c.want) << c.type.constData();
    }
}

TEST_F(ProviderHttp, SendsTheGivenHeadersAndParsesJson) {
    server.setResponse(QStringLiteral("x"), FakeResponse{200, R"({"a": 1})"});
    const auto doc = await(providerGetJson(api(QStringLiteral("x")), {{"User-Agent", "Vireo/9 Test/1"}}));
    EXPECT_EQ(readInt(doc->rootObject(), "a"), 1);
    // Counted before the second request below, so first() is the one that carried the header.
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().header("User-Agent"), QByteArray("Vireo/9 Test/1"));

    server.setResponse(QStringLiteral("bad"), FakeResponse{200, "{oops"});
    EXPECT_TRUE(errorOf(providerGetJson(api(QStringLiteral("bad")), {})).startsWith(QStringLiteral("FormatException")));
}

TEST_F(ProviderHttp, NetworkErrorsHideTheAccountSecrets) {
    // Listening and closing again yields a port number on which nothing answers, so the request
    // fails at the connection and not with a status.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/player_api.php?username=me&password=s3cret").arg(port));
    const QString error = errorOf(providerGet(url, {}));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(error.contains(QStringLiteral("s3cret"))) << error.toStdString();
}

TEST_F(ProviderHttp, JsonGetWorksFromAWorkerWithoutAnEventLoop) {
    server.setResponse(QStringLiteral("x"), FakeResponse{200, R"([1,2,3])"});
    const QUrl url = api(QStringLiteral("x"));
    // The pool thread returns as soon as the request is started and runs no event loop, so the
    // answer has to be handled without one there. unwrap() turns the future of a future into one
    // that ends with the inner request.
    auto future = QtConcurrent::run([url] { return providerGetJson(url, {}); }).unwrap();
    EXPECT_EQ(int(await(future)->root().get_array().size()), 3);
}
