/*
 * Sends real HTTP requests to a fake server in the same process and checks status, type and body
 * against the clip files on disk. The clips are written once for the suite, while each test gets
 * its own server and network manager, so one test's recorded requests never show up in another.
 * The server must be listening before a request is built, because the base URL carries its port.
 */
#include "tests/fakes/xtream/fakemediafiles.h"
#include "tests/fakes/xtream/fakextreamserver.h"
#include "tests/testsupport.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vireo::test;

namespace {

struct Answer {
    int status = 0;
    QByteArray type;
    QByteArray body;
};

class FakeXtreamMedia : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        media = new QTemporaryDir;
        QString error;
        ASSERT_TRUE(writeFakeMediaFiles(media->path(), 2, &error)) << error.toStdString();
    }
    static void TearDownTestSuite() { delete media; }
    void SetUp() override {
        ASSERT_NE(server.start(), 0);
        server.setMediaDir(media->path());
    }
    // Server and client live on this thread, so the wait has to keep events running or the server
    // could never answer. An empty range sends no Range header.
    Answer get(const QString& pathAndQuery, const QByteArray& range = {}) {
        QNetworkRequest request(QUrl(server.baseUrl().toString() + pathAndQuery));
        if (!range.isEmpty()) request.setRawHeader("Range", range);
        QNetworkReply* reply = manager.get(request);
        EXPECT_TRUE(waitUntil([reply] { return reply->isFinished(); }));
        // Without an HTTP answer the status attribute is invalid and reads as 0, so a failed
        // connection matches no expected status.
        Answer a{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->rawHeader("Content-Type"),
                 reply->readAll()};
        reply->deleteLater();
        return a;
    }
    // The name starts with a slash because it is joined straight to the folder's path. A file that
    // can't be opened gives an empty array.
    static QByteArray file(const QString& name) {
        QFile f(media->path() + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static QTemporaryDir* media;
    FakeXtreamServer server;
    QNetworkAccessManager manager;
};
QTemporaryDir* FakeXtreamMedia::media = nullptr;

} // namespace

TEST_F(FakeXtreamMedia, ServesStreamsForTheAccountOnly) {
    const Answer live = get(QStringLiteral("/live/user/pass/1.ts"));
    EXPECT_EQ(live.status, 200);
    EXPECT_EQ(live.type, QByteArray("video/mp2t"));
    EXPECT_EQ(live.body, file(QStringLiteral("/clip.ts")));
    EXPECT_EQ(live.body.at(0), char(0x47)); // MPEG-TS sync byte

    EXPECT_EQ(get(QStringLiteral("/live/user/wrong/1.ts")).status, 401);
    EXPECT_EQ(get(QStringLiteral("/movie/user/pass/100001.mp4")).body, file(QStringLiteral("/clip.mp4")));
    EXPECT_EQ(get(QStringLiteral("/series/user/pass/300011.mp4")).status, 200);
    // The colon in the start time is sent as %3A, so the form-decoded value is 2024-01-05:20-00.
    EXPECT_EQ(get(QStringLiteral("/streaming/timeshift.php?username=user&password=pass&stream=1&start=2024-01-05%3A20-00&duration=60"))
                  .status,
              200);
    // The credentials are right here; what is absent is the stream, start and duration, hence 400
    // and not 401.
    EXPECT_EQ(get(QStringLiteral("/streaming/timeshift.php?username=user&password=pass")).status, 400);
    EXPECT_EQ(get(QStringLiteral("/nothing/here")).status, 404);
}

TEST_F(FakeXtreamMedia, HlsPlaylistPointsAtItsSegments) {
    const Answer playlist = get(QStringLiteral("/live/user/pass/7.m3u8"));
    ASSERT_EQ(playlist.status, 200);
    EXPECT_TRUE(playlist.body.startsWith("#EXTM3U"));
    QByteArray segment;
    // Keeps the last matching line. The path starts at the server's root, so get() can append it
    // to the base URL as it is.
    for (const QByteArray& line : playlist.body.split('\n'))
        if (line.startsWith("/hls/")) segment = line;
    ASSERT_FALSE(segment.isEmpty()) << playlist.body.constData();
    const Answer first = get(QString::fromUtf8(segment));
    EXPECT_EQ(first.status, 200);
    EXPECT_FALSE(first.body.isEmpty());
}

TEST_F(FakeXtreamMedia, RangesAndRecordedHeaders) {
    // Both ends of a byte range are inclusive: 10 to 109 is 109 - 10 + 1 = 100 bytes, which is
    // what mid(10, 100) takes from the file.
    const Answer part = get(QStringLiteral("/movie/user/pass/100001.mp4"), "bytes=10-109");
    EXPECT_EQ(part.status, 206);
    EXPECT_EQ(part.body, file(QStringLiteral("/clip.mp4")).mid(10, 100));
    EXPECT_EQ(get(QStringLiteral("/movie/user/pass/100001.mp4"), "bytes=999999999-").status, 416);
    const auto requests = server.requests();
    // Refused ranges are recorded too, so both requests count. The assertion stops the test before
    // first() could run on an empty list.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.first().header("Range"), QByteArray("bytes=10-109"));
    EXPECT_EQ(requests.first().path, QStringLiteral("/movie/user/pass/100001.mp4"));
}
