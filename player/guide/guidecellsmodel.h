#pragma once

#include "player/guide/guidelayout.h"

#include <QAbstractListModel>
#include <functional>

namespace vireo {

// The cells of the guide that lie in the viewport, each at its place in the grid's content
// (x from the grid start, y from the first row). Moving the viewport inserts and removes only the
// cells that enter or leave, so the views of the others stay as they are.
class GuideCellsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { CellX = Qt::UserRole + 1, CellY, CellWidth, Title, Times, Fill };

    using Clock = std::function<qint64()>;
    explicit GuideCellsModel(Clock now, QObject* parent = nullptr);

    void setGrid(const EpgGrid* grid, const GuideGridLayout* layout);
    // The stretch of content to cover, widened by a margin on each side.
    void setViewport(double x, double y, double width, double height);

    // (row, index in row) of a cell of the model.
    std::pair<qsizetype, qsizetype> cellAt(int index) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Key {
        qsizetype row;
        qsizetype cell;
        auto operator<=>(const Key&) const = default;
    };
    Clock m_now;
    const EpgGrid* m_grid = nullptr;
    const GuideGridLayout* m_layout = nullptr;
    QList<Key> m_cells;
};

} // namespace vireo
