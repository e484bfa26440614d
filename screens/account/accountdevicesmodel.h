#pragma once

#include "core/sync/syncdocuments.h"
#include "ui/rowchanges.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

namespace vireo {

// The devices the sync server knows for the account, in the server's order: a row's
// "deviceName" and "iconCode", its platform icon's code point (Material icon font). A new answer
// changes the rows in place.
class AccountDevicesModel : public RowChangesModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the account page's devices")

public:
    enum Role { NameRole = Qt::UserRole + 1, IconRole };
    struct Row {
        QString id;
        QString name;
        int icon = 0;
        bool operator==(const Row&) const = default;
    };

    using RowChangesModel::RowChangesModel;

    void setDevices(const QList<sync::Device>& devices);
    const QList<Row>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The platform icon's code point of a device.
    static int platformIcon(sync::DevicePlatform platform);

private:
    QList<Row> m_rows;
};

} // namespace vireo
