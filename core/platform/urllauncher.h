#pragma once

#include <QUrl>

namespace vireo {

// Opens an address in the system's browser (or the application that handles its scheme), as an
// external application, without waiting for it. The application registers the desktop one.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    // False when nothing could be started.
    virtual bool openExternal(const QUrl& url) = 0;
};

} // namespace vireo
