#pragma once

#include "app/dialogs/dialoghost.h"
#include "app/l10n/apptexts.h"
#include "app/root/appnavigator.h"
#include "app/updater/updater.h"
#include "app/useragent/platforminfo.h"
#include "player/controller/playercontroller.h"
#include "player/prefs/playerpreferences.h"
#include "ui/registrysingleton.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

namespace vireo {

// The file the updater downloads the installer to, in the application data folder.
inline constexpr const char* kInstallerFileName = "Update.exe";

// The application-wide objects that every view below the root reads: the home state, the player
// preferences, the player controller with its latest state, and the search view model (made at
// its first read and disposed with the providers), plus the root's own dialog host, navigator,
// updater and localisation scope.
class AppProviders : public QObject, public RegistrySingleton<AppProviders> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QObject* homeState READ homeState CONSTANT)
    Q_PROPERTY(vireo::PlayerPreferences* playerPreferences READ playerPreferences CONSTANT)
    Q_PROPERTY(vireo::PlayerController* playerController READ playerController CONSTANT)
    Q_PROPERTY(QVariant playerState READ playerStateValue NOTIFY playerStateChanged)
    Q_PROPERTY(QObject* searchViewModel READ searchViewModel CONSTANT)
    Q_PROPERTY(QObject* localizations READ localizations CONSTANT)

public:
    struct Setup {
        QObject* homeState = nullptr;
        PlayerPreferences* playerPreferences = nullptr;
        PlayerController* playerController = nullptr;
        std::function<std::unique_ptr<QObject>()> makeSearchViewModel;
        // The updater: where releases come from, where the installer goes, how it is started.
        ReleaseSource releaseSource;
        QString installerPath;
        std::shared_ptr<ProcessRunner> processRunner;
        // Tells the running version.
        std::shared_ptr<const PlatformInfo> platform;
        // The page of the root route.
        QUrl homePage = QUrl(QString::fromLatin1(kHomeShellPage));
        // The interface language is chosen from these; none: from the system's, as they change.
        std::optional<QStringList> preferredLanguages;
    };

    explicit AppProviders(Setup setup, QObject* parent = nullptr);

    // The providers of the running application: the registry's home state, the build's release
    // source, the installer in the application data folder, the system's platform information.
    static Setup forApp();
    ~AppProviders() override;

    // Makes the providers of the process and registers them, with their dialog host, navigator
    // and updater, in the interface thread's registry for the views; they live until the registry
    // is reset (and the search view model with them). Throws when providers are registered already.
    static AppProviders* install(Setup setup);
    // The installed providers, or none.
    static AppProviders* appInstance();

    QObject* homeState() const { return m_setup.homeState; }
    PlayerPreferences* playerPreferences() const { return m_setup.playerPreferences; }
    PlayerController* playerController() const { return m_setup.playerController; }
    // The controller's latest state; the initial state until it reports one.
    const PlayerControllerState& playerState() const { return m_playerState; }
    QVariant playerStateValue() const { return QVariant::fromValue(m_playerState); }
    QObject* searchViewModel() const;

    // The localisation scope of the views (AppLocalizations in QML).
    AppTexts* localizations() const { return m_texts ? m_texts.get() : AppTexts::current(); }
    DialogHost* dialogs() { return &m_dialogs; }
    AppNavigator* navigator() { return &m_navigator; }
    Updater* updater() { return m_updater.get(); }

signals:
    void playerStateChanged();

private:
    Setup m_setup;
    PlayerControllerState m_playerState = PlayerControllerState::initial();
    QNetworkAccessManager m_network;
    DialogHost m_dialogs{nullptr};
    AppNavigator m_navigator;
    std::unique_ptr<Updater> m_updater;
    mutable std::unique_ptr<QObject> m_searchViewModel;
    std::unique_ptr<AppTexts> m_texts;
};

} // namespace vireo
