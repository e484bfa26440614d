#pragma once

#include "core/channels/channelservice.h"
#include "core/home/homestate.h"
#include "core/reactive/subscription.h"
#include "core/records/ids.h"
#include "core/vod/vodservice.h"
#include "screens/settings/rowlistmodel.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace vireo {

// One row of the history: a channel, a movie or a series, by its name.
struct HistoryEntry {
    ContentId id;
    QString name;
    bool operator==(const HistoryEntry&) const = default;
};

// The rows shown; a new list replaces the old one with row moves, not a reset.
class HistoryListModel : public vireo::RowListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its view model")
public:
    enum Role { NameRole = Qt::UserRole + 1 };
    using RowListModel::RowListModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_entries.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override { return {{NameRole, "name"}}; }
    const QList<HistoryEntry>& entries() const { return m_entries; }
    void replace(const QList<HistoryEntry>& entries) { replaceRows(*this, m_entries, entries); }

private:
    QList<HistoryEntry> m_entries;
};

// The history page: what was watched, by segment (live channels, movies, series), each row
// removable. Loads the current segment when made, on every segment change and on every playback
// change of the home state; an answer for a segment that is no longer selected is dropped.
class HistoryViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")
    Q_PROPERTY(int segment READ segment WRITE setSegment NOTIFY segmentChanged FINAL)
    Q_PROPERTY(vireo::HistoryListModel* entries READ entries CONSTANT FINAL)

public:
    enum Segment { Live = 0, Movies = 1, Series = 2 };
    Q_ENUM(Segment)

    HistoryViewModel(std::shared_ptr<ChannelService> channels, std::shared_ptr<MovieService> movies,
                     std::shared_ptr<SeriesService> series, HomeState& homeState, QObject* parent = nullptr);

    int segment() const { return int(m_segment); }
    // Shows the segment and loads it; the rows of the previous one stay until it has loaded.
    void setSegment(int segment);
    HistoryListModel* entries() { return &m_entries; }

    // Removes the row's item from the history; the row goes when the home state reports the
    // change and the page reloads.
    Q_INVOKABLE void remove(int row);
    void load();

signals:
    void segmentChanged();
    // A load was shown (tests).
    void loaded();

private:
    void show(quint64 generation, const QList<HistoryEntry>& entries);

    std::shared_ptr<ChannelService> m_channels;
    std::shared_ptr<MovieService> m_movies;
    std::shared_ptr<SeriesService> m_series;
    Segment m_segment = Live;
    HistoryListModel m_entries;
    quint64 m_generation = 0;
    SubscriptionList m_subscriptions;
};

} // namespace vireo
