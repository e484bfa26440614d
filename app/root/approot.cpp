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
#include "screens/category/registration.h"
#include "screens/details/registration.h"
#include "screens/home/registration.h"
#include "screens/menus/registration.h"
#include "screens/wizard/registration.h"
#include "sources/useragent/useragent.h"

namespace vireo {

AppRoot::AppRoot(Deps deps, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)), m_providers(std::move(m_deps.providers)), m_navigator(m_deps.homePage) {
    // One localisation scope for every view: a given language list, else the one the views use
    // already, else a new one that follows the system's languages.
    if (m_deps.preferredLanguages)
        m_texts = std::make_unique<AppTexts>(*m_deps.preferredLanguages);
    else if (!AppTexts::current())
        m_texts = std::make_unique<AppTexts>(nullptr);
    Updater::Deps updater;
    updater.source = m_deps.releaseSource;
    updater.network = &m_network;
    updater.runner = m_deps.processRunner;
    updater.installerPath = m_deps.installerPath;
    m_updater = std::make_unique<Updater>(std::move(updater));
    if (m_deps.platform) {
        // The update chip appears once the running version is known; without it, never.
        thenOn(appVersion(m_deps.platform), this, [this](const Result<QString>& version) {
            if (version.isSuccess()) m_updater->setCurrentVersion(version.value());
        });
    }
}

AppRoot::~AppRoot() = default;

AppRoot::Deps AppRoot::forApp(std::shared_ptr<PlayerController> playerController) {
    Deps deps;
    try {
        deps.providers.homeState = serviceLocator().get<HomeState>();
    } catch (const std::exception& e) {
        appLogger().error(QStringLiteral("The root view has no home state: ") + QString::fromUtf8(e.what()));
    }
    deps.providers.playerPreferences = PlayerPreferences::instance();
    deps.providers.playerController = std::move(playerController);
    deps.releaseSource = releaseSourceFromBuild(BuildSettings::fromBuild());
    try {
        deps.installerPath = appDataFilePath(QString::fromLatin1(kInstallerFileName));
    } catch (const std::exception& e) {
        // The updater then reports its download as failed.
        appLogger().error(QStringLiteral("No place for the installer: ") + QString::fromUtf8(e.what()));
    }
    deps.processRunner = appProcessRunner();
    deps.platform = systemPlatformInfo();
    return deps;
}

AppRoot* AppRoot::install(Deps deps) {
    ServiceLocator& registry = serviceLocator();
    // Before anything is made: a second root would take over the views' localisation scope.
    if (registry.isRegistered<AppRoot>()) throw AppError(QStringLiteral("The root of the views is installed already"));
    auto root = std::make_shared<AppRoot>(std::move(deps));
    registry.registerInstance(root);
    registry.registerInstance(std::shared_ptr<AppProviders>(root, root->providers()));
    registry.registerInstance(std::shared_ptr<DialogHost>(root, root->dialogs()));
    registry.registerInstance(std::shared_ptr<ContextMenuHost>(root, root->contextMenus()));
    registry.registerInstance(std::shared_ptr<AppNavigator>(root, root->navigator()));
    registry.registerInstance(std::shared_ptr<RouteNavigator>(root, root->navigator()));
    registry.registerInstance(std::shared_ptr<SidePanelNavigator>(root, root->sidePanel()));
    registry.registerInstance(std::shared_ptr<Updater>(root, root->updater()));
    // What the views read as singletons.
    AppProviders::installSingleton(root->providers());
    DialogHost::installSingleton(root->dialogs());
    ContextMenuHost::installSingleton(root->contextMenus());
    AppNavigator::installSingleton(root->navigator());
    Updater::installSingleton(root->updater());
    SidePanelNavigator::installSingleton(root->sidePanel());
    registry.registerInstance<PlayerPageShell>(std::make_shared<AppPlayerPageShell>(*root));
    // The routes of the application's navigator (the player pages and the details page) and of its
    // dialog host (the details page's cards, the category card and the add-playlist wizard).
    registerPlayerPages(*root->navigator(), registry);
    registerDetailsPages(*root->navigator(), *root->dialogs(), registry);
    registerCategoryPages(*root->dialogs(), *root->navigator(), registry);
    registerWizardPages(*root->dialogs(), registry);
    // And the home frame's (the playlist picker), the guide's and the item menus' (with the pop-up
    // menu of a movie or series on the context menu host).
    registerHomeCards(*root->dialogs(), registry);
    registerGuideCards(*root->dialogs(), registry);
    registerItemMenus(*root->dialogs(), *root->contextMenus(), registry);
    return root.get();
}

AppRoot* AppRoot::appInstance() {
    ServiceLocator& registry = serviceLocator();
    return registry.isRegistered<AppRoot>() ? registry.get<AppRoot>().get() : nullptr;
}

} // namespace vireo
