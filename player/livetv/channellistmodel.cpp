/*
 * Answers the view straight from the held channels, working out clock texts and progress on each
 * data() call. The rows change in three ways: setItems brings a new list, takeProgrammes replaces
 * the programmes on air, and setCurrent moves the mark of the playing channel. The last two signal
 * just the rows and roles concerned, and setItems resets the model only when the rows cannot be
 * changed in place.
 */
#include "player/livetv/channellistmodel.h"

#include "core/channels/nowplayingcache.h"
#include "player/guide/guidelayout.h"

namespace vireo {

ChannelListModel::ChannelListModel(std::function<qint64()> now, QString noProgramFound, QObject* parent)
    : RowChangesModel(parent), m_now(std::move(now)), m_noProgramFound(std::move(noProgramFound)) {}

void ChannelListModel::setItems(const ChannelListItems& items) {
    // An empty model is always reset, even under the same filter, as it has no rows whose place
    // could be kept. The filter test comes first so that changeRows never edits the rows of one
    // filter towards those of another.
    const bool sameList = !m_items.isEmpty() && m_items.filter() == items.filter();
    if (sameList && changeRows(m_items.changeableChannels(), items.channels(), [](const Channel& c) { return c.id; })) {
        m_items = items; // the same channels now, shared with the controller's list
        return;
    }
    beginResetModel();
    m_items = items;
    endResetModel();
}

void ChannelListModel::takeProgrammes(const NowPlayingCache& cache) {
    // The list may share its data with the controller's. The first non-const rows[i] below
    // detaches it, so the programmes written here stay in this model.
    QList<Channel>& rows = m_items.changeableChannels();
    QList<int> changed;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        std::optional<EpgProgram> onAir = cache.currentProgram(rows[i].id.playlistId, rows[i].epgName);
        if (onAir == rows[i].currentProgram) continue;
        rows[i].currentProgram = std::move(onAir);
        changed.append(int(i));
    }
    // These four roles are the ones data() derives from currentProgram; the name, logo, catch-up
    // and current mark stay as they were.
    emitRowsChanged(changed, {ProgrammeTitle, StartText, EndText, Progress});
}

int ChannelListModel::rowOf(const std::optional<ContentId>& id) const {
    if (!id) return -1;
    const QList<Channel>& channels = m_items.channels();
    for (qsizetype i = 0; i < channels.size(); ++i)
        if (channels[i].id == *id) return int(i);
    return -1;
}

void ChannelListModel::setCurrent(const std::optional<ContentId>& current) {
    if (current == m_current) return;
    // The old row must be looked up before m_current is overwritten. Moving from row 4 to row 9
    // signals both rows; when the new channel is not in this list, its row is -1 and only row 4 is
    // signalled.
    const int before = rowOf(m_current);
    m_current = current;
    const int after = rowOf(m_current);
    for (int row : {before, after})
        if (row >= 0) emit dataChanged(index(row), index(row), {IsCurrent});
}

int ChannelListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_items.size()); }

QVariant ChannelListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_items.size()) return {};
    const Channel& c = m_items.channels()[index.row()];
    const std::optional<EpgProgram>& p = c.currentProgram;
    switch (role) {
    case Name: return c.name;
    case Logo: return c.icon.value_or(QString());
    case Catchup: return c.replayDuration.count() > 0;
    case ProgrammeTitle: return p ? p->title.value_or(QString()) : m_noProgramFound;
    case StartText: return p ? guide::clockText(p->start) : QStringLiteral("00:00");
    case EndText: return p ? guide::clockText(p->end) : QStringLiteral("00:00");
    // The clock is read at each call and no timer runs here, so a tile's progress moves on only
    // when the view asks again.
    case Progress: return p ? guide::elapsedFraction(p->start, p->end, m_now()) : 0.0;
    case IsCurrent: return m_current && c.id == *m_current;
    }
    return {};
}

QHash<int, QByteArray> ChannelListModel::roleNames() const {
    return {{Name, "name"},         {Logo, "logo"},           {Catchup, "catchup"}, {ProgrammeTitle, "programmeTitle"},
            {StartText, "startText"}, {EndText, "endText"}, {Progress, "progress"}, {IsCurrent, "isCurrent"}};
}

} // namespace vireo
