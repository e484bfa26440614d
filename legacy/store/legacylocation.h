#pragma once

#include <QFuture>
#include <QString>

namespace vireo {

// The folder of the legacy store: the parent of the application directory, then "com.tolvek",
// then "mobile_desktop". Throws when the application directory cannot be determined.
QString legacyStoreDirectory();
// "isar_2.isar" in legacyStoreDirectory().
QString legacyStoreFile();
// Whether legacyStoreFile() exists; fails with the error of the directory lookup.
QFuture<bool> legacyStoreExists();

} // namespace vireo
