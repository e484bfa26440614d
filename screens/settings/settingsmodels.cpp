/*
 * Keeps the table of side-panel routes and their QML pages, and builds the view models those pages
 * ask for. One instance serves both C++ and QML: instance() makes it on first use and create()
 * hands the same object to the engine. Other areas add pages and set the wizard and close actions
 * on it at run time, and routesChanged tells QML to read the routes and canAddPlaylist again. The
 * view models draw mainly on the service locator, which must hold their services before a page
 * opens.
 */
#include "screens/settings/settingsmodels.h"

#include "core/platform/urllauncher.h"
#include "core/registry/servicelocator.h"
#include "player/prefs/playerpreferences.h"
#include "screens/settings/appinfoviewmodel.h"
#include "screens/settings/epgsourceviewmodel.h"
#include "screens/settings/historyviewmodel.h"
#include "screens/settings/playersettingsviewmodel.h"
#include "screens/settings/playlisteditorviewmodel.h"
#include "screens/settings/settingsviewmodel.h"
#include "screens/settings/visibilityviewmodel.h"
#include "sources/useragent/useragent.h"
#include "ui/dialogs/dialoghost.h"
#include "ui/l10n/apptexts.h"

#include <QJSEngine>

namespace vireo {

namespace {
// These pages lie in the routes folder: "HistoryRoute.qml" gives an address that ends in
// qml/routes/HistoryRoute.qml. The credits page lies one level up, so the table spells out its
// address in full.
QUrl settingsPage(const char* file) {
    return QUrl(QStringLiteral("qrc:/qt/qml/Vireo/Screens/Settings/qml/routes/") + QLatin1String(file));
}
} // namespace

// The account route is left out on purpose of this table: hasRoute is false and pageFor gives an
// empty address for it until registerRoute adds its page.
QHash<QString, QUrl> SettingsModels::settingsRoutes() {
    return {
        {QString::fromLatin1(kSettingsRootRoute), settingsPage("SettingsRoute.qml")},
        {QString::fromLatin1(kAppInfoRoute), settingsPage("AppInfoRoute.qml")},
        {QString::fromLatin1(kHistoryRoute), settingsPage("HistoryRoute.qml")},
        {QString::fromLatin1(kPlayerSettingsRoute), settingsPage("PlayerSettingsRoute.qml")},
        {QString::fromLatin1(kAddEpgSourceRoute), settingsPage("AddEpgSourceRoute.qml")},
        {QString::fromLatin1(kEpgSourceRoute), settingsPage("EpgSourceRoute.qml")},
        {QString::fromLatin1(kPlaylistRoute), settingsPage("PlaylistEditorRoute.qml")},
        {QString::fromLatin1(kCreditsRoute), QUrl(QStringLiteral("qrc:/qt/qml/Vireo/Screens/Settings/qml/CreditsPage.qml"))},
        {QString::fromLatin1(kCategoryVisibilityRoute), settingsPage("CategoryVisibilityRoute.qml")},
        {QString::fromLatin1(kContentVisibilityRoute), settingsPage("ContentVisibilityRoute.qml")},
    };
}

SettingsModels::SettingsModels(QObject* parent) : QObject(parent), m_routes(settingsRoutes()) {}

// The static local is made once, at the first call, and every later call returns the same object.
SettingsModels& SettingsModels::instance() {
    static SettingsModels* models = new SettingsModels(nullptr); // lives as long as the process
    return *models;
}

SettingsModels* SettingsModels::create(QQmlEngine*, QJSEngine*) {
    // A QML engine takes ownership of the singleton that create() returns unless told otherwise.
    // Marking it as owned by C++ before it is returned keeps the engine from deleting an object
    // that C++ callers still use.
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

// Inserting under a name already in the table replaces its page, so the last registration wins.
// The signal goes out even when the page is the same as before.
void SettingsModels::registerRoute(const QString& route, const QUrl& page) {
    m_routes.insert(route, page);
    emit routesChanged();
}

// canAddPlaylist shares the routesChanged signal, so it must be emitted here too; an empty action
// turns canAddPlaylist off again.
void SettingsModels::setAddPlaylistAction(std::function<void()> action) {
    m_addPlaylist = std::move(action);
    emit routesChanged();
}

// Calling an empty std::function throws, hence the test first. True means that the action was run,
// not that it reported success.
bool SettingsModels::closePanel() const {
    if (!m_closePanel) return false;
    m_closePanel();
    return true;
}

// Does nothing while no action is set.
void SettingsModels::showAddPlaylistWizard() const {
    if (m_addPlaylist) m_addPlaylist();
}

SettingsViewModel* SettingsModels::settings(QObject* page) const {
    auto& r = serviceLocator();
    // Captured by the callback below, so the launcher lives as long as that callback.
    std::shared_ptr<UrlLauncher> browser = r.get<UrlLauncher>();
    return new SettingsViewModel(r.get<PlaylistService>(), r.get<EpgService>(), r.get<AuthService>(),
                                 appVersionText(systemPlatformInfo()), m_legal,
                                 [browser](const QUrl& url) { return browser->openExternal(url); }, page);
}

// The page becomes the parent, so the view model is deleted with it. The parent also matters to
// QML: an object without one, returned from an invokable method, would belong to the JavaScript
// engine and could be garbage collected.
AppInfoViewModel* SettingsModels::appInfo(QObject* page) const {
    const auto platform = systemPlatformInfo();
    return new AppInfoViewModel(appVersionText(platform), platformName(*platform), page);
}

HistoryViewModel* SettingsModels::history(QObject* page) const {
    auto& r = serviceLocator();
    return new HistoryViewModel(r.get<ChannelService>(), r.get<MovieService>(), r.get<SeriesService>(),
                                *r.get<HomeState>(), page);
}

PlayerSettingsViewModel* SettingsModels::playerSettings(QObject* page) const {
    // The preferences come from their own instance, not from the service locator.
    return new PlayerSettingsViewModel(PlayerPreferences::instance(), page);
}

AddEpgSourceViewModel* SettingsModels::addEpgSource(QObject* page) const {
    auto& r = serviceLocator();
    return new AddEpgSourceViewModel(r.get<EpgService>(), r.get<DialogHost>().get(), page);
}

EpgSourceViewModel* SettingsModels::epgSource(const QString& sourceId, QObject* page) const {
    auto& r = serviceLocator();
    // Read at the time the page is made; without current texts the default locale is used.
    const AppTexts* texts = AppTexts::current();
    return new EpgSourceViewModel(sourceId, r.get<EpgService>(), r.get<TaskManager>(),
                                  texts ? QLocale(texts->localeName()) : QLocale(), page);
}

PlaylistEditorViewModel* SettingsModels::playlistEditor(const QString& playlistId, const QString& name,
                                                        QObject* page) const {
    auto& r = serviceLocator();
    PlaylistInfo opened;
    opened.id = playlistId;
    opened.name = name;
    return new PlaylistEditorViewModel(opened, r.get<PlaylistService>(), r.get<EpgService>(), r.get<AuthService>(),
                                       r.get<TaskManager>(), r.get<DialogHost>().get(), page);
}

CategoryVisibilityViewModel* SettingsModels::categoryVisibility(const QString& playlistId, ContentKind::Value kind,
                                                                QObject* page) const {
    auto& r = serviceLocator();
    return new CategoryVisibilityViewModel(playlistId, ContentKind::categoryType(kind), r.get<CategoryService>(), *r.get<HomeState>(), page);
}

ContentVisibilityViewModel* SettingsModels::contentVisibility(const QString& playlistId, ContentKind::Value kind,
                                                              QObject* page) const {
    auto& r = serviceLocator();
    return new ContentVisibilityViewModel(playlistId, ContentKind::categoryType(kind), r.get<CategoryService>(), r.get<ChannelService>(),
                                          r.get<MovieService>(), r.get<SeriesService>(), *r.get<HomeState>(), page);
}

} // namespace vireo
