/*
 * Decides which picture addresses may load and gives a QML engine a network manager with limits
 * for fetching them. The installed factory builds a manager on request, and its createRequest()
 * turns away other schemes before any transfer and watches the size of the rest. Cached files are
 * cleared by age when a cache object is constructed.
 */
#include "screens/image/remoteimage.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QNetworkReply>
#include <QQmlEngine>
#include <QStandardPaths>

namespace vireo {

bool isRemoteImageAddress(const QString& address) {
    const QUrl url(address);
    if (!url.isValid() || address.isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return !url.host().isEmpty();
    return scheme == QLatin1String("qrc");
}

// The end of the whole address counts, query included: "a.svg?v=2" is not taken as a vector
// picture.
bool isSvgAddress(const QString& address) { return address.size() >= 4 && address.endsWith(QLatin1String(".svg")); }

BoundedImageCache::BoundedImageCache(const QString& directory, const RemoteImageLimits& limits, QObject* parent)
    : QNetworkDiskCache(parent), m_limits(limits) {
    // The directory has to be set before removeExpired(), which walks cacheDirectory().
    setCacheDirectory(directory);
    setMaximumCacheSize(m_limits.maxCacheBytes);
    removeExpired();
}

int BoundedImageCache::removeExpired() {
    // The default age of 720 hours becomes 2,592,000 seconds, subtracted from the present in UTC.
    const QDateTime oldest = QDateTime::currentDateTimeUtc().addSecs(
        -std::chrono::duration_cast<std::chrono::seconds>(m_limits.maxCacheAge).count());
    int removed = 0;
    QDirIterator it(cacheDirectory(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // A file that cannot be deleted stays and is not counted.
        if (it.fileInfo().lastModified().toUTC() < oldest && QFile::remove(it.filePath())) ++removed;
    }
    return removed;
}

RemoteImageNetwork::RemoteImageNetwork(const QString& cacheDirectory, RemoteImageLimits limits, QObject* parent)
    : QNetworkAccessManager(parent), m_limits(limits) {
    // With an empty directory the manager works without a disk cache.
    if (!cacheDirectory.isEmpty()) setCache(new BoundedImageCache(cacheDirectory, m_limits, this));
    setTransferTimeout(30000);
}

QNetworkReply* RemoteImageNetwork::createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) {
    const QString scheme = request.url().scheme().toLower();
    // Bundled "qrc" pictures are refused here as well, since Qt Quick reads them without the
    // network.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        // An unknown scheme makes the reply fail at once, with nothing read.
        QNetworkRequest refused(request);
        refused.setUrl(QUrl(QStringLiteral("refused:picture")));
        return QNetworkAccessManager::createRequest(op, refused, data);
    }
    QNetworkRequest capped(request);
    capped.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    QNetworkReply* reply = QNetworkAccessManager::createRequest(op, capped, data);
    const qint64 cap = m_limits.maxBytesPerPicture;
    // An announced length of exactly 16,777,216 bytes passes the default cap; one byte more
    // aborts.
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, cap] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > cap) reply->abort();
    });
    // Covers replies that announce no length or a wrong one, by counting what arrives.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, cap](qint64 received, qint64) {
        if (received > cap) reply->abort();
    });
    return reply;
}

QNetworkAccessManager* RemoteImageNetworkFactory::create(QObject* parent) {
    return new RemoteImageNetwork(m_cacheDirectory, m_limits, parent);
}

void installRemoteImageNetwork(QQmlEngine& engine) {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/pictures");
    // The engine does not own its factory: a child object of the engine does.
    struct Holder : QObject {
        using QObject::QObject;
        // Deleted with the engine's children, so the raw pointer given to the engine stays valid
        // while the engine uses it.
        std::unique_ptr<RemoteImageNetworkFactory> factory;
    };
    auto* holder = new Holder(&engine);
    holder->factory = std::make_unique<RemoteImageNetworkFactory>(dir);
    engine.setNetworkAccessManagerFactory(holder->factory.get());
}

} // namespace vireo
