#pragma once

#include "player/controller/playerstate.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace vireo {

// The menu label of a track: the localised "Disabled" for the switched-off track ("no"), else its
// name with the first character in upper case.
QString trackMenuLabel(const PlayerTrack& track, const QString& disabledText);

// The audio or subtitle tracks of the player's state as a track menu lists them, in the state's
// order; roles "label" and "isActive". Follows the state in place (changed rows, inserts, removals).
class PlayerTrackListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the controls overlay")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged FINAL)

public:
    enum Role { LabelRole = Qt::UserRole + 1, IsActiveRole };

    using QAbstractListModel::QAbstractListModel;

    void setTracks(const QList<PlayerTrack>& tracks, const QString& disabledText);
    const QList<PlayerTrack>& tracks() const { return m_tracks; }
    // The label shown in a row.
    QString label(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<PlayerTrack> m_tracks;
    QStringList m_labels;
};

} // namespace vireo
