#include "app/root/approot.h"

#include "app/root/appplayerpageshell.h"

#include "core/apperror.h"
#include "core/buildsettings.h"
#include "core/home/homestate.h"
#include "core/log.h"
#include "core/paths.h"
#include "core/registry/servicelocator.h"
#include "player/guide/registration.h"
#include "player/pages/registration.h"
#include "screens/details/registration.h"
#include "screens/menus/registration.h"
#include "sources/useragent/useragent.h"

namespace vireo {

AppRoot::AppRoot(Setup setup, QObject* parent)
    : QObject(parent), m_setup(std::move(setup)), m_providers(std::move(m_setup.providers)), m_navigator(m_setup.homePage) {
    // One localisation scope for every view: a given language list, else the one the views use
    // already, else a new one that follows the system's languages.
    if (m_setup.preferredLanguages)
        m_texts = std::make_unique<AppTexts>(*m_setup.preferredLanguages);
    else if (!AppTexts::current())
        m_texts = std::make_unique<AppTexts>(nullptr);
    Updater::Setup updater;
    updater.source = m_setup.releaseSource;
    updater.network = &m_network;
    updater.runner = m_setup.processRunner;
    updater.installerPath = m_setup.installerPath;
    m_updater = std::make_unique<Updater>(std::move(updater));
    if (m_setup.platform) {
        // The update chip appears once the running version is known; without it, never.
        thenOn(appVersion(m_setup.platform), this, [this](const Result<QString>& version) {
            if (version.isSuccess()) m_updater->setCurrentVersion(version.value());
        });
    }
}

AppRoot::~AppRoot() = default;

AppRoot::Setup AppRoot::forApp(std::shared_ptr<PlayerController> playerController) {
    Setup setup;
    try {
        setup.providers.homeState = serviceLocator().get<HomeState>();
    } catch (const std::exception& e) {
        appLogger().error(QStringLiteral("The root view has no home state: ") + QString::fromUtf8(e.what()));
    }
    setup.providers.playerPreferences = PlayerPreferences::instance();
    setup.providers.playerController = std::move(playerController);
    setup.releaseSource = releaseSourceFromBuild(BuildSettings::fromBuild());
    try {
        setup.installerPath = appDataFilePath(QString::fromLatin1(kInstallerFileName));
    } catch (const std::exception& e) {
        // The updater then reports its download as failed.
        appLogger().error(QStringLiteral("No place for the installer: ") + QString::fromUtf8(e.what()));
    }
    setup.processRunner = appProcessRunner();
    setup.platform = systemPlatformInfo();
    return setup;
}

AppRoot* AppRoot::install(Setup setup) {
    ServiceLocator& registry = serviceLocator();
    // Before anything is made: a second root would take over the views' localisation scope.
    if (registry.isRegistered<AppRoot>()) throw AppError(QStringLiteral("The root of the views is installed already"));
    auto root = std::make_shared<AppRoot>(std::move(setup));
    registry.registerInstance(root);
    registry.registerInstance(std::shared_ptr<AppProviders>(root, root->providers()));
    registry.registerInstance(std::shared_ptr<DialogHost>(root, root->dialogs()));
    registry.registerInstance(std::shared_ptr<AppNavigator>(root, root->navigator()));
    registry.registerInstance(std::shared_ptr<RouteNavigator>(root, root->navigator()));
    registry.registerInstance(std::shared_ptr<Updater>(root, root->updater()));
    registry.registerInstance<PlayerPageShell>(std::make_shared<AppPlayerPageShell>(*root));
    // The routes of the application's navigator: the player pages and the details page.
    registerPlayerPages(*root->navigator(), registry);
    registerDetailsPages(*root->navigator(), registry);
    // The cards of the dialog host: the guide's and the item menus'.
    registerGuideCards(*root->dialogs(), registry);
    registerMenuCards(*root->dialogs(), registry);
    return root.get();
}

AppRoot* AppRoot::appInstance() {
    ServiceLocator& registry = serviceLocator();
    return registry.isRegistered<AppRoot>() ? registry.get<AppRoot>().get() : nullptr;
}

} // namespace vireo
