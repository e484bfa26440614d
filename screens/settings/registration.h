#pragma once

#include "screens/settings/settingsviewmodel.h"
#include "ui/route.h"

#include <QUrl>
#include <functional>

namespace vireo {

class RouteNavigator;
class ServiceLocator;

// What the settings menu hands to the side panel's owner, and the addresses it opens.
struct SettingsMenuDeps {
    std::function<void()> openAccount; // the account page; none: the menu has no account section
    std::function<void()> addPlaylist; // the add-playlist wizard; none: the menu offers none
    LegalPages legal = LegalPages::fromBuild();
};

// The page (a QML file) of a route of the settings area; empty for another route.
QUrl settingsPageUrl(Route::Page route);

// The routes of the settings menu and the pages it opens on the navigator (the side panel's):
// each page's view model is made, when its route opens, with its services from the registry (the
// playlists, guide sources, catalogue and home state, the task manager, the account, the dialog
// host, the system browser) and the player's preferences.
void registerSettingsPages(RouteNavigator& navigator, ServiceLocator& registry, SettingsMenuDeps menu);

} // namespace vireo
