/*
 * Exposes only the grid cells near the viewport as a flat list. Each entry is a key of grid row
 * and cell index, and data() looks up position and texts through it in the layout and the grid.
 * setGrid() must come before setViewport(), which computes the wanted keys and turns the
 * difference from the held ones into row insertions and removals.
 */
#include "player/guide/guidecellsmodel.h"

namespace vireo {

GuideCellsModel::GuideCellsModel(Clock now, QObject* parent) : QAbstractListModel(parent), m_now(std::move(now)) {}

void GuideCellsModel::setGrid(const EpgGrid* grid, const GuideGridLayout* layout) {
    // The cells come with the next viewport.
    if (!m_cells.isEmpty()) {
        beginRemoveRows({}, 0, int(m_cells.size()) - 1);
        m_cells.clear();
        endRemoveRows();
    }
    // Replaced only once no keys are left, because data() would use an old key to index the new
    // grid.
    m_grid = grid;
    m_layout = layout;
}

void GuideCellsModel::setViewport(double x, double y, double width, double height) {
    if (!m_layout) return;
    // Half a viewport on each side: a width of 800 at x = 1000 covers 600 to 2200.
    const double marginX = width / 2, marginY = height / 2;
    QList<Key> wanted;
    const auto [r0, r1] = m_layout->rowsIn(y - marginY, y + height + marginY);
    for (qsizetype r = r0; r < r1; ++r) {
        const auto [c0, c1] = m_layout->cellsIn(r, x - marginX, x + width + marginX);
        // Appending row by row, cell by cell, yields the order of Key's comparison, on which the
        // walk below depends.
        for (qsizetype c = c0; c < c1; ++c) wanted.append({r, c});
    }
    // Both lists are sorted: walk them together, removing what left and inserting what came.
    qsizetype i = 0, j = 0;
    // i walks the held keys and j the wanted ones; neighbouring changes are grouped into one
    // signal. Holding cells 1, 2, 3 of a row and wanting 2, 3, 4 removes model row 0, passes over
    // two equal keys and inserts one at model row 2.
    while (i < m_cells.size() || j < wanted.size()) {
        if (j >= wanted.size() || (i < m_cells.size() && m_cells[i] < wanted[j])) {
            qsizetype end = i + 1;
            while (end < m_cells.size() && (j >= wanted.size() || m_cells[end] < wanted[j])) ++end;
            beginRemoveRows({}, int(i), int(end - 1));
            // i stays put, since the next held key moves into its place.
            m_cells.remove(i, end - i);
            endRemoveRows();
        } else if (i >= m_cells.size() || wanted[j] < m_cells[i]) {
            qsizetype end = j + 1;
            while (end < wanted.size() && (i >= m_cells.size() || wanted[end] < m_cells[i])) ++end;
            beginInsertRows({}, int(i), int(i + end - j - 1));
            for (qsizetype k = j; k < end; ++k) m_cells.insert(i + (k - j), wanted[k]);
            endInsertRows();
            // Steps over the inserted keys, which already match their wanted ones.
            i += end - j;
            j = end;
        } else {
            ++i;
            ++j;
        }
    }
}

std::pair<qsizetype, qsizetype> GuideCellsModel::cellAt(int index) const {
    if (index < 0 || index >= m_cells.size()) return {-1, -1};
    return {m_cells[index].row, m_cells[index].cell};
}

int GuideCellsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_cells.size()); }

QVariant GuideCellsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_cells.size()) return {};
    const Key key = m_cells[index.row()];
    // One key serves both lookups because the layout holds one cell per programme, in the grid's
    // order.
    const GuideCell& cell = m_layout->cells(key.row)[key.cell];
    const EpgProgram& p = m_grid->programmes[key.row].programmes[key.cell];
    switch (role) {
    case CellX: return cell.x;
    // Uses the grid row, not the model row: grid row 3 lies at 198 px.
    case CellY: return double(key.row) * guide::kRowPitch;
    case CellWidth: return cell.width;
    case Title: return p.title.value_or(QString());
    case Times: return guide::clockText(p.start) + QStringLiteral(" - ") + guide::clockText(p.end);
    // The clock is read on each request, so the fraction belongs to the moment the view asks.
    case Fill: return guide::elapsedFraction(p.start, p.end, m_now());
    }
    return {};
}

QHash<int, QByteArray> GuideCellsModel::roleNames() const {
    return {{CellX, "cellX"}, {CellY, "cellY"}, {CellWidth, "cellWidth"}, {Title, "title"},
            {Times, "times"}, {Fill, "fill"}};
}

} // namespace vireo
