/*
 * Connects the category route to its page. Registration only stores a factory on the dialog host;
 * when the factory runs, it reads the category from the route's arguments, gets the services from
 * the registry and returns the page's URL together with a new view model.
 */
#include "screens/category/registration.h"

#include "core/log.h"
#include "core/registry/servicelocator.h"
#include "screens/category/categoryvodpageviewmodel.h"
#include "screens/details/opendetails.h"
#include "ui/dialogs/dialoghost.h"

namespace vireo {

QUrl categoryVodPageUrl() { return QUrl(QStringLiteral("qrc:/qt/qml/Vireo/Screens/Category/qml/CategoryVodPage.qml")); }

namespace {
// The category the route was opened with; an id that does not parse leaves the page empty.
Category routeCategory(const QVariantMap& arguments) {
    const auto route = Route::CategoryVod;
    Category category;
    // The kind travels in the arguments as an int, so it is cast back to ContentKind::Value before
    // it is turned into a category type.
    category.type = ContentKind::categoryType(ContentKind::Value(routeArgument<int>(route, arguments, QLatin1String(kCategoryTypeArgument))));
    category.name = routeArgument<QString>(route, arguments, QLatin1String(kCategoryNameArgument));
    // A failed parse throws before the assignment, so the category keeps its default id beside the
    // type and name already set.
    try {
        category.id = ContentId::parse(routeArgument<QString>(route, arguments, QLatin1String(kCategoryKeyArgument)));
    } catch (const AppError& error) {
        appLogger().error(error.toString());
    }
    return category;
}
} // namespace

void registerCategoryPages(DialogHost& dialogs, RouteNavigator& navigator, ServiceLocator& registry) {
    // Navigator and registry are captured by reference: both must live as long as the factory, and
    // the navigator as long as the pages made by it.
    dialogs.addRoute(Route::CategoryVod, [&navigator, &registry](const QVariantMap& arguments) {
        CategoryVodPageViewModel::Deps deps{registry.get<MovieService>(), registry.get<SeriesService>(),
                                            [&navigator](const VodItem& item) { openVodDetails(navigator, item); }};
        return RoutePage{categoryVodPageUrl(), std::make_unique<CategoryVodPageViewModel>(routeCategory(arguments), std::move(deps))};
    });
}

} // namespace vireo
