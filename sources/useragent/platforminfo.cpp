/*
 * Reports the application version, the platform name and the system's release id. The platform is
 * chosen at compile time: Windows reads the release from the registry, other systems from the
 * os-release file given to the constructor, which osReleaseVersionId() parses.
 */
#include "sources/useragent/platforminfo.h"

#include "core/apperror.h"

#include <QFile>
#include <QSettings>

#ifndef VIREO_APP_VERSION
// Lets compiledVersion() compile when the build defines no version.
#define VIREO_APP_VERSION ""
#endif

namespace vireo {

SystemPlatformInfo::SystemPlatformInfo(QString version, QString osReleasePath)
    : m_version(std::move(version)), m_osReleasePath(std::move(osReleasePath)) {}

QString SystemPlatformInfo::compiledVersion() { return QStringLiteral(VIREO_APP_VERSION); }

QString SystemPlatformInfo::applicationVersion() const {
    // Blanks alone count as unknown, but a usable version is returned untrimmed.
    if (m_version.trimmed().isEmpty()) throw AppError(QStringLiteral("The application version is unknown"));
    return m_version;
}

QString SystemPlatformInfo::platformName() const {
#if defined(Q_OS_WIN)
    return QStringLiteral("Windows");
#elif defined(Q_OS_LINUX)
    return QStringLiteral("Linux");
#else
    throw AppError(QStringLiteral("Unsupported platform"));
#endif
}

std::optional<QString> SystemPlatformInfo::releaseId() const {
#if defined(Q_OS_WIN)
    QSettings key(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion"),
                  QSettings::NativeFormat);
    const QVariant value = key.value(QStringLiteral("ReleaseId"));
    // A missing registry value gives none, whereas an unreadable file in the other branch throws.
    if (!value.isValid()) return std::nullopt;
    return value.toString();
#else
    QFile file(m_osReleasePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw AppError(QStringLiteral("Cannot read ") + m_osReleasePath + QStringLiteral(": ") + file.errorString());
    return osReleaseVersionId(QString::fromUtf8(file.readAll()));
#endif
}

std::optional<QString> osReleaseVersionId(const QString& text) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        // The first matching line decides, even if its value is empty.
        if (!line.startsWith(QLatin1String("VERSION_ID="))) continue;
        QString value = line.mid(int(qstrlen("VERSION_ID=")));
        // VERSION_ID="22.04" gives 22.04. The length test keeps a lone quote from counting as both
        // the opening and the closing one.
        if (value.size() >= 2 && (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\'')))
            && value.endsWith(value.front()))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return std::nullopt;
}

} // namespace vireo
