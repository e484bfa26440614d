#pragma once

#include "screens/category/categoryvodpageviewmodel.h"
#include "ui/registrysingleton.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vireo {

// Makes the view models of category pages for the views (openCategoryPage), over the
// application's services.
class CategoryPages : public QObject, public RegistrySingleton<CategoryPages> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit CategoryPages(CategoryVodPageViewModel::Services services, QObject* parent = nullptr);

    // The page of a category given by its kind, key and name; a child of owner (the view that
    // shows it).
    Q_INVOKABLE vireo::CategoryVodPageViewModel* page(vireo::ContentKind::Value type, const QString& key,
                                                      const QString& name, QObject* owner);

private:
    CategoryVodPageViewModel::Services m_services;
};

} // namespace vireo
