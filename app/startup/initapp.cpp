/*
 * Brings the application up as a chain of futures. appInitSteps binds the real steps to one window
 * manager and one preferences store, and initApp runs them in order on the context's thread. The
 * order carries data: the player preferences must be created before startPlayerController asks for
 * PlayerPreferences::instance(), and the user agent is handed on to the player.
 */
#include "app/startup/initapp.h"

#include "app/startup/windowsetup.h"
#include "core/log.h"
#include "core/prefs/preferencesstore.h"
#include "player/factory/createplayercontroller.h"
#include "player/mpv/locales.h"
#include "player/prefs/playerpreferences.h"
#include "sources/useragent/useragent.h"

#include <QFuture>

namespace vireo {

namespace {

const Logger& log() {
    static const Logger logger(QStringLiteral("Startup"));
    return logger;
}

// The preferences store that the process-wide player preferences work on.
void keepForProcess(std::shared_ptr<PreferencesStore> store) {
    static std::shared_ptr<PreferencesStore> kept;
    kept = std::move(store);
}

} // namespace

QFuture<void> initCloudServices() {
    // The cloud client and the desktop Google sign-in come with the cloud account: nothing to
    // initialise until then.
    return QtFuture::makeReadyFuture();
}

QFuture<void> loadPlayerPreferencesAndLocales(std::shared_ptr<PreferencesStore> store) {
    PlayerPreferences::create(*store); // a second creation throws
    // Reached only when create() succeeded, so a refused second creation cannot replace the store
    // that the first preferences work on.
    keepForProcess(std::move(store));
    Result<LocalesTable> table = loadLocalesAsset();
    // Leaves as a plain throw, not as a failed future; inside initApp's continuation it becomes
    // the failure of the chain.
    if (table.isFailure()) throw table.error();
    setAppLocales(table.value());
    return QtFuture::makeReadyFuture();
}

QFuture<QString> startUserAgent() {
    return getOrElse(loadUserAgent(systemPlatformInfo()), [] { return QString::fromLatin1(kDesktopFallbackUserAgent); });
}

QFuture<std::shared_ptr<PlayerController>> startPlayerController(const QString& userAgent) {
    PlayerEnvironment environment;
    environment.preferences = PlayerPreferences::instance();
    // The raw pointer is wrapped once, here; a second shared_ptr made from it would delete the
    // controller twice.
    return getOrThrow(createPlayerController(PlayerType::mpv, userAgent, environment))
        .then([](PlayerController* controller) { return std::shared_ptr<PlayerController>(controller); });
}

InitAppSteps appInitSteps(WindowManager* windowManager, ServicesDeps setup) {
    // The store is obtained once and shared by the services and the player preferences.
    auto obtained = std::make_shared<std::shared_ptr<PreferencesStore>>();
    // Copies of this lambda share one slot through the outer pointer, so whichever step calls
    // first opens the store and the others get the same one. If open() throws, the slot stays
    // empty and the next call tries again.
    auto preferences = [obtained, open = setup.preferences] {
        if (!*obtained) *obtained = open();
        return *obtained;
    };
    // Must come before the registerServices step copies setup, or the services would open a store
    // of their own.
    setup.preferences = preferences;

    InitAppSteps steps;
    steps.initCloudServices = &initCloudServices;
    steps.registerServices = [setup](bool isMainWorker) { return registerServices(isMainWorker, setup); };
    steps.startWindowSetUp = [windowManager] {
        if (windowManager) startWindowSetUp(*windowManager);
        else log().warning(QStringLiteral("No window manager: the window is not set up"));
    };
    steps.loadLocalesAsset = [preferences] { return loadPlayerPreferencesAndLocales(preferences()); };
    steps.userAgent = &startUserAgent;
    steps.createPlayerController = &startPlayerController;
    return steps;
}

// Each step returns a future, so then() gives a future within a future; unwrap() flattens it,
// which makes the next step wait for the inner one. The lambdas copy steps because the reference
// may be gone by the time they run.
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
        .then(context, [steps](const QString& userAgent) {
            return steps.createPlayerController(userAgent).then([userAgent](std::shared_ptr<PlayerController> controller) {
                return AppStart{userAgent, std::move(controller)};
            });
        })
        .unwrap();
}

} // namespace vireo
