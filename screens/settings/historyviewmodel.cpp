/*
 * Loads one segment of the watch history at a time and shows it as a list of ids and names. Each
 * load takes a new generation number, asks the service of the current segment, and hands the
 * converted rows to show(), which accepts only the latest generation. Removing a row only tells
 * the service; the row disappears through the reload that follows a playback change.
 */
#include "screens/settings/historyviewmodel.h"

#include "core/records/changes.h"
#include "core/records/displayname.h"

namespace vireo {

namespace {

// Serves movies and series, whose names go through displayName; channels are converted in load(),
// as they carry their id and name in other fields.
template <typename T>
QList<HistoryEntry> entriesOf(const QList<T>& items) {
    QList<HistoryEntry> entries;
    entries.reserve(items.size());
    for (const T& item : items) entries.append({item.identifier, displayName(item.name)});
    return entries;
}

} // namespace

QVariant HistoryListModel::data(const QModelIndex& index, int role) const {
    const HistoryEntry* entry = rowAt(m_entries, index);
    return entry && role == NameRole ? QVariant(entry->name) : QVariant();
}

HistoryViewModel::HistoryViewModel(std::shared_ptr<ChannelService> channels, std::shared_ptr<MovieService> movies,
                                   std::shared_ptr<SeriesService> series, HomeState& homeState, QObject* parent)
    : QObject(parent), m_channels(std::move(channels)), m_movies(std::move(movies)), m_series(std::move(series)),
      m_entries(this) {
    load();
    // The category is ignored: a change of any kind reloads whichever segment is selected.
    m_subscriptions += homeState.playbackChanged().subscribe(this, [this](const CategoryType&) { load(); });
}

void HistoryViewModel::setSegment(int segment) {
    // The range check comes before the cast, so the switches below only meet the three known
    // segments and load() has a future to attach its failure handler to.
    if (segment < Live || segment > Series || segment == int(m_segment)) return;
    m_segment = Segment(segment);
    emit segmentChanged();
    load();
}

void HistoryViewModel::load() {
    // If Live is loading as generation 1 and the user picks Movies, that load becomes 2; the Live
    // answer then arrives with 1 and is dropped, however late it comes.
    const quint64 generation = ++m_generation;
    QFuture<void> shown;
    switch (m_segment) {
    case Live:
        shown = thenOn(m_channels->channels(SpecialChannelList{Kind::recentlyWatched}), this,
                       [this, generation](const Result<QList<Channel>>& result) {
                           QList<HistoryEntry> entries;
                           for (const Channel& channel : result.getOrElse([] { return QList<Channel>(); }))
                               entries.append({channel.id, channel.name});
                           show(generation, entries);
                       });
        break;
    case Movies:
        shown = thenOn(m_movies->history(), this, [this, generation](const Result<QList<Movie>>& result) {
            show(generation, entriesOf(result.getOrElse([] { return QList<Movie>(); })));
        });
        break;
    case Series:
        shown = thenOn(m_series->history(), this, [this, generation](const Result<QList<vireo::Series>>& result) {
            show(generation, entriesOf(result.getOrElse([] { return QList<vireo::Series>(); })));
        });
        break;
    }
    // A load that fails outright shows as an empty list too.
    shown.onFailed(this, [this, generation] { show(generation, {}); });
}

void HistoryViewModel::show(quint64 generation, const QList<HistoryEntry>& entries) {
    if (generation != m_generation) return; // another segment or a newer load was asked for
    m_entries.replace(entries);
    emit loaded();
}

void HistoryViewModel::remove(int row) {
    if (row < 0 || row >= m_entries.rowCount()) return;
    // Copied out of the row, so the id does not depend on a list that a reload can replace.
    const ContentId id = m_entries.entries().at(row).id;
    switch (m_segment) {
    case Live: m_channels->updateUserData(id, HistoryRemoval{}); break;
    case Movies: m_movies->updateUserData(id, HistoryRemoval{}); break;
    case Series: m_series->updateUserData(id, HistoryRemoval{}); break;
    }
}

} // namespace vireo
