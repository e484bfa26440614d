#pragma once

#include "core/home/homestate.h"
#include "core/playlists/playlistservice.h"
#include "core/records/content.h"
#include "screens/home/homepreferences.h"
#include "screens/home/homerows.h"
#include "screens/home/homerowsmodel.h"
#include "sources/tasks/taskmanager.h"
#include "ui/registrysingleton.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

namespace vireo {

class HomeStateImpl;
class PlaylistPickerViewModel;
class CurrentPlaylistBadgeModel;
class RefreshBannerModel;
class RefreshReminder;

Q_MOC_INCLUDE("screens/home/homerowsmodel.h")
Q_MOC_INCLUDE("screens/home/playlistpicker.h")
Q_MOC_INCLUDE("screens/home/refreshbanner.h")

// Makes the view models of the home views over the services handed in by the wiring; each is a
// child of the view that shows it.
class HomeModels : public QObject, public RegistrySingleton<HomeModels> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    struct Services {
        std::shared_ptr<HomeState> home;
        std::shared_ptr<PlaylistService> playlists;
        std::shared_ptr<HomePreferences> preferences;
        // None: no banner and no refresh from the reminder (a registry without the task worker).
        std::shared_ptr<TaskManager> tasks;
        std::function<qint64()> now;
        // What a movie or series tile leads to.
        RowItemsModel::TileActions tiles;
        HomeRowTexts texts;
    };
    explicit HomeModels(Services services, QObject* parent = nullptr);

    // page: HomeRowsModel::Page.
    Q_INVOKABLE vireo::HomeRowsModel* rows(int page, QObject* owner) const;
    Q_INVOKABLE vireo::PlaylistPickerViewModel* picker(QObject* owner) const;
    Q_INVOKABLE vireo::CurrentPlaylistBadgeModel* badge(QObject* owner) const;
    Q_INVOKABLE vireo::RefreshBannerModel* refreshBanner(QObject* owner) const;
    Q_INVOKABLE vireo::RefreshReminder* reminder(QObject* owner) const;

private:
    HomeStateImpl* state() const;

    Services m_services;
};

} // namespace vireo
