#pragma once

#include "core/buildsettings.h"

namespace vireo {

class DialogHost;
class RouteNavigator;
class ServiceLocator;

// The account page (Route::MyAccount) and the sign-in screen (Route::SignIn) on the side panel's
// navigator, and the sign-in screen on a card of the dialog host (Route::SignIn). Their view
// models are made when the route opens, over the registry's AuthService, UrlLauncher and
// SyncService, the system clipboard and the build's cloud settings: a failed sign-in shows the
// error dialog and a success closes the screen; the account page's sign-in button opens the card,
// deleting the account asks on the dialog host first.
void registerAccountPages(RouteNavigator& panel, DialogHost& dialogs, ServiceLocator& registry, const BuildSettings& build);

} // namespace vireo
