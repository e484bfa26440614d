#pragma once

#include "cloud/auth/authservice.h"
#include "core/epg/epgservice.h"
#include "core/playlists/playlistservice.h"
#include "core/reactive/subscription.h"
#include "screens/settings/rowlistmodel.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

namespace vireo {

// One row of the settings menu that stands for a stored playlist or guide source.
struct SettingsEntry {
    QString id;
    QString title;
    QString value;
    bool operator==(const SettingsEntry&) const = default;
};

class SettingsEntryModel : public vireo::RowListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its view model")
public:
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, ValueRole };
    using RowListModel::RowListModel;
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    const QList<SettingsEntry>& rows() const { return m_rows; }
    void replace(const QList<SettingsEntry>& rows) { replaceRows(*this, m_rows, rows); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override {
        return {{IdRole, "entryId"}, {TitleRole, "entryTitle"}, {ValueRole, "entryValue"}};
    }

private:
    QList<SettingsEntry> m_rows;
};

// The addresses of the legal pages: the terms service's host and the maker's path segment,
// followed by "mobile_eula/" or "privacy_policy/"; empty when the build names no host.
struct LegalPages {
    QString host;
    QString account;
    QUrl termsOfUse() const;
    QUrl privacyPolicy() const;
    static LegalPages fromBuild();
};

// The settings menu of the side panel: the version, the account, the playlists and guide
// sources (following the store), the preferences and the legal pages.
class SettingsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")
    Q_PROPERTY(QString versionText READ versionText NOTIFY versionTextChanged FINAL)
    Q_PROPERTY(QString accountEmail READ accountEmail NOTIFY accountEmailChanged FINAL)
    Q_PROPERTY(vireo::SettingsEntryModel* playlists READ playlists CONSTANT FINAL)
    Q_PROPERTY(vireo::SettingsEntryModel* sources READ sources CONSTANT FINAL)
    Q_PROPERTY(bool offersAccount READ offersAccount CONSTANT FINAL)
    Q_PROPERTY(bool canAddPlaylist READ canAddPlaylist CONSTANT FINAL)

public:
    using UrlOpener = std::function<bool(const QUrl&)>;

    struct Deps {
        std::shared_ptr<PlaylistService> playlists;
        std::shared_ptr<EpgService> sources;
        std::shared_ptr<AuthService> auth;
        QFuture<Result<QString>> version; // the application's version, once it has been read
        LegalPages legal;
        UrlOpener openUrl;                // the system browser
        std::function<void()> openAccount; // the account page; none: the menu has no account section
        std::function<void()> addPlaylist; // the add-playlist wizard; none: the menu offers none
    };

    explicit SettingsViewModel(Deps deps, QObject* parent = nullptr);

    // "v-" and the version; "v-" alone while it is not known or when it could not be read.
    QString versionText() const { return QStringLiteral("v-") + m_version; }
    QString accountEmail() const { return m_accountEmail; }
    SettingsEntryModel* playlists() { return &m_playlists; }
    SettingsEntryModel* sources() { return &m_sources; }
    bool offersAccount() const { return bool(m_deps.openAccount); }
    bool canAddPlaylist() const { return bool(m_deps.addPlaylist); }

    // Opens a legal page in the system browser; false when the build has no address for it or
    // the browser could not be started.
    Q_INVOKABLE bool openTermsOfUse();
    Q_INVOKABLE bool openPrivacyPolicy();
    Q_INVOKABLE void openAccount();
    Q_INVOKABLE void addPlaylist();

signals:
    void versionTextChanged();
    void accountEmailChanged();

private:
    bool open(const QUrl& url);

    Deps m_deps;
    QString m_version;
    QString m_accountEmail;
    SettingsEntryModel m_playlists;
    SettingsEntryModel m_sources;
    SubscriptionList m_subscriptions;
};

} // namespace vireo
