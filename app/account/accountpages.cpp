/*
 * Makes the view models and the sign-in offer that QML asks for and wires them to the registry's
 * services. install() puts one AccountPages in the registry and publishes the same object as the
 * QML singleton; after that signIn(), account() and signInOffer() each make a new object per call,
 * parented to the QObject passed in. Services are looked up during the call, so they have to be
 * registered by then. The page and the dialog host are held as QPointers, because callbacks may
 * run after either is gone.
 */
#include "app/account/accountpages.h"

#include "cloud/auth/authservice.h"
#include "cloud/registration.h"
#include "core/log.h"
#include "core/platform/urllauncher.h"
#include "core/registry/servicelocator.h"
#include "core/sync/syncservice.h"
#include "ui/dialogs/dialoghost.h"
#include "ui/l10n/applocalizations.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>

namespace vireo {

AccountPages::AccountPages(BuildSettings build, QObject* parent) : QObject(parent), m_build(std::move(build)) {}

AccountPages* AccountPages::install(const BuildSettings& build) {
    auto pages = std::make_shared<AccountPages>(build);
    serviceLocator().registerInstance(pages);
    // From here on only raw pointers are handed out; once pages goes out of scope, the shared_ptr
    // given to the registry is what can keep the object alive.
    installSingleton(pages.get());
    return pages.get();
}

QUrl AccountPages::accountRoute() { return QUrl(QStringLiteral("qrc:/qt/qml/Vireo/App/Account/qml/AccountRoute.qml")); }
QUrl AccountPages::signInRoute() { return QUrl(QStringLiteral("qrc:/qt/qml/Vireo/App/Account/qml/SignInRoute.qml")); }

namespace {

// Null when no host is registered: the check comes first so that get() is not asked for a missing
// entry. The QPointer does not keep the host alive, so callers test it at each use.
QPointer<DialogHost> dialogHost() {
    ServiceLocator& r = serviceLocator();
    return r.isRegistered<DialogHost>() ? QPointer<DialogHost>(r.get<DialogHost>().get()) : QPointer<DialogHost>();
}

// The sign-in screen on a card over the page's window; the card's component lives until it closes.
void openSignInCard(QObject* page, const QPointer<DialogHost>& dialogs) {
    // qmlEngine() gives null for an object that QML did not create, and then no card is opened.
    QQmlEngine* engine = page ? qmlEngine(page) : nullptr;
    if (!engine || !dialogs) return;
    // The engine is the parent as a fallback owner, in case the card never reports a result.
    auto* component = new QQmlComponent(engine, AccountPages::signInRoute(), engine);
    if (component->isError()) {
        appLogger().error(QStringLiteral("The sign-in screen cannot be made: ") + component->errorString());
        delete component;
        return;
    }
    // With the component as context, the continuation is dropped if the engine has already
    // destroyed it. deleteLater() puts the deletion off until control is back in the event loop.
    dialogs->showCardDialogForResult(component).then(component, [component](const QVariant&) { component->deleteLater(); });
}

// A provider this build cannot sign in with is said in the interface language; the other
// failures are the service's own words.
QString signInFailureText(const QString& message) {
    // Only an exact match of the whole message is translated; the same text with anything appended
    // is passed through unchanged.
    const AppLocalizations& texts = AppLocalizations::of();
    if (message == QLatin1String(kGoogleNotConfiguredError)) return texts.googleNotConfigured();
    if (message == QLatin1String(kAppleNotConfiguredError)) return texts.appleNotConfigured();
    if (message == QLatin1String(kCloudNotConfiguredError)) return texts.cloudNotConfigured();
    return message;
}

} // namespace

SignInOffer::SignInOffer(std::shared_ptr<AuthService> auth, std::function<void()> openSignIn, QObject* parent)
    : QObject(parent), m_openSignIn(std::move(openSignIn)) {
    m_subscriptions += auth->accountChanges().subscribe(this, [this](const std::optional<Account>& account) {
        // Only the step between nobody and somebody counts. The flag starts false, so a first
        // answer without an account emits nothing, and going from one account straight to another
        // emits nothing either.
        if (account.has_value() == m_signedIn) return;
        m_signedIn = account.has_value();
        emit signedInChanged();
    });
}

void SignInOffer::openSignIn() {
    // Calling an empty std::function would throw, so an offer made without a callback ignores the
    // request.
    if (m_openSignIn) m_openSignIn();
}

SignInOffer* AccountPages::signInOffer(QObject* view) const {
    return new SignInOffer(serviceLocator().get<AuthService>(),
                           [view = QPointer<QObject>(view), dialogs = dialogHost()] { openSignInCard(view, dialogs); }, view);
}

SignInViewModel* AccountPages::signIn(QObject* page) const {
    ServiceLocator& r = serviceLocator();
    SignInViewModel::Deps setup;
    setup.auth = r.get<AuthService>();
    setup.browser = r.get<UrlLauncher>();
    setup.companionSite = QUrl(m_build.companionSite);
    setup.configured = cloudConfigured(m_build);
    // With the page as its parent the model is destroyed together with it, and QML's garbage
    // collector leaves it alone.
    auto* model = new SignInViewModel(std::move(setup), page);
    // The model is also the context object, so the connection ends with it; the host may go
    // earlier, hence the test in the handler.
    connect(model, &SignInViewModel::failed, model, [dialogs = dialogHost()](const QString& message) {
        if (dialogs) (void)showFailureDialog(*dialogs, AppError(signInFailureText(message)));
    });
    return model;
}

AccountViewModel* AccountPages::account(QObject* page) const {
    ServiceLocator& r = serviceLocator();
    const QPointer<DialogHost> dialogs = dialogHost();
    AccountViewModel::Deps setup;
    setup.auth = r.get<AuthService>();
    // A getter instead of the service itself: SyncService is looked up when the view model asks
    // for it, not when the page is made.
    setup.sync = [] { return serviceLocator().get<SyncService>(); };
    setup.copyText = [](const QString& text) {
        if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
    };
    setup.openSignIn = [page = QPointer<QObject>(page), dialogs] { openSignInCard(page, dialogs); };
    setup.confirmDelete = [dialogs] {
        // Without a host nobody can be asked, so the answer is false at once and a deletion is
        // never reported as confirmed without a dialog.
        if (!dialogs) return QtFuture::makeReadyFuture(false);
        const AppLocalizations& texts = AppLocalizations::of();
        return showConfirmDialog(*dialogs, texts.deleteMyAccount(), texts.actionCannotBeReverted());
    };
    return new AccountViewModel(std::move(setup), page);
}

} // namespace vireo
