#pragma once

#include "core/records/changes.h"
#include "core/records/paged.h"

#include <QAbstractListModel>
#include <QCache>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace vireo {

// The tiles of a category's movies or series over the paged answer of the store: an item is
// mapped only when a tile asks for it, and the items of the tiles on screen are kept mapped.
class CategoryVodModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the grid of a category page")
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

public:
    enum Role { TitleRole = Qt::UserRole + 1, ImageRole, KeyRole };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_length); }

    template <typename T>
    void setItems(PagedResultPtr<T> items) {
        const qsizetype length = items ? items->length() : 0;
        setSource(length, [items](qsizetype i) { return VodItem(items->at(i)); });
    }
    void clear() { setSource(0, {}); }
    // The item of a tile; none outside the grid.
    std::optional<VodItem> itemAt(int index) const;

signals:
    void countChanged();

private:
    void setSource(qsizetype length, std::function<VodItem(qsizetype)> at);

    qsizetype m_length = 0;
    std::function<VodItem(qsizetype)> m_at;
    mutable QCache<int, VodItem> m_mapped{240};
};

} // namespace vireo
