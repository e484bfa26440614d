#pragma once

#include "core/categories/categoryservice.h"
#include "core/records/changes.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace vireo {

// The same title found elsewhere in the store, as the details page's "Other sources" list shows
// it: per entry the provider's name, its poster, its category (read from the store when the list
// is made) and its description. The page closes with the index of the chosen entry.
class OtherSourcesViewModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")
    Q_PROPERTY(QString title READ title CONSTANT FINAL)

public:
    enum Role { NameRole = Qt::UserRole + 1, TitleRole, CoverRole, CategoryRole, DescriptionRole };

    OtherSourcesViewModel(QList<VodItem> items, std::shared_ptr<CategoryService> categories, QString title,
                          QString noDescription, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_items.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString title() const { return m_title; }
    const QList<VodItem>& items() const { return m_items; }

private:
    QList<VodItem> m_items;
    QStringList m_categories;
    QString m_title, m_noDescription;
};

} // namespace vireo
