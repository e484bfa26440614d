#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

namespace vireo {

// Where the releases of the application are published: the REST host of the code-hosting
// service, its web host and the organisation that owns the repository.
struct ReleaseSource {
    QUrl apiBase;  // e.g. https://api.example.org
    QUrl webBase;  // e.g. https://example.org
    QString organisation;

    // Both hosts and the organisation set, and both hosts allowed for updates.
    bool isConfigured() const;

    // Source over https for the given host names (optionally with ":port"); an empty or
    // malformed host gives an unconfigured source.
    static ReleaseSource fromHosts(const QString& apiHost, const QString& webHost, const QString& organisation);
};

struct BuildSettings;
// The release source that the build names (empty settings: not configured).
ReleaseSource releaseSourceFromBuild(const BuildSettings& build);

// https anywhere, plain http only to a loopback host (local test servers).
bool isAllowedUpdateUrl(const QUrl& url);

// "/repos/" + organisation + "/mobile/releases/latest" on the REST host.
QUrl latestReleaseUrl(const ReleaseSource& source);
// "/" + organisation + "/mobile/releases/download/v" + version + "/vireo_installer.exe" on the web host.
QUrl installerDownloadUrl(const ReleaseSource& source, const QString& version);

inline constexpr const char* kInstallerAssetName = "vireo_installer.exe";

// What the latest-release answer says.
struct LatestRelease {
    std::optional<QString> version;   // "tag_name" without any "v"; none when absent
    std::optional<QString> changelog; // "body"
    std::optional<qint64> installerSize;        // "size" of the installer asset
    std::optional<QByteArray> installerSha256;  // raw digest of the installer asset

    bool operator==(const LatestRelease&) const = default;
};

// Throws AppError on a body that is not a JSON object or a version that is not digits and dots.
LatestRelease parseLatestRelease(const QByteArray& body);

// Digits separated by single dots ("2.5.0").
bool isPlainVersion(const QString& version);
// Numeric, part by part; missing parts count as 0. Both must be plain versions.
int compareVersions(const QString& a, const QString& b);

} // namespace vireo
