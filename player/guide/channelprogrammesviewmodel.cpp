/*
 * Loads one channel's programmes, splits them into days and shows the selected day through a list
 * model. Choosing a channel clears the days at once and starts a load; its answer fills the days,
 * selects the one on air and refills the list. Both the load and a change of day go through the
 * same refill step, which also works out the row to show first. A generation counter ties each
 * answer to the request that caused it.
 */
#include "player/guide/channelprogrammesviewmodel.h"

#include "core/util.h"
#include "player/guide/catchup.h"
#include "player/guide/guidelayout.h"

namespace vireo {

void ProgrammeListModel::set(Channel channel, QList<EpgProgram> programmes, std::function<qint64()> now,
                             QString noDescription) {
    // Compared before m_channel is overwritten below. The clock, text and channel are then set
    // ahead of the rows, so data() already answers for the new channel while the rows change.
    const bool otherChannel = !(channel == m_channel);
    m_now = std::move(now);
    m_noDescription = std::move(noDescription);
    m_channel = std::move(channel);
    replaceRows(m_programmes, programmes, [](const EpgProgram& p) { return std::pair(p.start, p.end); });
    // Whether a programme can be played again depends on its channel.
    if (otherChannel && !m_programmes.isEmpty()) emit dataChanged(index(0), index(int(m_programmes.size()) - 1), {Catchup});
}

int ProgrammeListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_programmes.size()); }

QVariant ProgrammeListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_programmes.size()) return {};
    const EpgProgram& p = m_programmes[index.row()];
    switch (role) {
    case Title: return p.title.value_or(QString());
    case Times: return guide::clockText(p.start) + QStringLiteral(" - ") + guide::clockText(p.end);
    // Blank descriptions are treated like missing ones and show the substitute text.
    case Description: return isNullOrBlank(p.description) ? m_noDescription : *p.description;
    case Running: {
        const qint64 now = m_now();
        return p.start < now && now < p.end;
    }
    case Catchup: return isCatchupAvailable(p, m_channel, m_now());
    }
    return {};
}

QHash<int, QByteArray> ProgrammeListModel::roleNames() const {
    return {{Title, "title"}, {Times, "times"}, {Description, "description"}, {Running, "running"}, {Catchup, "catchup"}};
}

std::pair<QStringList, QList<QList<EpgProgram>>> groupByDay(const QList<EpgProgram>& programmes, const DayFormat& format) {
    QStringList keys;
    QList<QList<EpgProgram>> lists;
    for (const EpgProgram& p : programmes) {
        const QString key = format.format(p.start);
        // Tries the last key first, as neighbours often share a day, and searches only when it
        // differs. With keys [A, B], another B gives 1 without a search, A gives 0, and C gives -1
        // and opens a new group.
        qsizetype at = keys.isEmpty() || keys.last() != key ? keys.indexOf(key) : keys.size() - 1;
        if (at < 0) {
            keys.append(key);
            lists.append(QList<EpgProgram>());
            at = keys.size() - 1;
        }
        lists[at].append(p);
    }
    return {keys, lists};
}

ChannelProgrammesViewModel::ChannelProgrammesViewModel(GuideDeps deps, QString noDescription, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)), m_noDescription(std::move(noDescription)),
      m_dayFormat(m_deps.languageCode), m_list(this) {}

void ChannelProgrammesViewModel::setChannel(const Channel& channel) {
    // Only the id is compared, so other changes to the same channel do not cause a reload.
    if (m_channel && m_channel->id == channel.id) return;
    m_channel = channel;
    // Choosing channel A and then B gives generations 1 and 2; A's late answer carries 1 and is
    // dropped.
    const quint64 generation = ++m_generation;
    m_loading = true;
    m_dayKeys.clear();
    m_dayLists.clear();
    m_selectedDay = -1;
    // With no day selected this empties the list, so the previous channel's rows do not stay
    // during the load.
    showDay();
    emit loadingChanged();
    emit daysChanged();
    emit selectedDayChanged();
    thenOn(getOrNull(m_deps.channelProgrammes(channel.id)), this,
           [this, generation](const std::optional<QList<EpgProgram>>& list) {
               if (generation != m_generation) return; // another channel is shown now
               // No result counts as an empty list: there are then no days, and the selection
               // stays at -1.
               std::tie(m_dayKeys, m_dayLists) = groupByDay(list.value_or(QList<EpgProgram>()), m_dayFormat);
               m_selectedDay = airingDay();
               // Must be cleared before showDay(), which reports no airing row while loading.
               m_loading = false;
               emit loadingChanged(); // the list is shown before it is filled, so that it can be positioned
               showDay();
               emit daysChanged();
               emit selectedDayChanged();
           });
}

void ChannelProgrammesViewModel::setSelectedDay(int day) {
    // While loading there are no day keys, so every selection is refused.
    if (day == m_selectedDay || day < 0 || day >= m_dayKeys.size()) return;
    m_selectedDay = day;
    showDay();
    emit selectedDayChanged();
}

namespace {
// The programme on air in the list, else the first that has not ended; -1 for none.
qsizetype airingIndex(const QList<EpgProgram>& list, qint64 now) {
    qsizetype next = -1;
    for (qsizetype i = 0; i < list.size(); ++i) {
        // The end is exclusive: where one programme ends at 1000 and the next starts at 1000, the
        // second is on air at 1000.
        if (list[i].start <= now && now < list[i].end) return i;
        // Only remembered, not returned, because a later entry may still be the one on air.
        if (next < 0 && list[i].end > now) next = i;
    }
    return next;
}
} // namespace

// Applies the rule of airingIndex() across all days, but falls back to day 0 when every programme
// has ended, so a channel with programmes always has a day selected.
int ChannelProgrammesViewModel::airingDay() const {
    if (m_dayKeys.isEmpty()) return -1;
    const qint64 now = m_deps.now();
    int next = -1;
    for (int day = 0; day < m_dayLists.size(); ++day) {
        for (const EpgProgram& p : m_dayLists[day]) {
            if (p.start <= now && now < p.end) return day;
            if (next < 0 && p.end > now) next = day;
        }
    }
    return next >= 0 ? next : 0;
}

void ChannelProgrammesViewModel::showDay() {
    const QList<EpgProgram> list = m_selectedDay >= 0 ? m_dayLists[m_selectedDay] : QList<EpgProgram>();
    // Set before the list is refilled, so it is current when listShown announces it.
    m_airingRow = m_loading ? -1 : int(airingIndex(list, m_deps.now()));
    m_list.set(m_channel.value_or(Channel{}), list, m_deps.now, m_noDescription);
    emit listShown();
}

void ChannelProgrammesViewModel::openDetails(int row) {
    // Rows refer to the list being shown, which holds only the selected day.
    const QList<EpgProgram>& list = m_list.programmes();
    if (!m_channel || row < 0 || row >= list.size() || !m_deps.openProgramme) return;
    m_deps.openProgramme(*m_channel, list[row]);
}

} // namespace vireo
