#pragma once

#include "core/home/homestate.h"
#include "core/playlists/playlistservice.h"
#include "screens/home/homepreferences.h"
#include "screens/home/homerows.h"
#include "screens/home/homerowsmodel.h"
#include "sources/tasks/taskmanager.h"
#include "ui/registrysingleton.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

namespace vireo {

class HomeStateImpl;
class CurrentPlaylistBadgeModel;
class RefreshBannerModel;
class RefreshReminder;

Q_MOC_INCLUDE("screens/home/playlistpicker.h")
Q_MOC_INCLUDE("screens/home/refreshbanner.h")

// The view models of the home frame over the services the wiring hands in: the home frame hands
// each to the view that shows it. Each is made at its first read and kept, as the frame keeps
// its sections, while the application runs.
class HomeModels : public QObject, public RegistrySingleton<HomeModels> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The rows of the home, movies and series sections.
    Q_PROPERTY(vireo::HomeRowsModel* homeRows READ homeRows CONSTANT FINAL)
    Q_PROPERTY(vireo::HomeRowsModel* movieRows READ movieRows CONSTANT FINAL)
    Q_PROPERTY(vireo::HomeRowsModel* seriesRows READ seriesRows CONSTANT FINAL)
    Q_PROPERTY(vireo::CurrentPlaylistBadgeModel* badge READ badge CONSTANT FINAL)
    Q_PROPERTY(vireo::RefreshBannerModel* refreshBanner READ refreshBanner CONSTANT FINAL)
    Q_PROPERTY(vireo::RefreshReminder* reminder READ reminder CONSTANT FINAL)

public:
    struct Deps {
        std::shared_ptr<HomeState> home;
        std::shared_ptr<PlaylistService> playlists;
        std::shared_ptr<HomePreferences> preferences;
        // None: no banner and no refresh from the reminder (a registry without the task worker).
        std::shared_ptr<TaskManager> tasks;
        std::function<qint64()> now;
        TileDeps tiles;
        HomeRowTexts texts;
    };
    explicit HomeModels(Deps deps, QObject* parent = nullptr);
    ~HomeModels() override;

    HomeRowsModel* homeRows();
    HomeRowsModel* movieRows();
    HomeRowsModel* seriesRows();
    CurrentPlaylistBadgeModel* badge();
    RefreshBannerModel* refreshBanner();
    RefreshReminder* reminder();

private:
    HomeStateImpl* state() const;
    HomeRowsModel* rows(HomeRowsModel::Page page);

    Deps m_deps;
    HomeRowsModel* m_rows[3] = {};
    CurrentPlaylistBadgeModel* m_badge = nullptr;
    RefreshBannerModel* m_banner = nullptr;
    RefreshReminder* m_reminder = nullptr;
};

} // namespace vireo
