/*
 * Asks Windows whether it is at least a given version and answers false on other systems.
 */
#include "plugin/versionprobe.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace vireo::player {

bool systemVersionAtLeast(int major, int minor, int servicePackMajor) {
#if defined(_WIN32)
    OSVERSIONINFOEXW info{};
    // Windows uses the size to recognise the extended structure, so it must be set before the
    // call.
    info.dwOSVersionInfoSize = sizeof(info);
    info.dwMajorVersion = DWORD(major);
    info.dwMinorVersion = DWORD(minor);
    info.wServicePackMajor = WORD(servicePackMajor);
    DWORDLONG mask = 0;
    // Each call adds one field's comparison to the mask built so far.
    mask = VerSetConditionMask(mask, VER_MAJORVERSION, VER_GREATER_EQUAL);
    mask = VerSetConditionMask(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
    mask = VerSetConditionMask(mask, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
    // The fields are compared in order of weight, so 10.0 passes a test for 6.1 although its minor
    // number is lower.
    return VerifyVersionInfoW(&info, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR, mask) != FALSE;
#else
    (void)major;
    (void)minor;
    (void)servicePackMajor;
    return false;
#endif
}

} // namespace vireo::player
