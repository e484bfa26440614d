/*
 * Presents account devices as a flat list of names and icon codes for a view. Each update converts
 * the devices to rows first, then replaces the old rows using the device id as key.
 */
#include "screens/account/accountdevicesmodel.h"

namespace vireo {

void AccountDevicesModel::setDevices(const QList<sync::Device>& devices) {
    QList<Row> next;
    next.reserve(devices.size());
    for (const sync::Device& device : devices) next.append(Row{device.id, device.name, platformIcon(device.platform)});
    replaceRows(m_rows, next, [](const Row& row) { return row.id; });
}

// A valid parent is a row, and rows in a flat list have no children.
int AccountDevicesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant AccountDevicesModel::data(const QModelIndex& index, int role) const {
    // A stale index can lie past the end after the list shrinks.
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const Row& row = m_rows[index.row()];
    switch (role) {
    case NameRole: return row.name;
    case IconRole: return row.icon;
    default: return {};
    }
}

QHash<int, QByteArray> AccountDevicesModel::roleNames() const { return {{NameRole, "deviceName"}, {IconRole, "iconCode"}}; }

int AccountDevicesModel::platformIcon(sync::DevicePlatform platform) {
    using P = sync::DevicePlatform;
    switch (platform) {
    case P::Android:
    case P::Ios: return 0xE4A3;
    case P::AndroidTv: return 0xE687;
    // Every platform not named above shares this icon, including values added later.
    default: return 0xE185;
    }
}

} // namespace vireo
