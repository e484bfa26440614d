#pragma once

#include <functional>

namespace vireo::player {

// Whether the system's version is at least major.minor with at least the given service pack.
using VersionTest = std::function<bool(int major, int minor, int servicePackMajor)>;

// The system's own answer (always false where the system is not Windows).
bool systemVersionAtLeast(int major, int minor, int servicePackMajor);

} // namespace vireo::player
