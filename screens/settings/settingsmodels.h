#pragma once

#include "screens/settings/settingsviewmodel.h"
#include "ui/contentkind.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QQmlEngine;
class QJSEngine;

namespace vireo {

class AddEpgSourceViewModel;
class AppInfoViewModel;
class CategoryVisibilityViewModel;
class ContentVisibilityViewModel;
class PlaylistEditorViewModel;
class EpgSourceViewModel;
class HistoryViewModel;
class PlayerSettingsViewModel;

// The view models' full types, for the meta-object code.
Q_MOC_INCLUDE("screens/settings/appinfoviewmodel.h")
Q_MOC_INCLUDE("screens/settings/epgsourceviewmodel.h")
Q_MOC_INCLUDE("screens/settings/historyviewmodel.h")
Q_MOC_INCLUDE("screens/settings/playersettingsviewmodel.h")
Q_MOC_INCLUDE("screens/settings/playlisteditorviewmodel.h")
Q_MOC_INCLUDE("screens/settings/visibilityviewmodel.h")

// Route names of the side panel.
inline constexpr const char* kSettingsRootRoute = "/";
inline constexpr const char* kAccountRoute = "/my_account";
inline constexpr const char* kAddEpgSourceRoute = "/add_epg_source";
inline constexpr const char* kHistoryRoute = "/history";
inline constexpr const char* kPlayerSettingsRoute = "/player_settings";
inline constexpr const char* kCreditsRoute = "/credits";
// Opened by its route only: no row of the menu leads to it.
inline constexpr const char* kAppInfoRoute = "/app_info";
inline constexpr const char* kPlaylistRoute = "/playlist"; // given "playlistId", "playlistName"
inline constexpr const char* kEpgSourceRoute = "/epg_source"; // given "sourceId"
// Given "playlistId" and "kind" (a ContentKind).
inline constexpr const char* kCategoryVisibilityRoute = "/category_visibility";
inline constexpr const char* kContentVisibilityRoute = "/content_visibility";

// The wiring of the side-panel pages. Each route names a page (a QML file) that asks here for
// its view model when it is made, with itself as the parent; the view model is built from the
// interface thread's registry. Areas outside the settings add their pages with registerRoute
// (the account page, for instance); a route without a page is not offered by the menu.
class SettingsModels : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool canAddPlaylist READ canAddPlaylist NOTIFY routesChanged FINAL)
    // The routes that have a page.
    Q_PROPERTY(QStringList routes READ routes NOTIFY routesChanged FINAL)

public:
    // Not default-constructible on purpose: QML takes the one instance from create().
    explicit SettingsModels(QObject* parent);
    static SettingsModels* create(QQmlEngine*, QJSEngine*);
    static SettingsModels& instance();

    // The pages of the settings area, by route name.
    static QHash<QString, QUrl> settingsRoutes();
    void registerRoute(const QString& route, const QUrl& page);
    Q_INVOKABLE QUrl pageFor(const QString& route) const { return m_routes.value(route); }
    Q_INVOKABLE bool hasRoute(const QString& route) const { return m_routes.contains(route); }
    QStringList routes() const { return m_routes.keys(); }

    // What "Add a playlist" does (the home frame opens its wizard).
    void setAddPlaylistAction(std::function<void()> action);
    bool canAddPlaylist() const { return bool(m_addPlaylist); }
    Q_INVOKABLE void showAddPlaylistWizard() const;
    // What the settings menu's close button does (the home frame closes its side panel); false
    // when nothing was set.
    void setClosePanelAction(std::function<void()> action) { m_closePanel = std::move(action); }
    Q_INVOKABLE bool closePanel() const;
    // The addresses of the legal pages: the build's unless set otherwise.
    void setLegalPages(LegalPages pages) { m_legal = std::move(pages); }

    Q_INVOKABLE vireo::SettingsViewModel* settings(QObject* page) const;
    Q_INVOKABLE vireo::AppInfoViewModel* appInfo(QObject* page) const;
    Q_INVOKABLE vireo::HistoryViewModel* history(QObject* page) const;
    Q_INVOKABLE vireo::PlayerSettingsViewModel* playerSettings(QObject* page) const;
    Q_INVOKABLE vireo::AddEpgSourceViewModel* addEpgSource(QObject* page) const;
    Q_INVOKABLE vireo::EpgSourceViewModel* epgSource(const QString& sourceId, QObject* page) const;
    Q_INVOKABLE vireo::PlaylistEditorViewModel* playlistEditor(const QString& playlistId, const QString& name,
                                                               QObject* page) const;
    Q_INVOKABLE vireo::CategoryVisibilityViewModel* categoryVisibility(const QString& playlistId,
                                                                       vireo::ContentKind::Value kind,
                                                                       QObject* page) const;
    Q_INVOKABLE vireo::ContentVisibilityViewModel* contentVisibility(const QString& playlistId,
                                                                     vireo::ContentKind::Value kind,
                                                                     QObject* page) const;

signals:
    void routesChanged();

private:
    QHash<QString, QUrl> m_routes;
    std::function<void()> m_addPlaylist;
    std::function<void()> m_closePanel;
    LegalPages m_legal = LegalPages::fromBuild();
};

} // namespace vireo
