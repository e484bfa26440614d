#pragma once

#include <QAbstractListModel>
#include <QList>

namespace vireo {

// A list model whose rows are replaced by a whole new list: the rows both lists start and end
// with stay, the middle is removed and inserted, so a single change never resets the view.
template <typename T>
class RowListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    const QList<T>& rows() const { return m_rows; }

    void replace(const QList<T>& rows) {
        qsizetype prefix = 0;
        while (prefix < m_rows.size() && prefix < rows.size() && m_rows[prefix] == rows[prefix]) ++prefix;
        qsizetype suffix = 0;
        while (suffix < m_rows.size() - prefix && suffix < rows.size() - prefix &&
               m_rows[m_rows.size() - 1 - suffix] == rows[rows.size() - 1 - suffix])
            ++suffix;
        const qsizetype oldMiddle = m_rows.size() - prefix - suffix;
        const qsizetype newMiddle = rows.size() - prefix - suffix;
        if (oldMiddle > 0) {
            beginRemoveRows({}, int(prefix), int(prefix + oldMiddle - 1));
            m_rows.remove(prefix, oldMiddle);
            endRemoveRows();
        }
        if (newMiddle > 0) {
            beginInsertRows({}, int(prefix), int(prefix + newMiddle - 1));
            for (qsizetype i = 0; i < newMiddle; ++i) m_rows.insert(prefix + i, rows[prefix + i]);
            endInsertRows();
        }
    }

protected:
    const T* rowAt(const QModelIndex& index) const {
        return index.isValid() && index.row() < m_rows.size() ? &m_rows.at(index.row()) : nullptr;
    }

private:
    QList<T> m_rows;
};

} // namespace vireo
