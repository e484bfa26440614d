#include "app/startup/initapp.h"

#include "app/registry/registerservices.h"
#include "app/startup/windowsetup.h"
#include "app/useragent/useragent.h"
#include "core/log.h"

#include <QFuture>

namespace vireo {

namespace {
const Logger& log() {
    static const Logger logger(QStringLiteral("Startup"));
    return logger;
}
} // namespace

QFuture<void> initCloudServices() {
    // The cloud client and the desktop Google sign-in come with the cloud account: nothing to
    // initialise until then.
    return QtFuture::makeReadyFuture();
}

QFuture<void> loadLocalesAsset() {
    // The player preferences and the language table come with the player: nothing to load yet.
    return QtFuture::makeReadyFuture();
}

QFuture<QString> startUserAgent() {
    return getOrElse(loadUserAgent(systemPlatformInfo()), [] { return QString::fromLatin1(kDesktopFallbackUserAgent); });
}

InitAppSteps appInitSteps(WindowManager* windowManager) {
    InitAppSteps steps;
    steps.initCloudServices = &initCloudServices;
    steps.registerServices = [](bool isMainWorker) { return registerServices(isMainWorker); };
    steps.startWindowSetUp = [windowManager] {
        if (windowManager) startWindowSetUp(*windowManager);
        else log().warning(QStringLiteral("No window manager: the window is not set up"));
    };
    steps.loadLocalesAsset = &loadLocalesAsset;
    steps.userAgent = &startUserAgent;
    return steps;
}

QFuture<AppStart> initApp(const InitAppSteps& steps, QObject* context) {
    return QtFuture::makeReadyFuture()
        .then(context, [steps] { return steps.initCloudServices(); })
        .unwrap()
        .then(context, [steps] { return steps.registerServices(true); })
        .unwrap()
        .then(context, [steps] {
            steps.startWindowSetUp();
            return steps.loadLocalesAsset();
        })
        .unwrap()
        .then(context, [steps] { return steps.userAgent(); })
        .unwrap()
        .then(context, [](const QString& userAgent) { return AppStart{userAgent}; });
}

} // namespace vireo
