#pragma once

#include <QUrl>

namespace vireo {

class DialogHost;
class RouteNavigator;
class ServiceLocator;

inline constexpr const char* kCategoryTypeArgument = "type";
inline constexpr const char* kCategoryKeyArgument = "key";
inline constexpr const char* kCategoryNameArgument = "name";

QUrl categoryVodPageUrl();

// The card of a category's movies or series on the dialog host (Route::CategoryVod): its view
// model is made, when the route opens, over the registry's movie and series services; a tile
// opens the item's page on the navigator, over the card.
void registerCategoryPages(DialogHost& dialogs, RouteNavigator& navigator, ServiceLocator& registry);

} // namespace vireo
