#pragma once

#include "app/root/appnavigator.h"
#include "app/root/appproviders.h"
#include "app/updater/updater.h"
#include "sources/useragent/platforminfo.h"
#include "ui/contextmenuhost.h"
#include "ui/dialogs/dialoghost.h"
#include "ui/sidepanelnavigator.h"
#include "ui/l10n/apptexts.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QStringList>
#include <memory>
#include <optional>

namespace vireo {

// The file the updater downloads the installer to, in the application data folder.
inline constexpr const char* kInstallerFileName = "Update.exe";

// The root of the application's views, wired in C++ once start-up has completed: the providers,
// the dialog host, the context menu host, the navigators (the application's and the side
// panel's), the updater and the localisation scope. install() registers each in the interface
// thread's registry, where the views' singletons find them.
class AppRoot : public QObject {
    Q_OBJECT

public:
    struct Deps {
        AppProviders::Deps providers;
        // The updater: where releases come from, where the installer goes, how it is started.
        ReleaseSource releaseSource;
        QString installerPath;
        std::shared_ptr<ProcessRunner> processRunner;
        // Tells the running version.
        std::shared_ptr<const PlatformInfo> platform;
        // The page of the root route.
        QUrl homePage = QUrl(QString::fromLatin1(kHomePage));
        // The interface language is chosen from these; none: from the system's, as they change.
        std::optional<QStringList> preferredLanguages;
    };

    explicit AppRoot(Deps deps, QObject* parent = nullptr);
    ~AppRoot() override;

    // The root of the running application around the player that start-up made: the registry's
    // home state, the build's release source, the installer in the application data folder, the
    // application's process runner (appProcessRunner), the system's platform information.
    static Deps forApp(std::shared_ptr<PlayerController> playerController);

    // Makes the root and registers it and its objects in the interface thread's registry, which
    // keeps them until it is reset. Throws when a root is registered already.
    static AppRoot* install(Deps deps);
    // The installed root, or none.
    static AppRoot* appInstance();

    AppProviders* providers() { return &m_providers; }
    DialogHost* dialogs() { return &m_dialogs; }
    ContextMenuHost* contextMenus() { return &m_contextMenus; }
    AppNavigator* navigator() { return &m_navigator; }
    // The home frame's side panel; its routes come from the home frame's wiring.
    SidePanelNavigator* sidePanel() { return &m_sidePanel; }
    Updater* updater() { return m_updater.get(); }
    // The localisation scope of the views (AppLocalizations in QML).
    AppTexts* localizations() const { return m_texts ? m_texts.get() : AppTexts::current(); }

private:
    Deps m_deps;
    AppProviders m_providers;
    QNetworkAccessManager m_network;
    DialogHost m_dialogs{nullptr};
    ContextMenuHost m_contextMenus{nullptr};
    AppNavigator m_navigator;
    SidePanelNavigator m_sidePanel{nullptr};
    std::unique_ptr<Updater> m_updater;
    std::unique_ptr<AppTexts> m_texts;
};

} // namespace vireo
