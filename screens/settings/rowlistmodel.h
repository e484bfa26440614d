#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace vireo {

// Base of the pages' list models: a row count for the views, and the row changes that
// replaceRows makes.
class RowListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
public:
    explicit RowListModel(QObject* parent = nullptr);
    int count() const { return rowCount(); }

    void beginRemove(int first, int last) { beginRemoveRows({}, first, last); }
    void endRemove() { endRemoveRows(); }
    void beginInsert(int first, int last) { beginInsertRows({}, first, last); }
    void endInsert() { endInsertRows(); }

signals:
    void countChanged();
};

// Replaces the rows of a model by a whole new list: the rows both lists start and end with stay,
// the middle is removed and inserted, so a single change never resets the view.
template <typename T>
void replaceRows(RowListModel& model, QList<T>& rows, const QList<T>& next) {
    qsizetype prefix = 0;
    while (prefix < rows.size() && prefix < next.size() && rows[prefix] == next[prefix]) ++prefix;
    qsizetype suffix = 0;
    while (suffix < rows.size() - prefix && suffix < next.size() - prefix &&
           rows[rows.size() - 1 - suffix] == next[next.size() - 1 - suffix])
        ++suffix;
    const qsizetype oldMiddle = rows.size() - prefix - suffix;
    const qsizetype newMiddle = next.size() - prefix - suffix;
    if (oldMiddle > 0) {
        model.beginRemove(int(prefix), int(prefix + oldMiddle - 1));
        rows.remove(prefix, oldMiddle);
        model.endRemove();
    }
    if (newMiddle > 0) {
        model.beginInsert(int(prefix), int(prefix + newMiddle - 1));
        for (qsizetype i = 0; i < newMiddle; ++i) rows.insert(prefix + i, next[prefix + i]);
        model.endInsert();
    }
}

// The row at a model index, or none.
template <typename T>
const T* rowAt(const QList<T>& rows, const QModelIndex& index) {
    return index.isValid() && index.row() < rows.size() ? &rows.at(index.row()) : nullptr;
}

} // namespace vireo
