#pragma once

#include "player/livetv/channellistitems.h"
#include "ui/rowchanges.h"

#include <functional>

namespace vireo {

class NowPlayingCache;

// The channel tiles of the live-TV list: each channel with its current programme (title, "HH:mm"
// start and end, elapsed fraction; "No program found", "00:00", "00:00" and 0 without one) and
// whether it is the channel playing (compared by id). What a tile shows is made when the view asks
// for it, from the channels as the controller holds them.
class ChannelListModel : public RowChangesModel {
    Q_OBJECT
public:
    enum Role {
        Name = Qt::UserRole + 1, Logo, Catchup, ProgrammeTitle, StartText, EndText, Progress, IsCurrent,
    };
    ChannelListModel(std::function<qint64()> now, QString noProgramFound, QObject* parent = nullptr);

    // A new list under the filter shown changes the rows in place: rows of channels gone are
    // removed, channels that moved move, new ones are inserted and changed ones change, so the
    // view keeps its place. A list under another filter, or one changed beyond a few hundred rows,
    // replaces the whole.
    void setItems(const ChannelListItems& items);
    void setCurrent(const std::optional<ContentId>& current);
    // Gives every channel the programme the cache has on air for it; the rows whose programme
    // changed change.
    void takeProgrammes(const NowPlayingCache& cache);
    const ChannelListItems& items() const { return m_items; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    int rowOf(const std::optional<ContentId>& id) const;

    std::function<qint64()> m_now;
    QString m_noProgramFound;
    ChannelListItems m_items;
    std::optional<ContentId> m_current;
};

} // namespace vireo
