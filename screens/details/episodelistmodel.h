#pragma once

#include "core/records/content.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace vireo {

// The episodes of the series on the details page, in stored order. A reread of the same series
// changes the rows in place, so the list keeps its scroll position and only the progress redraws.
class EpisodeListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by VodDetailsViewModel")
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

public:
    enum Role { LabelRole = Qt::UserRole + 1, TitleRole, ImageRole, SeasonRole, HasPlaybackRole, ProgressRole };
    using Label = std::function<QString(qint64 season, qint64 episode)>;

    explicit EpisodeListModel(Label label, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_episodes.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_episodes.size()); }

    const QList<Episode>& episodes() const { return m_episodes; }
    void setSeries(const Series& series);

signals:
    void countChanged();

private:
    Label m_label;
    QList<Episode> m_episodes;
    Visual m_seriesVisual;
};

// Share of the playback watched, 0 to 1; 0 without a playback or a duration.
double playbackProgress(const std::optional<Playback>& playback);

} // namespace vireo
