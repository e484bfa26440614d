#include "screens/home/homemodels.h"

#include "screens/home/homerowsmodel.h"
#include "screens/home/homestateimpl.h"
#include "screens/home/playlistpicker.h"
#include "screens/home/refreshbanner.h"

#include <QDateTime>
#include <QQmlEngine>
#include <algorithm>

namespace vireo {

namespace {
// Kept by its view: an object handed to QML without a parent is the garbage collector's.
template <typename T>
T* owned(T* model) {
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership);
    return model;
}
} // namespace

HomeModels::HomeModels(Services services, QObject* parent) : QObject(parent), m_services(std::move(services)) {}

HomeStateImpl* HomeModels::state() const { return dynamic_cast<HomeStateImpl*>(m_services.home.get()); }

HomeRowsModel* HomeModels::rows(int page, QObject* owner) const {
    const auto which = HomeRowsModel::Page(std::clamp(page, int(HomeRowsModel::HomePage), int(HomeRowsModel::SeriesPage)));
    return owned(new HomeRowsModel(state(), m_services.texts, which, m_services.tiles, owner));
}

PlaylistPickerViewModel* HomeModels::picker(QObject* owner) const {
    return owned(new PlaylistPickerViewModel(m_services.playlists, m_services.preferences, state(), owner));
}

CurrentPlaylistBadgeModel* HomeModels::badge(QObject* owner) const {
    return owned(new CurrentPlaylistBadgeModel(state(), m_services.preferences, owner));
}

RefreshBannerModel* HomeModels::refreshBanner(QObject* owner) const {
    return owned(new RefreshBannerModel(state(), m_services.tasks, owner));
}

RefreshReminder* HomeModels::reminder(QObject* owner) const {
    return owned(new RefreshReminder(state(), m_services.playlists, m_services.tasks, m_services.now, owner));
}

} // namespace vireo
