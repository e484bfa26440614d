#include "screens/details/episodelistmodel.h"

#include "core/records/displayname.h"
#include "screens/details/voddetails.h"

#include <algorithm>

namespace vireo {

namespace {
bool sameEpisodes(const QList<Episode>& a, const QList<Episode>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Episode& x, const Episode& y) { return x.identifier == y.identifier; });
}
} // namespace

double playbackProgress(const std::optional<Playback>& playback) {
    if (!playback || playback->duration.count() <= 0) return 0;
    return std::clamp(double(playback->position.count()) / double(playback->duration.count()), 0.0, 1.0);
}

EpisodeListModel::EpisodeListModel(Label label, QObject* parent) : QAbstractListModel(parent), m_label(std::move(label)) {}

QHash<int, QByteArray> EpisodeListModel::roleNames() const {
    return {{LabelRole, "label"}, {TitleRole, "title"},           {ImageRole, "image"},
            {SeasonRole, "season"}, {HasPlaybackRole, "hasPlayback"}, {ProgressRole, "progress"}};
}

QVariant EpisodeListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_episodes.size()) return {};
    const Episode& e = m_episodes[index.row()];
    switch (role) {
    case LabelRole: return m_label(e.season, e.num);
    case TitleRole: return displayName(e.name);
    case ImageRole: return firstNonEmpty({episodeImage(e), m_seriesVisual.backdrop, m_seriesVisual.cover});
    case SeasonRole: return e.season;
    case HasPlaybackRole: return e.playback.has_value();
    case ProgressRole: return playbackProgress(e.playback);
    default: return {};
    }
}

void EpisodeListModel::setSeries(const Series& series) {
    const bool same = sameEpisodes(m_episodes, series.episodes);
    if (same) {
        m_episodes = series.episodes;
        m_seriesVisual = series.visual;
        if (!m_episodes.isEmpty()) emit dataChanged(index(0), index(int(m_episodes.size()) - 1));
        return;
    }
    if (m_episodes.isEmpty()) {
        beginInsertRows({}, 0, int(series.episodes.size()) - 1);
        m_episodes = series.episodes;
        m_seriesVisual = series.visual;
        endInsertRows();
    } else {
        beginResetModel();
        m_episodes = series.episodes;
        m_seriesVisual = series.visual;
        endResetModel();
    }
    emit countChanged();
}

} // namespace vireo
