#include "core/epg/epggrid.h"

#include "core/textform.h"


namespace vireo {
namespace {

constexpr qint64 kMinuteMs = 60 * 1000;
constexpr qint64 kTwoHoursMs = 2 * 60 * kMinuteMs;

// Back to the previous quarter hour (UTC); seconds and milliseconds stay.
qint64 alignToQuarter(qint64 ms) {
    const qint64 minutes = ms >= 0 ? ms / kMinuteMs : (ms - kMinuteMs + 1) / kMinuteMs; // floor, also before 1970
    const qint64 minute = ((minutes % 60) + 60) % 60;
    return ms - (minute % 15) * kMinuteMs;
}

QString keyOf(const Channel& channel) { return channel.epgName.value_or(QString()); }

// Appends the programmes of one channel to row without overlaps: where the next programme starts
// before p ends, p runs until the first later one that starts at p's end or after p's start (its
// title gains " + 1") and the ones between are dropped; a gap gets a placeholder. Programmes are
// moved when the list is not shared, else copied: a grid holds some hundred thousand of them.
void appendNormalised(QList<EpgProgram>& row, QList<EpgProgram>& list, const QString& key,
                      const PlaceholderFactory& placeholder) {
    const qsizetype first = row.size(), n = list.size();
    const bool own = list.isDetached();
    auto take = [&](qsizetype i, qint64 start, qint64 end) {
        EpgProgram p = own ? std::move(list[i]) : std::as_const(list)[i];
        p.start = start;
        p.end = end;
        return p;
    };
    const QList<EpgProgram>& in = list;
    qsizetype i = 0;
    while (i < n) {
        const qint64 start = in[i].start, end = in[i].end;
        const bool started = row.size() > first;
        if (started && start > row.last().end) row.append(placeholder(row.last().end, start, key));
        if (i + 1 >= n || in[i + 1].start >= end) {
            row.append(take(i, row.size() > first ? row.last().end : start, end));
            ++i;
            continue;
        }
        qsizetype r = i + 1;
        while (r < n && !(in[r].start == end || in[r].start > start)) ++r;
        if (r >= n) { // only programmes at p's very start follow: keep p, drop them
            row.append(take(i, row.size() > first ? row.last().end : start, end));
            break;
        }
        EpgProgram cut = take(i, start, in[r].start);
        cut.title = cut.title.value_or(QString()) + QStringLiteral(" + 1");
        row.append(std::move(cut));
        i = r;
    }
}

} // namespace

QString EpgGridRow::toString() const {
    return TextForm(u"EpgGridRow").field(u"channel", channel).field(u"programmes", programmes).done();
}

QString EpgGrid::toString() const {
    return TextForm(u"EpgGrid").field(u"programmes", programmes).field(u"start", start).field(u"end", end).done();
}

EpgGrid layOutEpgGrid(const QList<Channel>& channels, QList<QList<EpgProgram>> programmes, qint64 nowMs,
                      const PlaceholderFactory& placeholder) {
    EpgGrid grid;
    grid.start = nowMs - kTwoHoursMs;
    grid.end = nowMs + kTwoHoursMs;
    programmes.resize(channels.size());
    // The window, widened and aligned channel by channel (the order of the alignments counts).
    for (const QList<EpgProgram>& list : std::as_const(programmes)) {
        if (list.isEmpty()) continue;
        for (const EpgProgram& p : list) {
            grid.start = std::min(grid.start, p.start);
            grid.end = std::max(grid.end, p.end);
        }
        grid.start = alignToQuarter(grid.start);
    }
    // Each row in one list: the leading placeholder, the programmes without overlaps or gaps (which
    // span the stored ones, so they do not move the window), the trailing placeholder.
    grid.programmes.reserve(channels.size());
    for (qsizetype c = 0; c < channels.size(); ++c) {
        QList<EpgProgram>& list = programmes[c];
        const QString key = keyOf(channels[c]);
        QList<EpgProgram> row;
        if (list.isEmpty()) {
            row.append(placeholder(grid.start, grid.end, key));
        } else {
            row.reserve(list.size() + 4);
            const qint64 firstStart = std::as_const(list).first().start;
            if (firstStart > grid.start) row.append(placeholder(grid.start, firstStart, key));
            appendNormalised(row, list, key, placeholder);
            list = {};
            if (row.last().end < grid.end) row.append(placeholder(row.last().end, grid.end, key));
        }
        grid.programmes.append(EpgGridRow{channels[c], std::move(row)});
    }
    return grid;
}

} // namespace vireo
