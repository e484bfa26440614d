/*
 * Converts times into pixels and pixel stretches back into index ranges. GuideGridLayout measures
 * every row once in its constructor; cellsIn() and rowsIn() then answer with half-open ranges,
 * from which GuideCellsModel picks its cells.
 */
#include "player/guide/guidelayout.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace vireo {

namespace guide {

// The integer division comes before the cast and drops the fraction: 90 seconds count as one
// minute, 4 px. A negative duration is measured by its size.
double widthOf(qint64 durationMs) { return static_cast<double>(std::abs(durationMs) / 60000) * kPxPerMinute; }

double elapsedFraction(qint64 startMs, qint64 endMs, qint64 nowMs) {
    const qint64 length = endMs - startMs;
    if (length <= 0) return nowMs >= endMs ? 1.0 : 0.0;
    // 15 minutes into an hour gives 1 - 45/60 = 0.25; an instant before the start comes out
    // negative and is clamped to 0.
    const double f = 1.0 - static_cast<double>(endMs - nowMs) / static_cast<double>(length);
    return std::clamp(f, 0.0, 1.0);
}

QString clockText(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("HH:mm")); }

} // namespace guide

QList<RulerSlot> rulerSlots(qint64 start, qint64 end) {
    QList<RulerSlot> out;
    qint64 t = start;
    // The body runs before the test, so an empty span still yields a slot. A span of 75 minutes
    // gives slots of 30, 30 and 15.
    do {
        const qint64 slotEnd = std::min(t + guide::kSlotMs, end);
        out.append({t, slotEnd});
        t = slotEnd;
    } while (t < end);
    return out;
}

GuideGridLayout::GuideGridLayout(const EpgGrid& grid) {
    m_rows.reserve(grid.programmes.size());
    for (const EpgGridRow& row : grid.programmes) {
        QList<GuideCell> cells;
        cells.reserve(row.programmes.size());
        double x = 0;
        for (const EpgProgram& p : row.programmes) {
            // Positions are summed widths, not start times, so the cells of a row touch one
            // another.
            const double w = guide::widthOf(p.end - p.start);
            cells.append({x, w});
            x += w;
        }
        m_width = std::max(m_width, x);
        m_rows.append(std::move(cells));
    }
}

double GuideGridLayout::contentHeight() const {
    // The last row has no gap below it: three rows take 3 × 66 - 6 = 192 px.
    return m_rows.isEmpty() ? 0 : m_rows.size() * guide::kRowPitch - guide::kRowGap;
}

std::pair<qsizetype, qsizetype> GuideGridLayout::cellsIn(qsizetype row, double x0, double x1) const {
    const QList<GuideCell>& cells = m_rows[row];
    // Binary search works because x never decreases along a row. With cells 120 px wide, the
    // stretch from 120 to 300 gives {1, 3}: cell 0 ends exactly at 120 and is left out. The second
    // search starts at first, so the range cannot be reversed.
    auto first = std::partition_point(cells.begin(), cells.end(), [x0](const GuideCell& c) { return c.x + c.width <= x0; });
    auto last = std::partition_point(first, cells.end(), [x1](const GuideCell& c) { return c.x < x1; });
    return {first - cells.begin(), last - cells.begin()};
}

std::pair<qsizetype, qsizetype> GuideGridLayout::rowsIn(double y0, double y1) const {
    const qsizetype n = m_rows.size();
    // A margin above the first row makes y0 negative, hence the clamp to 0. From 100 to 200 px
    // gives rows 1 to 3, that is {1, 4} if the grid has that many.
    const qsizetype first = std::clamp<qsizetype>(static_cast<qsizetype>(std::floor(y0 / guide::kRowPitch)), 0, n);
    const qsizetype last = std::clamp<qsizetype>(static_cast<qsizetype>(std::ceil(y1 / guide::kRowPitch)), first, n);
    return {first, last};
}

} // namespace vireo
