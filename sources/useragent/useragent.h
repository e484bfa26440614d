#pragma once

#include "core/result.h"
#include "sources/useragent/platforminfo.h"

#include <QFuture>
#include <QString>
#include <memory>

namespace vireo {

// What the player sends when no user agent could be built.
inline constexpr const char* kDesktopFallbackUserAgent = "Vireo/desktop";

QFuture<Result<QString>> appVersion(std::shared_ptr<const PlatformInfo> info);
// The same as appVersion, for the settings page.
QFuture<Result<QString>> appVersionText(std::shared_ptr<const PlatformInfo> info);
Result<QString> platformName(const PlatformInfo& info);
// The release identifier, the empty text when the system states none.
QFuture<Result<QString>> osReleaseId(std::shared_ptr<const PlatformInfo> info);

// "Vireo/" + version + " " + platform + "/" + release id; fails with the first failing part.
QFuture<QString> buildUserAgent(std::shared_ptr<const PlatformInfo> info);
QFuture<Result<QString>> loadUserAgent(std::shared_ptr<const PlatformInfo> info);

// The platform information of the running system, shared by every caller.
std::shared_ptr<const PlatformInfo> systemPlatformInfo();

} // namespace vireo
