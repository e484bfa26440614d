#include "app/root/appproviders.h"

#include "app/useragent/useragent.h"
#include "core/buildsettings.h"
#include "core/home/homestate.h"
#include "core/paths.h"
#include "core/registry/servicelocator.h"


namespace vireo {

AppProviders::AppProviders(Setup setup, QObject* parent)
    : QObject(parent), m_setup(std::move(setup)), m_navigator(m_setup.homePage) {
    // One localisation scope for every view: a given language list, else the one the views use
    // already, else a new one that follows the system's languages.
    if (m_setup.preferredLanguages)
        m_texts = std::make_unique<AppTexts>(*m_setup.preferredLanguages);
    else if (!AppTexts::current())
        m_texts = std::make_unique<AppTexts>(nullptr);
    if (m_setup.playerController) {
        m_setup.playerController->subscribe(this, [this](const PlayerControllerState& state) {
            m_playerState = state;
            emit playerStateChanged();
        });
    }
    Updater::Setup updater;
    updater.source = m_setup.releaseSource;
    updater.network = &m_network;
    updater.runner = m_setup.processRunner;
    updater.installerPath = m_setup.installerPath;
    m_updater = std::make_unique<Updater>(std::move(updater));
    if (m_setup.platform) {
        // The update chip appears once the running version is known; without it, never.
        appVersion(m_setup.platform).then(this, [this](const Result<QString>& version) {
            if (version.isSuccess()) m_updater->setCurrentVersion(version.value());
        });
    }
}

AppProviders::Setup AppProviders::forApp() {
    Setup setup;
    try {
        setup.homeState = serviceLocator().get<HomeState>().get();
    } catch (const std::exception& e) {
        appLogger().error(QStringLiteral("The root view has no home state: ") + QString::fromUtf8(e.what()));
    }
    setup.playerPreferences = PlayerPreferences::instance();
    setup.releaseSource = releaseSourceFromBuild(BuildSettings::fromBuild());
    try {
        setup.installerPath = appDataFilePath(QString::fromLatin1(kInstallerFileName));
    } catch (const std::exception& e) {
        // The updater then reports its download as failed.
        appLogger().error(QStringLiteral("No place for the installer: ") + QString::fromUtf8(e.what()));
    }
    setup.processRunner = std::make_shared<SystemProcessRunner>();
    setup.platform = systemPlatformInfo();
    return setup;
}

AppProviders::~AppProviders() = default;

AppProviders* AppProviders::install(Setup setup) {
    auto providers = std::make_shared<AppProviders>(std::move(setup));
    ServiceLocator& registry = serviceLocator();
    registry.registerInstance(providers);
    registry.registerInstance(std::shared_ptr<DialogHost>(providers, providers->dialogs()));
    registry.registerInstance(std::shared_ptr<AppNavigator>(providers, providers->navigator()));
    registry.registerInstance(std::shared_ptr<Updater>(providers, providers->updater()));
    return providers.get();
}

AppProviders* AppProviders::appInstance() {
    ServiceLocator& registry = serviceLocator();
    return registry.isRegistered<AppProviders>() ? registry.get<AppProviders>().get() : nullptr;
}

QObject* AppProviders::searchViewModel() const {
    if (!m_searchViewModel && m_setup.makeSearchViewModel) m_searchViewModel = m_setup.makeSearchViewModel();
    return m_searchViewModel.get();
}

} // namespace vireo
