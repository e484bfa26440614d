/*
 * Turns accounts and provider ids into text, and holds the replaceable cancel action of a running
 * sign-in.
 */
#include "cloud/auth/account.h"

#include "core/textform.h"

namespace vireo {

QString Account::toString() const {
    return TextForm(u"Account").field(u"uid", uid).field(u"email", email).field(u"provider", provider).done();
}

QString providerLabel(const QStringList& providerIds) {
    const QString first = providerIds.isEmpty() ? QString() : providerIds.first();
    if (first == QLatin1String("google.com")) return QStringLiteral("Google");
    if (first == QLatin1String("apple.com")) return QStringLiteral("Apple");
    return QStringLiteral("Email+Password");
}

} // namespace vireo

#include "cloud/auth/authservice.h"

namespace vireo {

void SignInCanceller::setAction(std::function<void()> action) {
    QMutexLocker lock(&m_mutex);
    m_action = std::move(action);
}

// Takes the action out under the lock but runs it after unlocking, so the action may itself call
// setAction or cancel without a deadlock. A second call finds nothing to run.
void SignInCanceller::cancel() {
    std::function<void()> action;
    {
        QMutexLocker lock(&m_mutex);
        action = std::exchange(m_action, {});
    }
    if (action) action();
}

QString toText(NativeSignIn) { return QStringLiteral("NativeSignIn.google"); }

} // namespace vireo
