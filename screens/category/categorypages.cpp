/*
 * Turns the kind, key and name a view passes into a category and wraps it in a new page view model
 * over the shared services. The page comes back unloaded: its grid stays empty until load() is
 * called on it.
 */
#include "screens/category/categorypages.h"

#include <QQmlEngine>

namespace vireo {

CategoryPages::CategoryPages(CategoryVodPageViewModel::Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services)) {}

CategoryVodPageViewModel* CategoryPages::page(ContentKind::Value type, const QString& key, const QString& name,
                                              QObject* owner) {
    Category category;
    category.type = ContentKind::categoryType(type);
    try {
        category.id = ContentId::parse(key);
    } catch (const AppError& error) {
        appLogger().error(error.toString()); // an empty id: the page shows nothing
    }
    category.name = name;
    auto* page = new CategoryVodPageViewModel(std::move(category), m_services, owner);
    // With C++ ownership the QML garbage collector leaves the page alone; it goes when owner, its
    // QObject parent, goes.
    QQmlEngine::setObjectOwnership(page, QQmlEngine::CppOwnership);
    return page;
}

} // namespace vireo
