#pragma once

#include "app/updater/releasesource.h"
#include "core/result.h"

#include <QFuture>
#include <functional>

class QNetworkAccessManager;

namespace vireo {

// Talks to the release source: the latest release and the installer download.
class ReleaseClient {
public:
    ReleaseClient(QNetworkAccessManager* network, ReleaseSource source);

    const ReleaseSource& source() const { return m_source; }

    // One GET of the latest-release address.
    QFuture<Result<LatestRelease>> fetchLatestRelease() const;
    // The tag of the latest release without "v"; none without a tag.
    QFuture<Result<std::optional<QString>>> fetchLatestVersion() const;
    // The release notes of the latest release; none without them.
    QFuture<Result<std::optional<QString>>> fetchChangelog() const;

    using Progress = std::function<void(qint64 received, qint64 total)>;
    // Downloads the installer of the version into filePath. The file appears only when the download
    // is complete and matches the size and SHA-256 digest that the release states; otherwise
    // nothing is written and the result is a Failure. Answers the file's path.
    QFuture<Result<QString>> downloadInstaller(const QString& version, const LatestRelease& expected,
                                               const QString& filePath, Progress progress) const;

private:
    QNetworkAccessManager* m_network;
    ReleaseSource m_source;
};

} // namespace vireo
