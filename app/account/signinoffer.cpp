/*
 * Turns the account stream into a signed-in flag that signals only when it flips between nobody
 * and somebody, and forwards openSignIn() to the given callback if there is one.
 */
#include "app/account/signinoffer.h"

namespace vireo {

SignInOffer::SignInOffer(std::shared_ptr<AuthService> auth, std::function<void()> openSignIn, QObject* parent)
    : QObject(parent), m_openSignIn(std::move(openSignIn)) {
    m_subscriptions += auth->accountChanges().subscribe(this, [this](const std::optional<Account>& account) {
        if (account.has_value() == m_signedIn) return;
        m_signedIn = account.has_value();
        emit signedInChanged();
    });
}

void SignInOffer::openSignIn() {
    if (m_openSignIn) m_openSignIn();
}

} // namespace vireo
