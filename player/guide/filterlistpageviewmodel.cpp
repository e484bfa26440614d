/*
 * Fetches the live filters once and offers them by row, as names for display and as values to hand
 * back. Both readings go through m_filters in the same order, so a row of names() is valid for
 * filterAt().
 */
#include "player/guide/filterlistpageviewmodel.h"

namespace vireo {

FilterListPageViewModel::FilterListPageViewModel(std::shared_ptr<ChannelService> channels, FilterNames names, QObject* parent)
    : QObject(parent), m_channels(std::move(channels)), m_names(std::move(names)) {}

void FilterListPageViewModel::load() {
    if (m_started) return;
    m_started = true;
    thenOn(getOrNull(m_channels->liveFilters(std::nullopt)), this,
           [this](const std::optional<QList<ChannelFilter>>& filters) {
               // A failure arrives as an empty optional and becomes an empty list; namesChanged()
               // is emitted either way.
               m_filters = filters.value_or(QList<ChannelFilter>());
               emit namesChanged();
           });
}

QStringList FilterListPageViewModel::names() const {
    QStringList out;
    // A filter without a name still adds an empty string, which keeps the rows aligned with
    // filterAt().
    for (const ChannelFilter& f : m_filters) out.append(filterDisplayName(f, m_names).value_or(QString()));
    return out;
}

QVariant FilterListPageViewModel::filterAt(int row) const {
    if (row < 0 || row >= m_filters.size()) return {};
    return QVariant::fromValue(m_filters[row]);
}

} // namespace vireo
