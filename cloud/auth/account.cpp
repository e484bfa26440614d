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
