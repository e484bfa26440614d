#include "player/livetv/channellistmodel.h"

#include "core/channels/nowplayingcache.h"
#include "player/guide/guidelayout.h"

#include <QSet>

namespace vireo {

namespace {

// Beyond this many removals, moves and insertions a new list replaces the whole.
constexpr qsizetype kMostSteps = 256;

struct Step {
    enum Kind { remove, move, insert } kind;
    int from; // remove: the first row; move: the row that moves
    int to;   // remove: the last row; move and insert: the row it goes to
};

// The steps that turn the channel ids `now` into `next`, in order; none when they are too many.
std::optional<QList<Step>> stepsBetween(QList<ContentId> now, const QList<ContentId>& next) {
    const QSet<ContentId> wanted(next.begin(), next.end());
    QList<Step> steps;
    for (qsizetype i = now.size() - 1; i >= 0;) {
        if (wanted.contains(now[i])) {
            --i;
            continue;
        }
        const qsizetype last = i;
        while (i >= 0 && !wanted.contains(now[i])) --i;
        steps.append({Step::remove, int(i + 1), int(last)});
        now.remove(i + 1, last - i);
        if (steps.size() > kMostSteps) return std::nullopt;
    }
    for (qsizetype i = 0; i < next.size(); ++i) {
        if (i < now.size() && now[i] == next[i]) continue;
        const qsizetype at = now.indexOf(next[i], i + 1);
        if (at >= 0) {
            steps.append({Step::move, int(at), int(i)});
            now.move(at, i);
        } else {
            steps.append({Step::insert, int(i), int(i)});
            now.insert(i, next[i]);
        }
        if (steps.size() > kMostSteps) return std::nullopt;
    }
    if (now.size() > next.size()) steps.append({Step::remove, int(next.size()), int(now.size() - 1)}); // repeated ids
    return steps;
}

QList<ContentId> idsOf(const QList<Channel>& channels) {
    QList<ContentId> ids;
    ids.reserve(channels.size());
    for (const Channel& c : channels) ids.append(c.id);
    return ids;
}

} // namespace

ChannelListModel::ChannelListModel(std::function<qint64()> now, QString noProgramFound, QObject* parent)
    : QAbstractListModel(parent), m_now(std::move(now)), m_noProgramFound(std::move(noProgramFound)) {}

void ChannelListModel::setItems(const ChannelListItems& items) {
    const bool sameList = !m_items.isEmpty() && m_items.filter() == items.filter();
    if (sameList && changeInPlace(items.channels())) {
        m_items = items; // the same channels now, shared with the controller's list
        return;
    }
    beginResetModel();
    m_items = items;
    endResetModel();
}

bool ChannelListModel::changeInPlace(const QList<Channel>& next) {
    const std::optional<QList<Step>> steps = stepsBetween(idsOf(m_items.channels()), idsOf(next));
    if (!steps) return false;
    QList<Channel>& rows = m_items.changeableChannels();
    for (const Step& step : *steps) {
        switch (step.kind) {
        case Step::remove:
            beginRemoveRows({}, step.from, step.to);
            rows.remove(step.from, step.to - step.from + 1);
            endRemoveRows();
            break;
        case Step::move:
            beginMoveRows({}, step.from, step.from, {}, step.to);
            rows.move(step.from, step.to);
            endMoveRows();
            break;
        case Step::insert:
            beginInsertRows({}, step.to, step.to);
            rows.insert(step.to, next[step.to]);
            endInsertRows();
            break;
        }
    }
    QList<int> changed;
    for (qsizetype i = 0; i < next.size(); ++i)
        if (!(rows[i] == next[i])) {
            rows[i] = next[i];
            changed.append(int(i));
        }
    emitChanged(changed);
    return true;
}

void ChannelListModel::takeProgrammes(const NowPlayingCache& cache) {
    QList<Channel>& rows = m_items.changeableChannels();
    QList<int> changed;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        std::optional<EpgProgram> onAir = cache.currentProgram(rows[i].id.playlistId, rows[i].epgName);
        if (onAir == rows[i].currentProgram) continue;
        rows[i].currentProgram = std::move(onAir);
        changed.append(int(i));
    }
    emitChanged(changed, {ProgrammeTitle, StartText, EndText, Progress});
}

void ChannelListModel::emitChanged(const QList<int>& rows, const QList<int>& roles) {
    // One signal per run of neighbouring rows.
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype last = i;
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1) ++last;
        emit dataChanged(index(rows[i]), index(rows[last]), roles);
        i = last + 1;
    }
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
