#include "app/home/settingpages.h"

#include "app/account/accountpages.h"
#include "screens/settings/registration.h"
#include "ui/sidepanelnavigator.h"

#include <QJSEngine>
#include <QPointer>

namespace vireo {

void registerSidePanelPages(SidePanelNavigator& navigator, ServiceLocator& registry, LegalPages legal) {
    SettingsMenuDeps menu;
    menu.openAccount = [] { SettingPages::instance().push(QString::fromLatin1(kAccountSettingPath)); };
    menu.addPlaylist = [] { SettingPages::instance().showAddPlaylistWizard(); };
    menu.legal = std::move(legal);
    registerSettingsPages(navigator, registry, std::move(menu));
}

SettingPages::SettingPages(bool withScreenPages, QObject* parent) : QObject(parent) {
    if (!withScreenPages) return;
    // The account page and the sign-in screen (which the account page also opens on a card).
    registerPage(QString::fromLatin1(kAccountSettingPath), AccountPages::accountRoute());
    registerPage(QString::fromLatin1(kSignInSettingPath), AccountPages::signInRoute());
}

SettingPages& SettingPages::instance() {
    static SettingPages* pages = new SettingPages(true, nullptr); // lives as long as the process
    return *pages;
}

SettingPages* SettingPages::create(QQmlEngine*, QJSEngine*) {
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

void SettingPages::registerPage(const QString& path, const QUrl& view) { m_pages.insert(path, view); }

QUrl SettingPages::pageFor(const QString& path) const { return m_pages.value(path); }

HomeFrameHooks::HomeFrameHooks(HomeState* state, std::function<void()> stopPlayback, QObject* parent)
    : QObject(parent), m_state(state), m_stopPlayback(std::move(stopPlayback)) {}

void HomeFrameHooks::start() {
    if (m_started || !m_state) return;
    m_started = true;
    m_lastSection = m_state->section();
    connect(m_state, &HomeState::changed, this, [this] {
        const HomeScreenEnum now = m_state->section();
        if (m_lastSection == HomeScreenEnum::liveTv && now != HomeScreenEnum::liveTv && m_stopPlayback) m_stopPlayback();
        m_lastSection = now;
    });
}

} // namespace vireo
