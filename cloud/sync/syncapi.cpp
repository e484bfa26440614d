/*
 * Builds what a sync request needs besides its body: the address, from the base host plus encoded
 * path segments and query, and the headers, from the ID token and the machine's identity.
 * DeviceIdentity holds functions, not values, so syncRequestHeaders reads them anew for each
 * request.
 */
#include "cloud/sync/syncapi.h"

#include <QFile>
#include <QSysInfo>
#include <QUrlQuery>

namespace vireo {

SyncApi SyncApi::fromSettings(const BuildSettings& settings) {
    return SyncApi{hostSettingUrl(settings.syncHost)};
}

QUrl SyncApi::url(const QStringList& segments, const QList<QPair<QString, QString>>& query) const {
    QUrl url = base;
    QString path = base.path(QUrl::FullyEncoded);
    if (path.endsWith(u'/')) path.chop(1);
    // Encoding each segment by itself keeps it a single segment: an id "a/b" becomes a%2Fb and
    // adds no path level. StrictMode then takes the path as already encoded, so the percent signs
    // are not encoded again.
    for (const QString& segment : segments) path += u'/' + QString::fromLatin1(QUrl::toPercentEncoding(segment));
    url.setPath(path, QUrl::StrictMode);
    if (!query.isEmpty()) {
        QUrlQuery q;
        // Encoded by hand first because QUrlQuery leaves a plus sign as it is, which many servers
        // read as a space: "a+b" goes out as a%2Bb.
        for (const auto& [key, value] : query)
            q.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(key)), QString::fromLatin1(QUrl::toPercentEncoding(value)));
        url.setQuery(q.query(QUrl::FullyEncoded), QUrl::StrictMode);
    }
    return url;
}

QUrl SyncApi::websocketUrl() const {
    QUrl url = base;
    url.setScheme(base.scheme() == u"http" ? QStringLiteral("ws") : QStringLiteral("wss"));
    url.setPath(QStringLiteral("/websocket"));
    return url;
}

DeviceIdentity DeviceIdentity::system(QString appVersion) {
    DeviceIdentity d;
    d.appVersion = [appVersion] {
        if (appVersion.isEmpty()) return Failure<QString>(AppError(QStringLiteral("No application version")));
        return Success(appVersion);
    };
    d.deviceId = [] {
        // The system's own machine identifier; empty when the machine has none.
        QFile file(QStringLiteral("/etc/machine-id"));
        // The fallback is for a file that cannot be opened. One that opens but is empty gives an
        // empty id, which is a success, so the header is sent empty and not as "unknown".
        if (!file.open(QIODevice::ReadOnly)) return Success(QString::fromLatin1(QSysInfo::machineUniqueId()));
        return Success(QString::fromLatin1(file.readAll().trimmed()));
    };
    d.deviceName = [] {
        const QString name = QSysInfo::machineHostName();
        if (name.isEmpty()) return Failure<QString>(AppError(QStringLiteral("No computer name")));
        return Success(name + QStringLiteral(" (") + QSysInfo::kernelVersion() + u')');
    };
    d.platformName = [] {
#ifdef Q_OS_WIN
        return Success(QStringLiteral("Windows"));
#else
        return Success(QStringLiteral("Linux"));
#endif
    };
    return d;
}

HttpHeaders syncRequestHeaders(const std::optional<QString>& idToken, const DeviceIdentity& device) {
    // An unset function, a failed Result and an exception all end as "unknown", so a value that
    // cannot be read does not stop the request.
    auto value = [](const std::function<Result<QString>()>& read) -> QByteArray {
        if (!read) return "unknown";
        try {
            const Result<QString> r = read();
            return r.isSuccess() ? r.value().toUtf8() : QByteArray("unknown");
        } catch (...) {
            return "unknown";
        }
    };
    HttpHeaders headers;
    if (idToken) headers.append({"Authorization", "Bearer " + idToken->toUtf8()});
    headers.append({"X-App-Version-Code", value(device.appVersion)});
    headers.append({"X-Device-Id", value(device.deviceId)});
    headers.append({"X-Device-Name", value(device.deviceName)});
    headers.append({"X-Platform", value(device.platformName)});
    headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    return headers;
}

} // namespace vireo
