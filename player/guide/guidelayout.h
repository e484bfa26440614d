#pragma once

#include "core/epg/epggrid.h"

#include <QList>
#include <QString>

namespace vireo {

// The guide's time scale: 4 px per whole minute, a row 60 px high with 6 px between rows.
namespace guide {
constexpr double kPxPerMinute = 4.0;
constexpr double kRowHeight = 60.0;
constexpr double kRowGap = 6.0;
constexpr double kRowPitch = kRowHeight + kRowGap;
constexpr double kRulerHeight = 40.0;
constexpr double kChannelCellWidth = 100.0;
constexpr qint64 kSlotMs = 30 * 60 * 1000;

// A duration's width: whole minutes (fractions dropped) × 4.
double widthOf(qint64 durationMs);
// The elapsed fraction of [start, end) at now, clamped to 0..1 (a zero-length programme is 0
// before its end and 1 from it on).
double elapsedFraction(qint64 startMs, qint64 endMs, qint64 nowMs);
// "HH:mm" in local time.
QString clockText(qint64 ms);
} // namespace guide

// One cell of a row at its place on the scale.
struct GuideCell {
    double x = 0;
    double width = 0;
};

// The ruler's 30-minute slots from start to end; the last is shorter when the span is not a
// multiple of 30 minutes, and a span of zero gives one empty slot.
struct RulerSlot {
    qint64 start = 0;
    qint64 end = 0;
    bool operator==(const RulerSlot&) const = default;
};
QList<RulerSlot> rulerSlots(qint64 start, qint64 end);

// The x offsets of every cell of a grid: each row's cells follow one another from 0, each as wide
// as its whole minutes. Looking up the cells of a stretch of a row is a binary search.
class GuideGridLayout {
public:
    GuideGridLayout() = default;
    explicit GuideGridLayout(const EpgGrid& grid);

    qsizetype rowCount() const { return m_rows.size(); }
    const QList<GuideCell>& cells(qsizetype row) const { return m_rows[row]; }
    double contentWidth() const { return m_width; }
    double contentHeight() const;
    // The first and one past the last cell of row that reach into [x0, x1).
    std::pair<qsizetype, qsizetype> cellsIn(qsizetype row, double x0, double x1) const;
    // The rows that reach into [y0, y1).
    std::pair<qsizetype, qsizetype> rowsIn(double y0, double y1) const;

private:
    QList<QList<GuideCell>> m_rows;
    double m_width = 0;
};

} // namespace vireo
