#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace vireo {

// The signed-in cloud user as the rest of the system sees it.
struct Account {
    QString uid;
    std::optional<QString> email;
    QString provider; // "Google", "Apple" or "Email+Password"

    // "Account{uid: …, email: …, provider: …}"
    QString toString() const;
    bool operator==(const Account&) const = default;
};

// The provider label of the first entry of a user's provider list.
QString providerLabel(const QStringList& providerIds);

} // namespace vireo
