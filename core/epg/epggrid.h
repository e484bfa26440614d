#pragma once

#include "core/records/content.h"
#include "core/records/epg.h"

#include <QList>
#include <functional>

namespace vireo {

// One row of the guide: a channel and its programmes, ordered, without gaps or overlaps, covering
// the grid's window.
struct EpgGridRow {
    Channel channel;
    QList<EpgProgram> programmes;
    QString toString() const;
    bool operator==(const EpgGridRow&) const = default;
};

// The guide of one filter: a row per channel in the filter's order, on one common window (UTC ms).
struct EpgGrid {
    QList<EpgGridRow> programmes;
    qint64 start = 0;
    qint64 end = 0;
    QString toString() const;
};

// Makes a placeholder programme over [start, end) for a channel's guide key.
using PlaceholderFactory = std::function<EpgProgram(qint64 start, qint64 end, const QString& epgId)>;

// Lays the stored programmes of each channel (same order as channels, each ordered by start) on
// one window: now ± 2 hours widened to every programme, its start moved back to a quarter hour;
// overlaps cut (the cut programme's title gains " + 1"), gaps and the window's edges filled with
// placeholders.
EpgGrid layOutEpgGrid(const QList<Channel>& channels, QList<QList<EpgProgram>> programmes, qint64 nowMs,
                      const PlaceholderFactory& placeholder);

} // namespace vireo
