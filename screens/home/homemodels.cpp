/*
 * Each getter creates its model on the first call, stores the raw pointer and returns the same
 * object afterwards. The models are children of this object, so Qt's parent ownership deletes them
 * and the pointers need no cleanup.
 */
#include "screens/home/homemodels.h"

#include "screens/home/homestateimpl.h"
#include "screens/home/playlistpicker.h"
#include "screens/home/refreshbanner.h"

namespace vireo {

HomeModels::HomeModels(Deps deps, QObject* parent) : QObject(parent), m_deps(std::move(deps)) {}

HomeModels::~HomeModels() = default;

// The result is null when home is empty or holds another kind of HomeState, and the models are
// then constructed with that null.
HomeStateImpl* HomeModels::state() const { return dynamic_cast<HomeStateImpl*>(m_deps.home.get()); }

HomeRowsModel* HomeModels::rows(HomeRowsModel::Page page) {
    // A reference to the array slot, so the assignment below fills the cache; page is the index
    // and has to stay below three.
    HomeRowsModel*& rows = m_rows[page];
    if (!rows) rows = new HomeRowsModel(state(), m_deps.texts, page, m_deps.tiles, this);
    return rows;
}

HomeRowsModel* HomeModels::homeRows() { return rows(HomeRowsModel::HomePage); }
HomeRowsModel* HomeModels::movieRows() { return rows(HomeRowsModel::MoviesPage); }
HomeRowsModel* HomeModels::seriesRows() { return rows(HomeRowsModel::SeriesPage); }

CurrentPlaylistBadgeModel* HomeModels::badge() {
    if (!m_badge) m_badge = new CurrentPlaylistBadgeModel(state(), m_deps.preferences, this);
    return m_badge;
}

RefreshBannerModel* HomeModels::refreshBanner() {
    if (!m_banner) m_banner = new RefreshBannerModel(state(), m_deps.tasks, this);
    return m_banner;
}

RefreshReminder* HomeModels::reminder() {
    if (!m_reminder) m_reminder = new RefreshReminder(state(), m_deps.playlists, m_deps.tasks, m_deps.now, this);
    return m_reminder;
}

} // namespace vireo
