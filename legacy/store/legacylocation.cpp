/*
 * Builds the legacy store's path from the application directory and checks for the file on a
 * thread-pool thread.
 */
#include "legacy/store/legacylocation.h"

#include "core/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QtConcurrent>

namespace vireo {

QString legacyStoreDirectory() {
    // cleanPath drops a trailing slash first, so /a/b/ yields /a.
    const QString base = QFileInfo(QDir::cleanPath(applicationDirectory())).dir().path();
    return QDir::cleanPath(base + QStringLiteral("/com.tolvek/mobile_desktop"));
}

QString legacyStoreFile() { return legacyStoreDirectory() + QStringLiteral("/isar_2.isar"); }

QFuture<bool> legacyStoreExists() {
    return QtConcurrent::run([] { return QFileInfo(legacyStoreFile()).isFile(); });
}

} // namespace vireo
