#pragma once

#include <QString>

namespace vireo {

// The steps of main before the interface starts: deletes the installer the updater left
// ("Update.exe" in the application data folder), then answers whether the legacy store exists
// and so needs migrating. Throws when the application directory cannot be determined.
bool prepareStart();

// Deletes the file at path when it exists. A file that cannot be deleted (still locked, no
// right) is logged and left; it never stops the start.
void deleteLeftoverInstaller(const QString& path);

} // namespace vireo
