#pragma once

#include "core/records/content.h"
#include "ui/rowchanges.h"

#include <QtQml/qqmlregistration.h>
#include <functional>

namespace vireo {

// The episodes of the series on the details page, in stored order. A reread of the series changes
// the rows in place by each episode's id, so the list keeps its scroll position and only what
// changed redraws.
class EpisodeListModel : public RecordListModel<Episode> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by VodDetailsViewModel")
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

public:
    enum Role { LabelRole = Qt::UserRole + 1, TitleRole, ImageRole, SeasonRole, HasPlaybackRole, ProgressRole };
    using Label = std::function<QString(qint64 season, qint64 episode)>;

    explicit EpisodeListModel(Label label, QObject* parent = nullptr);

    int count() const { return rowCount(); }

    const QList<Episode>& episodes() const { return rows(); }
    void setSeries(const Series& series);

signals:
    void countChanged();

private:
    Label m_label;
    Visual m_seriesVisual;
};

// A season of a series as its selector shows it.
struct SeasonRow {
    qint64 season = 0;
    QString label;
    bool operator==(const SeasonRow&) const = default;
};

// The seasons of the series on the details page, in the order their first episodes come; a
// reread that brings a season adds its row, the others stay.
class SeasonListModel : public RecordListModel<SeasonRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by VodDetailsViewModel")

public:
    enum Role { SeasonRole = Qt::UserRole + 1, LabelRole };
    explicit SeasonListModel(QObject* parent = nullptr);

    // The seasons of the episodes, each labelled.
    void setEpisodes(const QList<Episode>& episodes, const std::function<QString(qint64 season)>& label);
    // The index of a season's row; -1 when there is none.
    int indexOf(qint64 season) const;
};

// Share of the playback watched, 0 to 1; 0 without a playback or a duration.
double playbackProgress(const std::optional<Playback>& playback);

} // namespace vireo
