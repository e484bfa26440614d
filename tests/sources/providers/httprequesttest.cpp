/*
 * Tests sendRequest over real local connections against a small server that writes prepared bytes,
 * so that stalls, cut-off bodies and exact request texts can be checked. The server lives on the
 * test's own thread and answers only while that thread handles events, which happens during the
 * wait in await and errorOf. A test therefore sets the server's answer first, sends, waits, and
 * only then looks at what was received.
 */
#include "core/apperror.h"
#include "sources/providers/httprequest.h"
#include "tests/testsupport.h"

#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtConcurrent>
#include <gtest/gtest.h>

using namespace vireo;

namespace {

// Answers every request with scripted raw bytes and records what it received. stall: answers
// nothing; closeEarly: sends the head and part of the body, then hangs up.
class ScriptedServer : public QObject {
public:
    // Written to the socket as it stands, status line and headers included. It is read when a
    // request is complete, so a test can change it between requests.
    QByteArray answer;
    bool stall = false;
    bool closeEarly = false;
    QList<QByteArray> received;

    ScriptedServer() {
        // No port is given, so the system picks a free one and url() has to ask for it.
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so they are taken until none
            // is left.
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                // Each connection has its own buffer, kept alive by the handler that captures it.
                // A request may arrive in several pieces, and parallel connections must not mix
                // theirs.
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
                    if (headEnd < 0) return;
                    static const QRegularExpression lengthHeader(QStringLiteral("(?i)content-length:\\s*(\\d+)"));
                    const auto match = lengthHeader.match(QString::fromLatin1(buffer->left(headEnd)));
                    // A request without the header has no body, so a GET is complete as soon as
                    // its head is.
                    const qsizetype length = match.hasMatch() ? match.captured(1).toLongLong() : 0;
                    // The 4 is the blank line that ends the head. With headEnd at 100 and a length
                    // of 7, the request is complete at 111 bytes.
                    if (buffer->size() < headEnd + 4 + length) return;
                    received.append(*buffer);
                    // The request is already recorded, and the socket stays open, so the client
                    // can end the exchange only through its own timeout.
                    if (stall) return;
                    // Cutting 10 bytes after the end of the header lines leaves the 4 bytes of the
                    // blank line and 6 bytes of body, fewer than the announced length.
                    socket->write(closeEarly ? answer.left(answer.indexOf("\r\n\r\n") + 10) : answer);
                    // Closes only after the pending bytes have been written, so the answer above
                    // is not lost.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QUrl url(const QString& path = QStringLiteral("/x")) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(path));
    }
    // Lines in extra must each end with CRLF, since the CRLF that follows them closes the head.
    static QByteArray reply(int status, const QByteArray& body, const QByteArray& extra = {}) {
        return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\nConnection: close\r\n" + extra + "\r\n" + body;
    }

private:
    QTcpServer server;
};

HttpResponse await(QFuture<HttpResponse> future) {
    EXPECT_TRUE(vireo::test::waitFor(future));
    return future.result();
}

// Only AppError is turned into text. Any other exception leaves the function and fails the test,
// so this also checks the type of the error.
QString errorOf(QFuture<HttpResponse> future) {
    EXPECT_TRUE(vireo::test::waitFor(future, std::chrono::seconds(20)));
    try {
        future.result();
    } catch (const AppError& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

} // namespace

TEST(HttpRequest, EveryStatusIsAnAnswerWithItsHeadersAndBody) {
    ScriptedServer server;
    // Error statuses must come back as ordinary responses, not as failed futures. A 204 answer
    // carries no body by the HTTP rules, hence the empty one.
    for (int status : {200, 204, 401, 404, 500}) {
        const QByteArray body = status == 204 ? QByteArray() : "body " + QByteArray::number(status);
        server.answer = ScriptedServer::reply(status, body, "X-Trace: t1\r\nContent-Type: text/plain\r\n");
        const HttpResponse response = await(sendRequest(HttpRequest::get(server.url())));
        EXPECT_EQ(response.status, status);
        EXPECT_EQ(response.body, body);
        // The header was sent as X-Trace, so the lookup has to ignore case.
        EXPECT_EQ(response.header("x-trace"), QByteArray("t1"));
        EXPECT_EQ(response.contentType(), QByteArray("text/plain"));
        EXPECT_EQ(response.isSuccess(), status < 300);
    }
}

TEST(HttpRequest, SendsTheMethodHeadersAndBody) {
    ScriptedServer server;
    server.answer = ScriptedServer::reply(200, "{}");
    for (const QByteArray method : {"GET", "POST", "PUT", "PATCH", "DELETE"}) {
        HttpRequest request = HttpRequest::get(server.url(QStringLiteral("/v1/items?key=1")), {{"X-Client", "vireo"}});
        request.method = method;
        if (method != "GET") request.body = R"({"a":1})";
        request.headers.append(QPair<QByteArray, QByteArray>("Content-Type", "application/json"));
        await(sendRequest(request));
        ASSERT_FALSE(server.received.isEmpty());
        // Taking the request out leaves the list empty, so the check above speaks for the current
        // method in each round.
        const QByteArray sent = server.received.takeLast();
        EXPECT_TRUE(sent.startsWith(method + " /v1/items?key=1 HTTP/1.1\r\n")) << sent.constData();
        EXPECT_TRUE(sent.contains("X-Client: vireo\r\n")) << sent.constData();
        if (method != "GET") EXPECT_TRUE(sent.endsWith(R"({"a":1})")) << sent.constData();
    }
}

TEST(HttpRequest, FormFieldsGoAsOneMultipartBodyInOrder) {
    ScriptedServer server;
    server.answer = ScriptedServer::reply(200, "{}");
    // Built as a GET on purpose: the form fields alone must turn it into a POST.
    HttpRequest request = HttpRequest::get(server.url());
    request.formFields = {{QStringLiteral("username"), QStringLiteral("me")}, {QStringLiteral("password"), QStringLiteral("p\u00e4ss")}};
    await(sendRequest(request));
    ASSERT_EQ(server.received.size(), 1);
    const QByteArray sent = server.received.first();
    EXPECT_TRUE(sent.startsWith("POST ")) << sent.constData();
    EXPECT_TRUE(sent.contains("multipart/form-data; boundary="));
    const qsizetype user = sent.indexOf("form-data; name=\"username\"\r\n\r\nme\r\n");
    // The umlaut must travel as its two UTF-8 bytes, C3 A4. The pattern runs from the field name
    // to its value, so no further part header may stand between them.
    const qsizetype pass = sent.indexOf("form-data; name=\"password\"\r\n\r\np\xC3\xA4ss\r\n");
    EXPECT_GE(user, 0);
    // indexOf gives -1 for a missing field, so the two checks together prove that both are there
    // and in the given order.
    EXPECT_GT(pass, user);
}

TEST(HttpRequest, TransfersThatDoNotCompleteFailWithoutTheSecrets) {
    QTcpServer closed;
    // Listening briefly and closing again yields a port on which nothing answers, which makes the
    // connection fail at once.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 closedPort = closed.serverPort();
    closed.close();

    struct Case { const char* name; bool stall; bool closeEarly; bool refused; QString startsWith; };
    const Case cases[] = {
        {"stalled", true, false, false, QStringLiteral("Transfer timed out after 300 ms: ")},
        {"cut short", false, true, false, QString()},
        {"refused", false, false, true, QString()},
    };
    for (const Case& c : cases) {
        ScriptedServer server;
        // The head announces 1000 bytes, so the early hang-up after 6 of them has to be noticed as
        // an incomplete transfer.
        server.answer = ScriptedServer::reply(200, QByteArray(1000, 'x'));
        server.stall = c.stall;
        server.closeEarly = c.closeEarly;
        QUrl url = server.url(QStringLiteral("/player_api.php"));
        if (c.refused) url.setPort(closedPort);
        url.setQuery(QStringLiteral("username=me&password=s3cret"));
        HttpRequest request = HttpRequest::get(url);
        request.transferTimeoutMs = 300;
        const QString error = errorOf(sendRequest(request));
        EXPECT_NE(error, QStringLiteral("<no error>")) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
        EXPECT_TRUE(error.startsWith(c.startsWith)) << c.name << ": " << error.toStdString();
        // Messages may name the address, but the password in its query must not show up in them,
        // whichever way the transfer fails.
        EXPECT_FALSE(error.contains(QStringLiteral("s3cret"))) << c.name << ": " << error.toStdString();
    }
}

TEST(HttpRequest, StreamedBodiesArriveInPiecesAndTheSinkCanStopThem) {
    ScriptedServer server;
    QByteArray big(300000, Qt::Uninitialized);
    // A repeating alphabet makes a lost, doubled or swapped piece visible in the comparison. The
    // body is more than four times the read buffer, so it cannot fit in one filling.
    for (qsizetype i = 0; i < big.size(); ++i) big[i] = char('a' + i % 26);
    server.answer = ScriptedServer::reply(200, big);

    auto statuses = std::make_shared<QList<int>>();
    auto collected = std::make_shared<QByteArray>();
    HttpRequest request = HttpRequest::get(server.url());
    request.readBufferBytes = 65536;
    auto lengths = std::make_shared<QList<QByteArray>>();
    request.onStatus = [statuses, lengths](int status, const HttpHeaders& headers) {
        statuses->append(status);
        for (const auto& [name, value] : headers)
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) lengths->append(value);
    };
    // The returned text decides how the transfer goes on: a null string continues it, while a
    // message stops it and becomes its error, as "Disk full" does below.
    request.onChunk = [collected](const QByteArray& chunk) {
        collected->append(chunk);
        return QString();
    };
    const HttpResponse response = await(sendRequest(request));
    EXPECT_EQ(response.status, 200);
    // The pieces went to the sink, so the response must not hold the body a second time.
    EXPECT_TRUE(response.body.isEmpty());
    EXPECT_EQ(*collected, big);
    EXPECT_EQ(*statuses, QList<int>{200});
    EXPECT_EQ(*lengths, QList<QByteArray>{QByteArray::number(big.size())});

    request.onChunk = [](const QByteArray&) { return QStringLiteral("Disk full"); };
    EXPECT_EQ(errorOf(sendRequest(request)), QStringLiteral("Disk full"));
}

TEST(HttpRequest, CallersOnPoolThreadsNeedNoEventLoop) {
    ScriptedServer server;
    server.answer = ScriptedServer::reply(200, "ok");
    QList<QFuture<HttpResponse>> futures;
    // The url is computed here and captured by value, so the pool threads never touch the server
    // object. Their tasks end once sendRequest returns, so the transfer must go on without them,
    // and unwrap joins the two nested futures into one.
    for (int i = 0; i < 8; ++i)
        futures.append(QtConcurrent::run([url = server.url()] { return sendRequest(HttpRequest::get(url)); }).unwrap());
    for (auto& future : futures) EXPECT_EQ(await(future).body, QByteArray("ok"));
    EXPECT_EQ(server.received.size(), 8);
}
