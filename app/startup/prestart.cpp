/*
 * Clears a leftover installer, then blocks on the legacy store check, so the caller gets a plain
 * bool instead of a future.
 */
#include "app/startup/prestart.h"

#include "core/log.h"
#include "core/paths.h"
#include "legacy/store/legacylocation.h"

#include <QFile>
#include <QFileInfo>

namespace vireo {

void deleteLeftoverInstaller(const QString& path) {
    const QFileInfo info(path);
    // exists() follows links, so a link whose target is gone is noticed only through isSymLink().
    if (!info.exists() && !info.isSymLink()) return;
    QFile file(path);
    if (!file.remove())
        appLogger().warning(QStringLiteral("Could not delete the old installer ") + path + QStringLiteral(": ")
                            + file.errorString());
}

bool prepareStart() {
    deleteLeftoverInstaller(appDataFilePath(QStringLiteral("Update.exe")));
    return legacyStoreExists().result();
}

} // namespace vireo
