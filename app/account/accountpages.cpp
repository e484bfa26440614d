#include "app/account/accountpages.h"

#include "app/dialogs/dialoghost.h"
#include "app/l10n/applocalizations.h"
#include "app/root/appnavigator.h"
#include "cloud/registration.h"
#include "core/platform/urllauncher.h"
#include "core/sync/syncservice.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace vireo {

QUrl signInScreenUrl() { return QUrl(QStringLiteral("qrc:/qt/qml/Vireo/Cloud/Signin/qml/SignInScreen.qml")); }
QUrl accountPageUrl() { return QUrl(QStringLiteral("qrc:/qt/qml/Vireo/Screens/Account/qml/MyAccountPage.qml")); }

SignInViewModel* makeSignInScreen(const AccountPagesSetup& setup, ServiceLocator& registry) {
    SignInViewModel::Setup s;
    s.auth = registry.get<AuthService>();
    s.browser = registry.get<UrlLauncher>();
    s.companionSite = QUrl(setup.build.companionSite);
    s.configured = cloudConfigured(setup.build);
    auto* vm = new SignInViewModel(std::move(s));
    QPointer<AppNavigator> navigator = setup.navigator;
    QPointer<DialogHost> dialogs = setup.dialogs;
    QObject::connect(vm, &SignInViewModel::closeRequested, vm, [navigator] {
        if (navigator) navigator->pop();
    }, Qt::QueuedConnection);
    QObject::connect(vm, &SignInViewModel::failed, vm, [dialogs](const QString& message) {
        if (dialogs) (void)showFailureDialog(*dialogs, AppError(message));
    });
    return vm;
}

AccountViewModel* makeAccountPage(const AccountPagesSetup& setup, ServiceLocator& registry) {
    AccountViewModel::Setup s;
    s.auth = registry.get<AuthService>();
    s.sync = [&registry] { return registry.get<SyncService>(); };
    s.copyText = [](const QString& text) {
        if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
    };
    s.openSignIn = [setup, &registry] { openSignInScreen(setup, registry); };
    QPointer<DialogHost> dialogs = setup.dialogs;
    s.confirmDelete = [dialogs] {
        if (!dialogs) return QtFuture::makeReadyFuture(false);
        const auto& texts = AppLocalizations::of();
        const AlertDialogContent content{texts.deleteMyAccount(),
                                         QStringLiteral("Your account and everything saved in the cloud will be deleted."),
                                         {texts.cancel(), texts.deleteMyAccount()}};
        return dialogs->showPlatformDialog(content, QString()).then([](const QVariant& pressed) {
            return pressed.isValid() && pressed.toInt() == 1;
        });
    };
    return new AccountViewModel(std::move(s));
}

void openSignInScreen(const AccountPagesSetup& setup, ServiceLocator& registry) {
    if (setup.navigator) setup.navigator->pushPage(signInScreenUrl(), makeSignInScreen(setup, registry));
}

void openAccountPage(const AccountPagesSetup& setup, ServiceLocator& registry) {
    if (setup.navigator) setup.navigator->pushPage(accountPageUrl(), makeAccountPage(setup, registry));
}

} // namespace vireo
