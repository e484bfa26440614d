#pragma once

// The process's resident memory for tests that bound what an answer may make it hold (Linux).
#include <malloc.h>

#include <QDir>
#include <QFileInfo>
#include <fstream>
#include <string>

namespace vireo::test {

// A line of /proc/self/status ("VmHWM", "VmRSS") in bytes; 0 when it cannot be read.
inline long long procStatusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(field) + ':';
    for (std::string line; std::getline(status, line);)
        if (line.rfind(prefix, 0) == 0) return std::stoll(line.substr(prefix.size())) * 1024;
    return 0;
}
inline long long peakResidentBytes() { return procStatusBytes("VmHWM"); }
inline long long residentBytes() { return procStatusBytes("VmRSS"); }
// The peak starts again from the memory resident now.
inline void resetPeakResident() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The files this process holds open whose path began with prefix and that have no name any more
// (the spools of rows set aside beside a store): what they take of the disk is freed only once
// they are closed.
inline int openUnnamedFiles(const QString& prefix) {
    int n = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::System | QDir::Files)) {
        const QString target = QFileInfo(fds.filePath(fd)).symLinkTarget();
        if (target.startsWith(prefix) && !QFileInfo::exists(target)) ++n;
    }
    return n;
}

} // namespace vireo::test
