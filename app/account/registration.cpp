/*
 * Registers factories that build the sign-in and account pages when their routes open. One sign-in
 * factory serves both the side panel and the dialog host; each run returns a RoutePage pairing the
 * QML address with a new view model that it owns. The account page's sign-in button goes back
 * through the dialog host by route, which ends in that same factory. The factories refer to the
 * dialog host and the registry without owning them, so both must outlive the routes.
 */
#include "app/account/registration.h"

#include "cloud/auth/authservice.h"
#include "cloud/registration.h"
#include "cloud/signin/signinviewmodel.h"
#include "core/platform/urllauncher.h"
#include "core/registry/servicelocator.h"
#include "core/sync/syncservice.h"
#include "screens/account/accountviewmodel.h"
#include "ui/dialogs/dialoghost.h"
#include "ui/l10n/applocalizations.h"
#include "ui/routenavigator.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace vireo {

namespace {

QUrl signInPageUrl() { return QUrl(QStringLiteral("qrc:/qt/qml/Vireo/Cloud/SignIn/qml/SignInScreen.qml")); }
QUrl accountPageUrl() { return QUrl(QStringLiteral("qrc:/qt/qml/Vireo/Screens/Account/qml/MyAccountPage.qml")); }

// A provider this build cannot sign in with is said in the interface language; the other
// failures are the service's own words.
QString signInFailureText(const QString& message) {
    // The texts are fetched for each failure, so the wording follows the interface language at
    // that moment. The comparison is on the whole message.
    const AppLocalizations& texts = AppLocalizations::of();
    if (message == QLatin1String(kGoogleNotConfiguredError)) return texts.googleNotConfigured();
    if (message == QLatin1String(kAppleNotConfiguredError)) return texts.appleNotConfigured();
    if (message == QLatin1String(kCloudNotConfiguredError)) return texts.cloudNotConfigured();
    return message;
}

// The sign-in screen's view model; its failures go to the error dialog.
RoutePage signInPage(DialogHost& dialogs, ServiceLocator& registry, const BuildSettings& build) {
    SignInViewModel::Deps deps;
    deps.auth = registry.get<AuthService>();
    deps.browser = registry.get<UrlLauncher>();
    deps.companionSite = QUrl(build.companionSite);
    deps.configured = cloudConfigured(build);
    // Made without a parent, since the unique_ptr is the owner and passes to the RoutePage below.
    // Moving it leaves the object at the same address, so the connection made next stays valid.
    auto model = std::make_unique<SignInViewModel>(std::move(deps));
    // The QPointer covers a host destroyed before the model: the failure is then dropped instead
    // of reaching a dead object.
    QObject::connect(model.get(), &SignInViewModel::failed, model.get(), [host = QPointer<DialogHost>(&dialogs)](const QString& message) {
        if (host) (void)showFailureDialog(*host, AppError(signInFailureText(message)));
    });
    return RoutePage{signInPageUrl(), std::move(model)};
}

} // namespace

void registerAccountPages(RouteNavigator& panel, DialogHost& dialogs, ServiceLocator& registry, const BuildSettings& build) {
    // build is copied into the factory because it runs later, when the caller's settings may no
    // longer exist; dialogs and registry stay references.
    const auto signIn = [&dialogs, &registry, build](const QVariantMap&) { return signInPage(dialogs, registry, build); };
    dialogs.addRoute(Route::SignIn, signIn);
    panel.addRoute(Route::SignIn, signIn);
    panel.addRoute(Route::MyAccount, [&dialogs, &registry](const QVariantMap&) {
        AccountViewModel::Deps deps;
        deps.auth = registry.get<AuthService>();
        // Looked up on demand, so opening the account page does not by itself ask the registry for
        // SyncService.
        deps.sync = [&registry] { return registry.get<SyncService>(); };
        deps.copyText = [](const QString& text) {
            if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
        };
        deps.openSignIn = [host = QPointer<DialogHost>(&dialogs)] {
            // This relies on the sign-in route added to dialogs above. The card's result is
            // ignored here.
            if (host) (void)host->openForResult(Route::SignIn);
        };
        deps.confirmDelete = [host = QPointer<DialogHost>(&dialogs)] {
            // A missing host counts as a "no": the future is ready at once and holds false.
            if (!host) return QtFuture::makeReadyFuture(false);
            const AppLocalizations& texts = AppLocalizations::of();
            return showConfirmDialog(*host, texts.deleteMyAccount(), texts.actionCannotBeReverted());
        };
        return RoutePage{accountPageUrl(), std::make_unique<AccountViewModel>(std::move(deps))};
    });
}

} // namespace vireo
