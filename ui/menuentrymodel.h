#pragma once

#include "ui/rowchanges.h"

#include <QString>

namespace vireo {

// An entry of a menu: the action it runs (a name its view model knows) and its text.
struct MenuEntry {
    QString action;
    QString text;
    bool operator==(const MenuEntry&) const = default;
};

// The entries of a menu for the views, roles "actionName" and "label" (the text); a new list changes
// the rows in place.
class MenuEntryModel : public RowChangesModel {
    Q_OBJECT
public:
    enum Role { Action = Qt::UserRole + 1, Label };
    using RowChangesModel::RowChangesModel;

    void setEntries(const QList<MenuEntry>& entries);
    const QList<MenuEntry>& entries() const { return m_entries; }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_entries.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override { return {{Action, "actionName"}, {Label, "label"}}; }

private:
    QList<MenuEntry> m_entries;
};

} // namespace vireo
