/*
 * Turns the row insertion and removal signals into countChanged, so that bindings on count follow.
 */
#include "screens/settings/rowlistmodel.h"

namespace vireo {

RowListModel::RowListModel(QObject* parent) : QAbstractListModel(parent) {
    connect(this, &QAbstractItemModel::rowsInserted, this, &RowListModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &RowListModel::countChanged);
}

} // namespace vireo
