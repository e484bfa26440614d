#include "app/home/settingpages.h"

#include "app/account/accountpages.h"
#include "core/registry/servicelocator.h"
#include "screens/settings/settingsmodels.h"

#include <QJSEngine>
#include <QPointer>

namespace vireo {

QString settingPagePath(SimpleSettingPage page) {
    switch (page) {
    case SimpleSettingPage::root: return QStringLiteral("/");
    case SimpleSettingPage::appInfo: return QStringLiteral("/app_info");
    case SimpleSettingPage::myAccount: return QStringLiteral("/my_account");
    case SimpleSettingPage::registerAccount: return QStringLiteral("/register");
    case SimpleSettingPage::addEpgSource: return QStringLiteral("/add_epg_source");
    case SimpleSettingPage::history: return QStringLiteral("/history");
    case SimpleSettingPage::playerSettings: return QStringLiteral("/player_settings");
    case SimpleSettingPage::credits: return QStringLiteral("/credits");
    }
    return {};
}

void registerScreenPages(SettingPages& pages) {
    // The settings menu is the panel's root; it and the pages it opens go into both tables: the
    // panel's navigator opens a route, the menu offers a row only once its route has a page.
    SettingsModels& settings = SettingsModels::instance();
    const auto addRoute = [&](const QString& path, const QUrl& page) {
        pages.registerPage(path, page);
        settings.registerRoute(path, page);
    };
    const QHash<QString, QUrl> routes = SettingsModels::settingsRoutes();
    for (auto it = routes.cbegin(); it != routes.cend(); ++it) addRoute(it.key(), it.value());
    // The account page and the sign-in screen (which the account page also opens on a card).
    addRoute(settingPagePath(SimpleSettingPage::myAccount), AccountPages::accountRoute());
    addRoute(settingPagePath(SimpleSettingPage::registerAccount), AccountPages::signInRoute());

    // The menu's "Add a playlist" and close buttons are the home frame's to carry out.
    settings.setAddPlaylistAction([table = QPointer<SettingPages>(&pages)] {
        if (table) table->showAddPlaylistWizard();
    });
    settings.setClosePanelAction([table = QPointer<SettingPages>(&pages)] {
        if (table) table->closePanel();
    });
}

SettingPages::SettingPages(bool withScreenPages, QObject* parent) : QObject(parent) {
    if (withScreenPages) registerScreenPages(*this);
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

void SettingPages::open(const QString& path, const QVariantMap& properties) { emit openRequested(path, properties); }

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
