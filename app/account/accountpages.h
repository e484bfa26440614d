#pragma once

#include "cloud/signin/signinviewmodel.h"
#include "core/buildsettings.h"
#include "core/reactive/subscription.h"
#include "screens/account/accountviewmodel.h"
#include "ui/registrysingleton.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace vireo {

// The sign-in offer of a view outside the account pages (the home page's welcome block): whether
// somebody is signed in (not before the account stream's first answer), and the sign-in screen
// on a card over the view's window.
class SignInOffer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by AccountPages")
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY signedInChanged FINAL)

public:
    SignInOffer(std::shared_ptr<AuthService> auth, std::function<void()> openSignIn, QObject* parent);
    bool signedIn() const { return m_signedIn; }
    Q_INVOKABLE void openSignIn();

signals:
    void signedInChanged();

private:
    std::function<void()> m_openSignIn;
    bool m_signedIn = false;
    SubscriptionList m_subscriptions;
};

// The pages of the account, as the side panel's routes and the account page's card open them:
// "/my_account" is the account page, "/register" the sign-in screen. Each route file asks here
// for its view model when it is made, with itself as the parent; the view models take the
// interface thread's registry services (AuthService, SyncService, UrlLauncher, DialogHost).
class AccountPages : public QObject, public RegistrySingleton<AccountPages> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Not default-constructible on purpose: QML takes the registry's instance.
    explicit AccountPages(BuildSettings build, QObject* parent = nullptr);

    // Makes the pages for the build and registers them in the interface thread's registry.
    static AccountPages* install(const BuildSettings& build = BuildSettings::fromBuild());

    static QUrl accountRoute();
    static QUrl signInRoute();

    // A failed sign-in shows the error dialog; the screen closes itself after a success.
    Q_INVOKABLE vireo::SignInViewModel* signIn(QObject* page) const;
    // Its sign-in button opens the sign-in screen in a card dialog, deleting asks first, the user
    // id goes to the system clipboard.
    Q_INVOKABLE vireo::AccountViewModel* account(QObject* page) const;
    // The sign-in offer of a view, a child of it.
    Q_INVOKABLE vireo::SignInOffer* signInOffer(QObject* view) const;

private:
    BuildSettings m_build;
};

} // namespace vireo
