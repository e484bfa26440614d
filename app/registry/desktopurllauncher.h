#pragma once

#include "core/platform/urllauncher.h"

#include <QDesktopServices>

namespace vireo {

// The system browser (or the scheme's own application).
class DesktopUrlLauncher final : public UrlLauncher {
public:
    bool openExternal(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

} // namespace vireo
