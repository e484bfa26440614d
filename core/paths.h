#pragma once

#include <QString>
#include <optional>

namespace vireo {

// The per-user folder of the application. Throws StoreError "Cannot get app directory. Error: "
// + cause when it cannot be determined.
QString applicationDirectory();

// Points applicationDirectory() at another folder (tests and tools); nullopt restores the default.
void overrideApplicationDirectory(std::optional<QString> directory);

// parent of applicationDirectory() / "Vireo apps" / "Vireo" / fileName.
QString appDataFilePath(const QString& fileName);

} // namespace vireo
