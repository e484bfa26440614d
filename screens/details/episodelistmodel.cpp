/*
 * Feeds the details page's episode list and season selector from one series. Both models describe
 * their roles as functions over a record and give new rows to setRows() with a key, the episode's
 * identifier or the season's number. The episode rows also depend on the series' pictures, which
 * are no part of an episode, so setSeries() announces a change of those itself.
 */
#include "screens/details/episodelistmodel.h"

#include "core/records/displayname.h"
#include "screens/details/voddetails.h"

#include <algorithm>

namespace vireo {

double playbackProgress(const std::optional<Playback>& playback) {
    // A missing or zero duration must not reach the division below.
    if (!playback || playback->duration.count() <= 0) return 0;
    // A position of 30 in a duration of 120 gives 0.25; a position past the end gives 1 and a
    // negative one 0.
    return std::clamp(double(playback->position.count()) / double(playback->duration.count()), 0.0, 1.0);
}

// The entries stand in the order of enum Role. Some functions capture this before m_label and
// m_seriesVisual are initialized, which works because they read those members only when called.
EpisodeListModel::EpisodeListModel(Label label, QObject* parent)
    : RecordListModel({{"label", [this](const Episode& e) { return QVariant(m_label(e.season, e.num)); }},
                       {"title", [](const Episode& e) { return QVariant(displayName(e.name)); }},
                       {"image",
                        [this](const Episode& e) {
                            return QVariant(firstNonEmpty({episodeImage(e), m_seriesVisual.backdrop, m_seriesVisual.cover}));
                        }},
                       {"season", [](const Episode& e) { return QVariant(e.season); }},
                       {"hasPlayback", [](const Episode& e) { return QVariant(e.playback.has_value()); }},
                       {"progress", [](const Episode& e) { return QVariant(playbackProgress(e.playback)); }}},
                      parent),
      m_label(std::move(label)) {}

void EpisodeListModel::setSeries(const Series& series) {
    const int before = count();
    // The series' pictures stand in for the episodes' own: a change of them shows on every row.
    const bool pictures = !(series.visual == m_seriesVisual);
    // Stored before the rows change, so a row read during setRows() already gets the new pictures.
    m_seriesVisual = series.visual;
    setRows(series.episodes, [](const Episode& e) { return e.identifier; });
    if (pictures && before > 0 && count() > 0) emit dataChanged(index(0), index(count() - 1), {ImageRole});
    if (count() != before) emit countChanged();
}

SeasonListModel::SeasonListModel(QObject* parent)
    : RecordListModel({{"season", [](const SeasonRow& s) { return QVariant(s.season); }},
                       {"label", [](const SeasonRow& s) { return QVariant(s.label); }}},
                      parent) {}

void SeasonListModel::setEpisodes(const QList<Episode>& episodes, const std::function<QString(qint64 season)>& label) {
    QList<SeasonRow> seasons;
    // Each season gets a row at its first episode: seasons 2, 2, 1, 2 give the rows 2 and 1, and
    // label is called once for each.
    for (const Episode& e : episodes)
        if (std::none_of(seasons.cbegin(), seasons.cend(), [&e](const SeasonRow& s) { return s.season == e.season; }))
            seasons.append({e.season, label(e.season)});
    setRows(seasons, [](const SeasonRow& s) { return s.season; });
}

int SeasonListModel::indexOf(qint64 season) const {
    const auto& seasons = rows();
    // The place in rows() is also the row's index in the model.
    const auto found = std::find_if(seasons.cbegin(), seasons.cend(), [season](const SeasonRow& s) { return s.season == season; });
    return found == seasons.cend() ? -1 : int(found - seasons.cbegin());
}

} // namespace vireo
