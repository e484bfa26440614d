/*
 * Feeds the settings menu. The constructor subscribes to the stored playlists, the guide sources
 * and the account, and each delivery rebuilds the matching rows or updates the email; the version
 * text arrives once, later. Actions go the other way, through callbacks in the Deps that may be
 * empty.
 */
#include "screens/settings/settingsviewmodel.h"

#include "core/buildsettings.h"

namespace vireo {

QVariant SettingsEntryModel::data(const QModelIndex& index, int role) const {
    // An invalid index, or one past the last row, gives null and so an empty value.
    const SettingsEntry* entry = rowAt(m_rows, index);
    if (!entry) return {};
    switch (role) {
    case IdRole: return entry->id;
    case TitleRole: return entry->title;
    case ValueRole: return entry->value;
    }
    return {};
}

namespace {

// With an account the path is "/", the account, "/" and the page; without one it is "/" and the
// page. An empty host gives an empty address, which open() refuses.
QUrl legalPage(const LegalPages& pages, const char* page) {
    if (pages.host.isEmpty()) return {};
    QString path = QStringLiteral("/");
    if (!pages.account.isEmpty()) path += pages.account + QLatin1Char('/');
    return QUrl(QStringLiteral("https://") + pages.host + path + QLatin1String(page));
}

} // namespace

QUrl LegalPages::termsOfUse() const { return legalPage(*this, "mobile_eula/"); }
QUrl LegalPages::privacyPolicy() const { return legalPage(*this, "privacy_policy/"); }

LegalPages LegalPages::fromBuild() {
    const BuildSettings& s = BuildSettings::fromBuild();
    return {s.legalHost, s.legalAccount};
}

SettingsViewModel::SettingsViewModel(Deps deps, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)), m_playlists(this), m_sources(this) {
    thenOn(m_deps.version, this, [this](const Result<QString>& result) {
        // On failure the version text stays as it was and no signal is sent.
        if (result.isFailure()) return;
        m_version = result.value();
        emit versionTextChanged();
    });
    m_subscriptions += m_deps.playlists->watchAll()->subscribe(this, [this](const QList<PlaylistInfo>& list) {
        QList<SettingsEntry> rows;
        // Only the host of the address is shown; its port, path and query are left out.
        for (const PlaylistInfo& p : list) rows.append({p.id, p.name, QUrl(p.providerData.url).host()});
        m_playlists.replace(rows);
    });
    m_subscriptions += m_deps.sources->watchSources()->subscribe(this, [this](const QList<EpgSource>& list) {
        QList<SettingsEntry> rows;
        for (const EpgSource& s : list) rows.append({s.id, s.name, QString()});
        m_sources.replace(rows);
    });
    m_subscriptions += m_deps.auth->accountChanges().subscribe(this, [this](const std::optional<Account>& account) {
        // Signed out and signed in without an email both become an empty text, so a change between
        // them sends no signal.
        const QString email = account ? account->email.value_or(QString()) : QString();
        if (email == m_accountEmail) return;
        m_accountEmail = email;
        emit accountEmailChanged();
    });
}

// The tests run left to right, so openUrl is called only when it is set and the address is usable;
// otherwise the result is false.
bool SettingsViewModel::open(const QUrl& url) {
    return url.isValid() && !url.isEmpty() && m_deps.openUrl && m_deps.openUrl(url);
}

bool SettingsViewModel::openTermsOfUse() { return open(m_deps.legal.termsOfUse()); }
bool SettingsViewModel::openPrivacyPolicy() { return open(m_deps.legal.privacyPolicy()); }

void SettingsViewModel::openAccount() {
    if (m_deps.openAccount) m_deps.openAccount();
}

void SettingsViewModel::addPlaylist() {
    if (m_deps.addPlaylist) m_deps.addPlaylist();
}

} // namespace vireo
