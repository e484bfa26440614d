// What pictures load and what they may cost: addresses, the byte cap, the bounded disk cache.
#include "screens/image/remoteimage.h"
#include "tests/testsupport.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QHostAddress>
#include <QHttpServer>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vireo {
namespace {

TEST(RemoteImageAddress, OnlyWebAndBundledPicturesAndSvgByExactSuffix) {
    struct Case { const char* address; bool accepted; bool svg; };
    const Case cases[] = {
        {"http://img.example/a.jpg", true, false},
        {"https://img.example/logo.svg", true, true},
        {"https://img.example/LOGO.SVG", true, false}, // capitals are a bitmap
        {"qrc:/qt/qml/Vireo/icons/add.svg", true, true},
        {"file:///etc/passwd", false, false},
        {"/home/user/picture.png", false, false},
        {"ftp://img.example/a.jpg", false, false},
        {"http:///no-host.png", false, false},
        {"", false, false},
        {"svg", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isRemoteImageAddress(QString::fromUtf8(c.address)), c.accepted) << c.address;
        EXPECT_EQ(isSvgAddress(QString::fromUtf8(c.address)), c.svg) << c.address;
    }
}

// A local web server for the tests. The bodies are just repeated letters under a picture's content
// type, which is enough because the tests count bytes and decode nothing.
class PictureServer : public ::testing::Test {
protected:
    void SetUp() override {
        server.route("/small.png", [] { return QHttpServerResponse("image/png", QByteArray(1000, 'x')); });
        server.route("/huge.png", [] { return QHttpServerResponse("image/png", QByteArray(3 * 1024 * 1024, 'x')); });
        // No port is given, so the system picks a free one and parallel runs do not collide. Zero
        // is returned when listening fails.
        port = server.listen(QHostAddress::LocalHost);
        ASSERT_NE(port, 0);
    }
    QNetworkReply* get(QNetworkAccessManager& network, const QString& path) {
        return network.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path))));
    }
    QHttpServer server;
    quint16 port = 0;
    QTemporaryDir dir;
};

TEST_F(PictureServer, APictureOverTheCapIsAbortedAndOtherSchemesAreRefused) {
    RemoteImageLimits limits;
    // The cap of 65536 bytes lies between the two pictures: 1000 bytes pass and 3145728 bytes are
    // cut off.
    limits.maxBytesPerPicture = 64 * 1024;
    RemoteImageNetwork network(dir.filePath("cache"), limits);

    QNetworkReply* small = get(network, "/small.png");
    QNetworkReply* huge = get(network, "/huge.png");
    QSignalSpy smallDone(small, &QNetworkReply::finished), hugeDone(huge, &QNetworkReply::finished);
    ASSERT_TRUE(smallDone.wait(10000));
    // The large reply may already have finished while the small one was awaited. wait() reacts
    // just to a new signal, so the count is checked first.
    ASSERT_TRUE(hugeDone.count() == 1 || hugeDone.wait(10000));
    EXPECT_EQ(small->error(), QNetworkReply::NoError);
    EXPECT_EQ(small->readAll().size(), 1000);
    EXPECT_EQ(huge->error(), QNetworkReply::OperationCanceledError);
    // The abort happens after data has arrived, so the buffer may exceed the cap by a chunk. The
    // test allows 64 KiB more, 131072 bytes in all.
    EXPECT_LE(huge->bytesAvailable(), limits.maxBytesPerPicture + 64 * 1024);

    QFile secret(dir.filePath("secret.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("do not read");
    secret.close();
    // The file exists and is readable, so a failure here comes from the network object refusing
    // the scheme and not from a missing file.
    QNetworkReply* file = network.get(QNetworkRequest(QUrl::fromLocalFile(secret.fileName())));
    QSignalSpy fileDone(file, &QNetworkReply::finished);
    ASSERT_TRUE(fileDone.count() == 1 || fileDone.wait(5000));
    EXPECT_NE(file->error(), QNetworkReply::NoError);
    EXPECT_TRUE(file->readAll().isEmpty());
}

TEST_F(PictureServer, TheDiskCacheKeepsPicturesWithinItsSizeAndDropsOldOnes) {
    RemoteImageLimits limits;
    limits.maxCacheBytes = 4 * 1024 * 1024;
    const QString cacheDir = dir.filePath("cache");
    {
        // The inner block ends the life of this network and its cache before the files are
        // changed, so that two caches do not work on the same folder.
        RemoteImageNetwork network(cacheDir, limits);
        // The cast relies on the network using a QNetworkDiskCache or a subclass. A different kind
        // of cache would make it invalid.
        EXPECT_EQ(static_cast<QNetworkDiskCache*>(network.cache())->maximumCacheSize(), limits.maxCacheBytes);
        QNetworkReply* reply = get(network, "/small.png");
        QSignalSpy done(reply, &QNetworkReply::finished);
        ASSERT_TRUE(done.wait(10000));
        EXPECT_GT(network.cache()->cacheSize(), 0);
    }
    // Reads the folder anew on each call, so it shows what is on disk and not what a cache object
    // believes it holds.
    auto files = [&] {
        QStringList out;
        QDirIterator it(cacheDir, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) out << it.next();
        return out;
    };
    const QStringList cached = files();
    ASSERT_FALSE(cached.isEmpty());
    // Made old: the next cache that opens removes them.
    for (const QString& path : cached) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The modification time is what marks a file as old, here 40 days back. Qt changes file
        // times just on an open file, hence the open above.
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addDays(-40), QFileDevice::FileModificationTime));
    }
    // Constructing the cache is enough to clear the old files: nothing is requested or inserted
    // before the folder is checked.
    BoundedImageCache reopened(cacheDir, limits);
    EXPECT_TRUE(files().isEmpty());
}

} // namespace
} // namespace vireo
