/*
 * Carries requests from the side panel to the home frame and stops playback when live TV is left.
 * The panel's requests travel as signals of one SettingPages, which C++ reaches through instance()
 * and QML through create(). HomeFrameHooks is idle until start().
 */
#include "app/home/settingpages.h"

#include "screens/settings/registration.h"
#include "ui/sidepanelnavigator.h"

#include <QJSEngine>
#include <QPointer>

namespace vireo {

void registerSidePanelPages(SidePanelNavigator& navigator, ServiceLocator& registry, LegalPages legal) {
    SettingsMenuDeps menu;
    menu.openAccount = [&navigator] { navigator.open(Route::MyAccount); };
    menu.addPlaylist = [] { SettingPages::instance().showAddPlaylistWizard(); };
    menu.legal = std::move(legal);
    registerSettingsPages(navigator, registry, std::move(menu));
}

SettingPages::SettingPages(QObject* parent) : QObject(parent) {}

SettingPages& SettingPages::instance() {
    static SettingPages* pages = new SettingPages(nullptr); // lives as long as the process
    return *pages;
}

SettingPages* SettingPages::create(QQmlEngine*, QJSEngine*) {
    // Without this the engine would own the singleton and delete it on shutdown, leaving
    // instance() with a dangling pointer.
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

HomeFrameHooks::HomeFrameHooks(HomeState* state, std::function<void()> stopPlayback, QObject* parent)
    : QObject(parent), m_state(state), m_stopPlayback(std::move(stopPlayback)) {}

void HomeFrameHooks::start() {
    if (m_started || !m_state) return;
    m_started = true;
    // Recorded before connecting, so the first change already has a section to compare with. A
    // change from live TV to live TV does not stop playback; one to another section does.
    m_lastSection = m_state->section();
    connect(m_state, &HomeState::changed, this, [this] {
        const HomeScreenEnum now = m_state->section();
        if (m_lastSection == HomeScreenEnum::liveTv && now != HomeScreenEnum::liveTv && m_stopPlayback) m_stopPlayback();
        m_lastSection = now;
    });
}

} // namespace vireo
