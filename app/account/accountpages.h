#pragma once

#include "cloud/signin/signinviewmodel.h"
#include "core/buildsettings.h"
#include "core/registry/servicelocator.h"
#include "screens/account/accountviewmodel.h"

#include <QUrl>

namespace vireo {

class AppNavigator;
class DialogHost;

// The QML files of the two pages.
QUrl signInScreenUrl();
QUrl accountPageUrl();

// Where the pages go and what they take from the application.
struct AccountPagesSetup {
    AppNavigator* navigator = nullptr;
    DialogHost* dialogs = nullptr;
    BuildSettings build = BuildSettings::fromBuild();
};

// The sign-in screen's view model over the registry's AuthService and UrlLauncher: a failed
// sign-in shows the error dialog, a successful one pops the screen.
SignInViewModel* makeSignInScreen(const AccountPagesSetup& setup, ServiceLocator& registry = serviceLocator());
// The account page's view model: its sign-in button pushes the sign-in screen, deleting asks
// through a confirmation dialog, the user id goes to the system clipboard.
AccountViewModel* makeAccountPage(const AccountPagesSetup& setup, ServiceLocator& registry = serviceLocator());

// Push the pages on the navigator.
void openSignInScreen(const AccountPagesSetup& setup, ServiceLocator& registry = serviceLocator());
void openAccountPage(const AccountPagesSetup& setup, ServiceLocator& registry = serviceLocator());

} // namespace vireo
