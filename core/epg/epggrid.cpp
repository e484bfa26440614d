#include "core/epg/epggrid.h"

#include "core/textform.h"

#include <QDateTime>

namespace vireo {
namespace {

constexpr qint64 kMinuteMs = 60 * 1000;
constexpr qint64 kTwoHoursMs = 2 * 60 * kMinuteMs;

// Back to the previous quarter hour (UTC); seconds and milliseconds stay.
qint64 alignToQuarter(qint64 ms) {
    const int minute = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).time().minute();
    return ms - static_cast<qint64>(minute % 15) * kMinuteMs;
}

QString keyOf(const Channel& channel) { return channel.epgName.value_or(QString()); }

EpgProgram withTimes(EpgProgram p, qint64 start, qint64 end) {
    p.start = start;
    p.end = end;
    return p;
}

QList<EpgProgram> normalise(const QList<EpgProgram>& list, const QString& key, const PlaceholderFactory& placeholder) {
    QList<EpgProgram> out;
    out.reserve(list.size() + 4);
    const qsizetype n = list.size();
    qsizetype i = 0;
    while (i < n) {
        const EpgProgram& p = list[i];
        if (!out.isEmpty() && p.start > out.last().end) out.append(placeholder(out.last().end, p.start, key));
        if (i + 1 >= n || list[i + 1].start >= p.end) {
            out.append(withTimes(p, out.isEmpty() ? p.start : out.last().end, p.end));
            ++i;
            continue;
        }
        // The next programme starts before p ends: p runs until the first later one that starts
        // at p's end or after p's start; the ones between are dropped.
        qsizetype r = i + 1;
        while (r < n && !(list[r].start == p.end || list[r].start > p.start)) ++r;
        if (r >= n) { // only programmes at p's very start follow: keep p, drop them
            out.append(withTimes(p, out.isEmpty() ? p.start : out.last().end, p.end));
            break;
        }
        EpgProgram cut = withTimes(p, p.start, list[r].start);
        cut.title = p.title.value_or(QString()) + QStringLiteral(" + 1");
        out.append(std::move(cut));
        i = r;
    }
    return out;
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
    for (qsizetype c = 0; c < channels.size(); ++c) {
        QList<EpgProgram>& list = programmes[c];
        if (list.isEmpty()) continue;
        for (const EpgProgram& p : list) {
            grid.start = std::min(grid.start, p.start);
            grid.end = std::max(grid.end, p.end);
        }
        grid.start = alignToQuarter(grid.start);
        list = normalise(list, keyOf(channels[c]), placeholder);
    }
    grid.programmes.reserve(channels.size());
    for (qsizetype c = 0; c < channels.size(); ++c) {
        QList<EpgProgram>& list = programmes[c];
        const QString key = keyOf(channels[c]);
        if (list.isEmpty()) {
            list.append(placeholder(grid.start, grid.end, key));
        } else {
            if (list.first().start > grid.start) list.prepend(placeholder(grid.start, list.first().start, key));
            if (list.last().end < grid.end) list.append(placeholder(list.last().end, grid.end, key));
        }
        grid.programmes.append(EpgGridRow{channels[c], std::move(list)});
    }
    return grid;
}

} // namespace vireo
