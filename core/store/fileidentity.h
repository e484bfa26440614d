#pragma once

#include <QString>
#include <cstdint>

namespace vireo {

// Which file a path names now: a removed or replaced file gives another identity.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool exists = false;
    bool operator==(const FileIdentity&) const = default;
};

FileIdentity fileIdentity(const QString& path);

} // namespace vireo
