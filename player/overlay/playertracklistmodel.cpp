/*
 * Presents the player's tracks as menu rows and updates them in place. setTracks() drops surplus
 * rows from the end, rewrites the shared rows that differ and appends the new ones, so views keep
 * their state, which a model reset would discard. m_tracks and m_labels run in parallel and must
 * change together, within the same begin and end calls.
 */
#include "player/overlay/playertracklistmodel.h"

namespace vireo {

QString trackMenuLabel(const PlayerTrack& track, const QString& disabledText) {
    if (track.id == QLatin1String("no")) return disabledText;
    if (track.name.isEmpty()) return track.name;
    return track.name.left(1).toUpper() + track.name.mid(1);
}

void PlayerTrackListModel::setTracks(const QList<PlayerTrack>& tracks, const QString& disabledText) {
    QStringList labels;
    for (const auto& track : tracks) labels.append(trackMenuLabel(track, disabledText));
    const int before = int(m_tracks.size());
    const int after = int(tracks.size());
    const int common = std::min(before, after);
    if (after < before) {
        // The range is inclusive: going from 5 rows to 3 removes rows 3 to 4.
        beginRemoveRows({}, after, before - 1);
        m_tracks.resize(after);
        m_labels.resize(after);
        endRemoveRows();
    }
    int firstChanged = -1;
    int lastChanged = -1;
    for (int row = 0; row < common; ++row) {
        // Labels are compared too, because a new interface language changes the "Disabled" text
        // while the track stays equal.
        if (m_tracks[row] == tracks[row] && m_labels[row] == labels[row]) continue;
        m_tracks[row] = tracks[row];
        m_labels[row] = labels[row];
        if (firstChanged < 0) firstChanged = row;
        lastChanged = row;
    }
    // One signal spans the first to the last changed row: moving the active mark from row 1 to row
    // 3 reports 1 to 3, the unchanged row 2 included.
    if (firstChanged >= 0) emit dataChanged(index(firstChanged), index(lastChanged), {LabelRole, IsActiveRole});
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        m_tracks.append(tracks.mid(before));
        m_labels.append(labels.mid(before));
        endInsertRows();
    }
    if (after != before) emit countChanged();
}

QString PlayerTrackListModel::label(int row) const { return row >= 0 && row < m_labels.size() ? m_labels[row] : QString(); }

// A valid parent is a row of this flat list, and rows have no children.
int PlayerTrackListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_tracks.size()); }

QVariant PlayerTrackListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_tracks.size()) return {};
    switch (role) {
    case LabelRole:
    case Qt::DisplayRole:
        return m_labels[index.row()];
    case IsActiveRole:
        return m_tracks[index.row()].isActive;
    default:
        return {};
    }
}

QHash<int, QByteArray> PlayerTrackListModel::roleNames() const {
    return {{LabelRole, "label"}, {IsActiveRole, "isActive"}};
}

} // namespace vireo
