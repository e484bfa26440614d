#pragma once

#include "cloud/auth/authservice.h"
#include "core/reactive/subscription.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

namespace vireo {

// The sign-in offer of a view outside the account pages (the home page's welcome block): whether
// somebody is signed in (not before the account stream's first answer), and the sign-in screen
// on a card over the application.
class SignInOffer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the home frame")
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY signedInChanged FINAL)

public:
    SignInOffer(std::shared_ptr<AuthService> auth, std::function<void()> openSignIn, QObject* parent = nullptr);
    bool signedIn() const { return m_signedIn; }
    Q_INVOKABLE void openSignIn();

signals:
    void signedInChanged();

private:
    std::function<void()> m_openSignIn;
    bool m_signedIn = false;
    SubscriptionList m_subscriptions;
};

} // namespace vireo
