/*
 * Fills a navigator with the pages of the settings area, one factory for each route. A factory
 * runs when its route opens: it reads the route's arguments if it has some, takes the services it
 * needs, builds the view model and moves it into a RoutePage beside the page's address. Most
 * services come from the registry, which the factories hold by reference, so it must outlive the
 * navigator's use of them; the menu's callbacks are copied in.
 */
#include "screens/settings/registration.h"

#include "core/platform/urllauncher.h"
#include "core/registry/servicelocator.h"
#include "player/prefs/playerpreferences.h"
#include "screens/settings/appinfoviewmodel.h"
#include "screens/settings/epgsourceviewmodel.h"
#include "screens/settings/historyviewmodel.h"
#include "screens/settings/playersettingsviewmodel.h"
#include "screens/settings/playlisteditorviewmodel.h"
#include "screens/settings/visibilityviewmodel.h"
#include "sources/useragent/useragent.h"
#include "ui/dialogs/dialoghost.h"
#include "ui/l10n/apptexts.h"
#include "ui/routenavigator.h"

namespace vireo {

// Each case that breaks has set file and the default returns, so the null start value never
// reaches QLatin1String. A route added to registerSettingsPages needs a case here too, or its page
// address is empty. Route::History, for example, gives an address that ends in
// qml/HistoryPage.qml.
QUrl settingsPageUrl(Route::Page route) {
    const char* file = nullptr;
    switch (route) {
    case Route::SettingsMenu: file = "SettingsPage.qml"; break;
    case Route::AppInfo: file = "AppInfoPage.qml"; break;
    case Route::History: file = "HistoryPage.qml"; break;
    case Route::PlayerSettings: file = "PlayerSettingsPage.qml"; break;
    case Route::AddEpgSource: file = "AddEpgSourcePage.qml"; break;
    case Route::EpgSource: file = "EpgSourcePage.qml"; break;
    case Route::PlaylistEditor: file = "PlaylistEditorPage.qml"; break;
    case Route::CategoryVisibility: file = "CategoryVisibilityPage.qml"; break;
    case Route::ContentVisibility: file = "ContentVisibilityPage.qml"; break;
    default: return {};
    }
    return QUrl(QStringLiteral("qrc:/qt/qml/Vireo/Screens/Settings/qml/") + QLatin1String(file));
}

namespace {

// The route picks the page file, so it has to be the one the factory is registered under; another
// one would pair the view model with the wrong page.
template <typename ViewModel>
RoutePage settingsPage(Route::Page route, std::unique_ptr<ViewModel> viewModel) {
    return RoutePage{settingsPageUrl(route), std::move(viewModel)};
}

QString stringArgument(Route::Page route, const QVariantMap& arguments, const char* key) {
    return routeArgument<QString>(route, arguments, QLatin1String(key));
}

// The kind travels as a plain int and is cast to ContentKind::Value before it is mapped to a
// CategoryType, so whoever opens the route must pass the number of a ContentKind value.
CategoryType kindArgument(Route::Page route, const QVariantMap& arguments) {
    return ContentKind::categoryType(ContentKind::Value(routeArgument<int>(route, arguments, QStringLiteral("kind"))));
}

// Dates and numbers in the interface language.
QLocale interfaceLocale() {
    // With no current AppTexts the default QLocale is used.
    const AppTexts* texts = AppTexts::current();
    return texts ? QLocale(texts->localeName()) : QLocale();
}

} // namespace

void registerSettingsPages(RouteNavigator& navigator, ServiceLocator& registry, SettingsMenuDeps menu) {
    navigator.addRoute(Route::SettingsMenu, [&registry, menu](const QVariantMap&) {
        // The openUrl callback below captures this shared pointer, which keeps the launcher alive
        // as long as the view model holds the callback.
        std::shared_ptr<UrlLauncher> browser = registry.get<UrlLauncher>();
        SettingsViewModel::Deps deps;
        deps.playlists = registry.get<PlaylistService>();
        deps.sources = registry.get<EpgService>();
        deps.auth = registry.get<AuthService>();
        deps.version = appVersionText(systemPlatformInfo());
        deps.legal = menu.legal;
        deps.openUrl = [browser](const QUrl& url) { return browser->openExternal(url); };
        // Both callbacks may be empty and are handed on as they are; the view model tests them
        // before it calls.
        deps.openAccount = menu.openAccount;
        deps.addPlaylist = menu.addPlaylist;
        return settingsPage(Route::SettingsMenu, std::make_unique<SettingsViewModel>(std::move(deps)));
    });
    navigator.addRoute(Route::AppInfo, [](const QVariantMap&) {
        const auto platform = systemPlatformInfo();
        return settingsPage(Route::AppInfo, std::make_unique<AppInfoViewModel>(appVersionText(platform), platformName(*platform)));
    });
    // HomeState is passed as a reference taken from a temporary shared pointer, so the registry
    // has to keep it alive while the page uses it.
    navigator.addRoute(Route::History, [&registry](const QVariantMap&) {
        return settingsPage(Route::History,
                            std::make_unique<HistoryViewModel>(registry.get<ChannelService>(), registry.get<MovieService>(),
                                                               registry.get<SeriesService>(), *registry.get<HomeState>()));
    });
    navigator.addRoute(Route::PlayerSettings, [](const QVariantMap&) {
        return settingsPage(Route::PlayerSettings, std::make_unique<PlayerSettingsViewModel>(PlayerPreferences::instance()));
    });
    navigator.addRoute(Route::AddEpgSource, [&registry](const QVariantMap&) {
        // The dialog host goes in as a raw pointer: the view model gets no share in its ownership,
        // and the registry's own reference keeps it.
        return settingsPage(Route::AddEpgSource,
                            std::make_unique<AddEpgSourceViewModel>(registry.get<EpgService>(), registry.get<DialogHost>().get()));
    });
    navigator.addRoute(Route::EpgSource, [&registry](const QVariantMap& arguments) {
        const auto route = Route::EpgSource;
        return settingsPage(route, std::make_unique<EpgSourceViewModel>(stringArgument(route, arguments, "sourceId"),
                                                                        registry.get<EpgService>(), registry.get<TaskManager>(),
                                                                        interfaceLocale()));
    });
    navigator.addRoute(Route::PlaylistEditor, [&registry](const QVariantMap& arguments) {
        const auto route = Route::PlaylistEditor;
        // Only the id and the opening name are known here; the other fields keep their defaults
        // until the stored playlist is read.
        PlaylistInfo opened;
        opened.id = stringArgument(route, arguments, "playlistId");
        opened.name = stringArgument(route, arguments, "playlistName");
        // Deps is filled by position, so this list must follow the order of its members:
        // playlists, sources, auth, tasks, dialogs.
        PlaylistEditorViewModel::Deps deps{registry.get<PlaylistService>(), registry.get<EpgService>(), registry.get<AuthService>(),
                                           registry.get<TaskManager>(), registry.get<DialogHost>().get()};
        return settingsPage(route, std::make_unique<PlaylistEditorViewModel>(std::move(deps), opened));
    });
    navigator.addRoute(Route::CategoryVisibility, [&registry](const QVariantMap& arguments) {
        const auto route = Route::CategoryVisibility;
        return settingsPage(route, std::make_unique<CategoryVisibilityViewModel>(
                                       stringArgument(route, arguments, "playlistId"), kindArgument(route, arguments),
                                       registry.get<CategoryService>(), *registry.get<HomeState>()));
    });
    navigator.addRoute(Route::ContentVisibility, [&registry](const QVariantMap& arguments) {
        const auto route = Route::ContentVisibility;
        ContentVisibilityViewModel::Deps deps{registry.get<CategoryService>(), registry.get<ChannelService>(),
                                              registry.get<MovieService>(), registry.get<SeriesService>(),
                                              registry.get<HomeState>().get()}; // the registry keeps it
        return settingsPage(route, std::make_unique<ContentVisibilityViewModel>(
                                       std::move(deps), stringArgument(route, arguments, "playlistId"), kindArgument(route, arguments)));
    });
}

} // namespace vireo
