/*
 * Finds the application's data folder, or the override set in its place, and builds file paths
 * beside it.
 */
#include "core/paths.h"

#include "core/apperror.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

namespace vireo {
namespace {
// The mutex and the value it guards are created on first use, so they work even during static
// initialisation.
QMutex& overrideMutex() {
    static QMutex m;
    return m;
}
std::optional<QString>& overrideValue() {
    static std::optional<QString> value;
    return value;
}
} // namespace

QString applicationDirectory() {
    {
        QMutexLocker lock(&overrideMutex());
        // Copied while the lock is held, as another thread may replace the override.
        if (overrideValue()) return *overrideValue();
    }
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty())
        throw StoreError(QStringLiteral("Cannot get app directory. Error: ")
                         + QStringLiteral("the platform reports no application data location"));
    return dir;
}

void overrideApplicationDirectory(std::optional<QString> directory) {
    QMutexLocker lock(&overrideMutex());
    overrideValue() = std::move(directory);
}

QString appDataFilePath(const QString& fileName) {
    // Cleaning drops a trailing slash, which would otherwise make dir() return the folder itself:
    // "/a/b/" gives the parent "/a".
    const QString appDir = QDir::cleanPath(applicationDirectory());
    const QString parent = QFileInfo(appDir).dir().path();
    return QDir::cleanPath(parent + QStringLiteral("/Vireo apps/Vireo/") + fileName);
}

} // namespace vireo
