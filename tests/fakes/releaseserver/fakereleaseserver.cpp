/*
 * Answers a release lookup and installer downloads over local HTTP from bodies a test has set
 * beforehand. Each request first has its path recorded, then takes one of four ways: a held
 * download written by hand, the latest-release JSON, a redirect or whole installer, or a plain
 * 404. The setters only change stored state, which the next request reads. A held download spans
 * two calls: handleRequest() writes the start and stores the socket with the remaining bytes, and
 * releaseInstaller() later writes those.
 */
#include "tests/fakes/releaseserver/fakereleaseserver.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QTcpSocket>
#include <utility>

namespace vireo::test {

FakeReleaseServer::FakeReleaseServer(QString organisation, QObject* parent)
    : QAbstractHttpServer(parent), m_organisation(std::move(organisation)) {}

// Port 0 lets the system pick a free port, and listen() returns it, or 0 when it fails. baseUrl()
// is usable only after this call.
quint16 FakeReleaseServer::start() {
    m_port = listen(QHostAddress::LocalHost, 0);
    return m_port;
}

QUrl FakeReleaseServer::baseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port)); }

void FakeReleaseServer::setLatestRelease(const QByteArray& json) {
    m_latestStatus = 200;
    m_latest = json;
}

// Status 200 leaves the stored body alone, while any other overwrites it with the error text. To
// return to a real release afterwards, call setLatestRelease(), which sets both status and body.
void FakeReleaseServer::setLatestStatus(int status) {
    m_latestStatus = status;
    m_latest = status == 200 ? m_latest : QByteArray("{\"message\":\"error\"}");
}

void FakeReleaseServer::setInstaller(const QString& version, const QByteArray& bytes) { m_installers[version] = bytes; }

// A tag or body that is not given leaves its key out of the object instead of writing null or an
// empty string. The "assets" key is present even without an installer, as an empty array.
QByteArray FakeReleaseServer::releaseJson(const std::optional<QString>& tag, const std::optional<QString>& body,
                                          const std::optional<QByteArray>& installerBytes) {
    QJsonObject release{{QStringLiteral("id"), 1}, {QStringLiteral("name"), QStringLiteral("Release")}};
    if (tag) release.insert(QStringLiteral("tag_name"), *tag);
    if (body) release.insert(QStringLiteral("body"), *body);
    QJsonArray assets;
    if (installerBytes) {
        // The size and digest are computed from the bytes passed here, so they match a download
        // only if setInstaller() was given the same bytes.
        const QByteArray digest = QCryptographicHash::hash(*installerBytes, QCryptographicHash::Sha256).toHex();
        assets.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("vireo_installer.exe")},
                                  {QStringLiteral("size"), qint64(installerBytes->size())},
                                  {QStringLiteral("digest"), QStringLiteral("sha256:") + QString::fromLatin1(digest)}});
    }
    release.insert(QStringLiteral("assets"), assets);
    return QJsonDocument(release).toJson(QJsonDocument::Compact);
}

// The hold is lifted first, so downloads that arrive afterwards are sent whole. Taking the list
// out with std::exchange means a second call writes nothing twice, and the QPointer is null for a
// client whose socket has been destroyed meanwhile.
void FakeReleaseServer::releaseInstaller() {
    m_holdAfter = -1;
    for (const Held& held : std::exchange(m_held, {}))
        if (held.socket) held.socket->write(held.rest);
}

QStringList FakeReleaseServer::requestedPaths() const {
    QMutexLocker lock(&m_mutex);
    return m_paths;
}

bool FakeReleaseServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    const QString path = request.url().path();
    {
        // The lock covers just the path list and is dropped before an answer is written. Requests
        // that end in 404 are recorded too.
        QMutexLocker lock(&m_mutex);
        m_paths.append(path);
    }
    using Status = QHttpServerResponder::StatusCode;
    const QString downloads = QLatin1Char('/') + m_organisation + QStringLiteral("/mobile/releases/download/v");
    const bool installer = path.startsWith(downloads) && path.endsWith(QStringLiteral("/vireo_installer.exe"));
    // With the organisation "vireo-test",
    // "/vireo-test/mobile/releases/download/v1.2.0/vireo_installer.exe" leaves
    // "1.2.0/vireo_installer.exe" after the prefix, and its first section gives "1.2.0".
    const QString version = installer ? path.mid(downloads.size()).section(QLatin1Char('/'), 0, 0) : QString();
    // A hold applies only if no redirect is set and it is shorter than the installer; otherwise
    // the request falls through to the ordinary answers below.
    if (installer && !m_redirect.isValid() && m_installers.contains(version) && m_holdAfter >= 0
        && m_holdAfter < m_installers.value(version).size()) {
        // Written by hand: the responder would send the whole body at once.
        const QByteArray bytes = m_installers.value(version);
        // Content-Length names the full size, so the client keeps waiting for the rest. For 10
        // bytes held after 4, it reads 10, four bytes go out now and six are stored; a hold of 0
        // sends the headers alone.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
                      + QByteArray::number(bytes.size()) + "\r\n\r\n" + bytes.left(m_holdAfter));
        m_held.append({socket, bytes.mid(m_holdAfter)});
        return true;
    }
    QHttpServerResponder responder = makeResponder(request, socket);
    if (path == QStringLiteral("/repos/") + m_organisation + QStringLiteral("/mobile/releases/latest")) {
        responder.write(m_latest, "application/json", Status(m_latestStatus));
        return true;
    }
    if (installer) {
        // The redirect is tested before the version is looked up, so it also answers for versions
        // that have no stored installer.
        if (m_redirect.isValid()) {
            responder.write({{"Location", m_redirect.toEncoded()}}, Status::Found);
            return true;
        }
        if (m_installers.contains(version)) {
            responder.write(m_installers.value(version), "application/octet-stream");
            return true;
        }
    }
    responder.write(QByteArray("Not Found"), "text/plain", Status::NotFound);
    return true;
}

} // namespace vireo::test
