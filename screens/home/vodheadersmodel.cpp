/*
 * Lists titles as rows whose header objects are built on demand. setItems() compares the new list
 * with the old one position by position, and data() makes a row's header when it is first asked
 * for and keeps it until the row is replaced or removed.
 */
#include "screens/home/vodheadersmodel.h"

#include "screens/details/voddetails.h"

#include <QQmlEngine>

namespace vireo {

VodHeadersModel::VodHeadersModel(MakeHeader makeHeader, QObject* parent)
    : QAbstractListModel(parent), m_makeHeader(std::move(makeHeader)) {}

VodHeadersModel::~VodHeadersModel() = default;

int VodHeadersModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_pages.size()); }

QHash<int, QByteArray> VodHeadersModel::roleNames() const { return {{HeaderRole, "header"}, {KeyRole, "key"}}; }

QVariant VodHeadersModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_pages.size()) return {};
    const Page& page = m_pages[index.row()];
    if (role == KeyRole) return page.key;
    if (role != HeaderRole) return {};
    if (!page.header && m_makeHeader) {
        // A null result is not remembered, so the next read of the row calls the factory again.
        page.header = m_makeHeader(page.item);
        if (page.header) {
            page.header->setParent(const_cast<VodHeadersModel*>(this));
            // Keeps the QML garbage collector from deleting an object that the row still holds.
            QQmlEngine::setObjectOwnership(page.header, QQmlEngine::CppOwnership);
        }
    }
    return QVariant::fromValue(page.header.data());
}

// A view may still read the header in this turn of the event loop.
void VodHeadersModel::drop(Page& page) {
    if (page.header) page.header->deleteLater();
    page.header.clear();
}

void VodHeadersModel::setItems(const QList<VodItem>& items) {
    const qsizetype before = m_pages.size();
    const qsizetype kept = std::min(before, items.size());
    QList<int> changed;
    for (qsizetype i = 0; i < kept; ++i) {
        const QString key = vodOf(items[i]).identifier.key();
        // The same key at the same position keeps its item and header. Going from A, B, C to A, D
        // leaves row 0 alone, replaces row 1 and removes row 2.
        if (key == m_pages[i].key) continue;
        drop(m_pages[i]);
        m_pages[i] = Page{items[i], key, {}};
        changed << int(i);
    }
    // Announced after the loop, so a view that reads back at once finds every kept row up to date.
    for (int row : changed) emit dataChanged(index(row), index(row));
    if (items.size() > before) {
        beginInsertRows({}, int(before), int(items.size() - 1));
        for (qsizetype i = before; i < items.size(); ++i) m_pages.append(Page{items[i], vodOf(items[i]).identifier.key(), {}});
        endInsertRows();
    } else if (items.size() < before) {
        beginRemoveRows({}, int(items.size()), int(before - 1));
        // Shrinking the list alone would leave these headers alive as children of the model.
        for (qsizetype i = items.size(); i < before; ++i) drop(m_pages[i]);
        m_pages.resize(items.size());
        endRemoveRows();
    }
}

} // namespace vireo
