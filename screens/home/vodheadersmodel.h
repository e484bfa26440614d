#pragma once

#include "screens/details/vodheaderviewmodel.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace vireo {

// The pages of a featured row: one header per item, in the row's order. A page's header is made
// at its first showing and kept while the same item stays at that place; a new list changes the
// pages in place (another item at a place, pages added or taken away at the end), so a page that
// stays keeps its view.
class VodHeadersModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the headers of a featured row")

public:
    enum Role { HeaderRole = Qt::UserRole + 1, KeyRole };
    using MakeHeader = std::function<VodHeaderViewModel*(const VodItem&)>;

    explicit VodHeadersModel(MakeHeader makeHeader, QObject* parent = nullptr);
    ~VodHeadersModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_pages.size()); }

    void setItems(const QList<VodItem>& items);

private:
    struct Page {
        VodItem item;
        QString key;
        // Made at the first read of the page's header; a child of this model.
        mutable QPointer<VodHeaderViewModel> header;
    };
    static void drop(Page& page);

    MakeHeader m_makeHeader;
    QList<Page> m_pages;
};

} // namespace vireo
