/*
 * Serves menu entries to views, leaving the row changes to the base model.
 */
#include "ui/menuentrymodel.h"

namespace vireo {

void MenuEntryModel::setEntries(const QList<MenuEntry>& entries) {
    // Keyed by action: an entry whose text alone differs keeps its row and emits dataChanged.
    replaceRows(m_entries, entries, [](const MenuEntry& e) { return e.action; });
}

QVariant MenuEntryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_entries.size()) return {};
    const MenuEntry& entry = m_entries[index.row()];
    if (role == Action) return entry.action;
    if (role == Label || role == Qt::DisplayRole) return entry.text;
    return {};
}

} // namespace vireo
