#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QMap>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace vireo::test {

// A local release host (127.0.0.1) in the form of a code-hosting service: the latest release of
// "<organisation>/mobile" as JSON and the installers under "releases/download/v<version>/".
// One server plays both the REST host and the web host.
class FakeReleaseServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    explicit FakeReleaseServer(QString organisation = QStringLiteral("vireo-test"), QObject* parent = nullptr);
    quint16 start();
    QUrl baseUrl() const; // http://127.0.0.1:<port>
    const QString& organisation() const { return m_organisation; }

    // The latest-release answer: 200 with this body (the default is 404 "Not Found").
    void setLatestRelease(const QByteArray& json);
    void setLatestStatus(int status);
    // Serves these bytes as the installer of the version.
    void setInstaller(const QString& version, const QByteArray& bytes);
    // Answers the installer download with a redirect to this address instead.
    void setInstallerRedirect(const QUrl& target) { m_redirect = target; }
    // Sends only the first bytes of an installer and holds back the rest until releaseInstaller():
    // a download caught on its way.
    void holdInstallerAfter(qint64 bytes) { m_holdAfter = bytes; }
    void releaseInstaller();

    // A release answer in the service's form; an asset "vireo_installer.exe" with the size and
    // "sha256:<hex>" digest of installerBytes when given.
    static QByteArray releaseJson(const std::optional<QString>& tag, const std::optional<QString>& body,
                                  const std::optional<QByteArray>& installerBytes = std::nullopt);

    QStringList requestedPaths() const;

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest&, QTcpSocket*) override {}

private:
    QString m_organisation;
    quint16 m_port = 0;
    int m_latestStatus = 404;
    QByteArray m_latest;
    QMap<QString, QByteArray> m_installers;
    QUrl m_redirect;
    qint64 m_holdAfter = -1;
    struct Held {
        QPointer<QTcpSocket> socket;
        QByteArray rest;
    };
    QList<Held> m_held;
    mutable QMutex m_mutex;
    QStringList m_paths;
};

} // namespace vireo::test
