#pragma once

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QObject>
#include <QQmlNetworkAccessManagerFactory>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <chrono>

class QQmlEngine;

namespace vireo {

// What RemoteImage loads: web addresses (http, https) and pictures bundled with the program
// (qrc); anything else (local files, other schemes) shows the placeholder.
bool isRemoteImageAddress(const QString& address);
// Drawn as a vector picture: the address ends in ".svg" (exactly, case-sensitive).
bool isSvgAddress(const QString& address);

// Limits of picture loading.
struct RemoteImageLimits {
    qint64 maxBytesPerPicture = 16 * 1024 * 1024;
    qint64 maxCacheBytes = 200 * 1024 * 1024;
    std::chrono::hours maxCacheAge{24 * 30};
};

// The disk cache of pictures: bounded by size (the oldest go first) and by age (older files are
// removed when the cache opens).
class BoundedImageCache : public QNetworkDiskCache {
public:
    BoundedImageCache(const QString& directory, const RemoteImageLimits& limits, QObject* parent = nullptr);
    // Removes cached files last written before the age limit; answers how many went.
    int removeExpired();

private:
    RemoteImageLimits m_limits;
};

// The network of the views' pictures: refuses every scheme but http and https and aborts a
// reply that announces or delivers more than the byte cap, which the picture then shows as
// broken.
class RemoteImageNetwork : public QNetworkAccessManager {
    Q_OBJECT
public:
    explicit RemoteImageNetwork(const QString& cacheDirectory, RemoteImageLimits limits = {}, QObject* parent = nullptr);

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override;

private:
    RemoteImageLimits m_limits;
};

class RemoteImageNetworkFactory : public QQmlNetworkAccessManagerFactory {
public:
    explicit RemoteImageNetworkFactory(QString cacheDirectory, RemoteImageLimits limits = {})
        : m_cacheDirectory(std::move(cacheDirectory)), m_limits(limits) {}
    QNetworkAccessManager* create(QObject* parent) override;

private:
    QString m_cacheDirectory;
    RemoteImageLimits m_limits;
};

// Gives the engine the pictures' network, its cache in the user's cache folder.
void installRemoteImageNetwork(QQmlEngine& engine);

// The address rules for the views.
class RemoteImagePolicy : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE bool accepts(const QString& address) const { return isRemoteImageAddress(address); }
    Q_INVOKABLE bool isSvg(const QString& address) const { return isSvgAddress(address); }
};

} // namespace vireo
