/*
 * Asks the operating system for a path's device and inode; a failed lookup yields exists = false.
 */
#include "core/store/fileidentity.h"

#include <QFile>
#include <sys/stat.h>

namespace vireo {

FileIdentity fileIdentity(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    return {std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), true};
}

} // namespace vireo
