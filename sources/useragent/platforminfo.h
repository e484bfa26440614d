#pragma once

#include <QString>
#include <optional>

namespace vireo {

// What the system tells about itself: the application version, the platform name and the
// release of the operating system. Implementations are read-only and safe to use from any thread.
class PlatformInfo {
public:
    virtual ~PlatformInfo() = default;

    // The version name of the installed application; throws AppError when it is unknown.
    virtual QString applicationVersion() const = 0;
    // "Windows" or "Linux"; throws AppError on a platform without a name here.
    virtual QString platformName() const = 0;
    // The release identifier of the operating system, none when the system states none;
    // throws AppError when the system's information cannot be read.
    virtual std::optional<QString> releaseId() const = 0;
};

// The running system: the version compiled into the build; on Windows the "ReleaseId" value of
// "SOFTWARE\Microsoft\Windows NT\CurrentVersion"; on Linux VERSION_ID of the os-release file.
class SystemPlatformInfo : public PlatformInfo {
public:
    explicit SystemPlatformInfo(QString version = compiledVersion(),
                                QString osReleasePath = QStringLiteral("/etc/os-release"));

    QString applicationVersion() const override;
    QString platformName() const override;
    std::optional<QString> releaseId() const override;

    static QString compiledVersion();

private:
    QString m_version;
    QString m_osReleasePath;
};

// VERSION_ID of an os-release text (quotes removed), none when absent.
std::optional<QString> osReleaseVersionId(const QString& text);

} // namespace vireo
