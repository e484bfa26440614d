#include "screens/details/opendetails.h"

#include "player/pages/openplayerpages.h"

namespace vireo {

QUrl vodDetailsPageUrl() { return QUrl(QStringLiteral("qrc:/qt/qml/Vireo/Screens/Details/qml/VodDetailsPage.qml")); }

bool openVodDetails(RouteNavigator& navigator, const VodItem& item) {
    return navigator.open(Route::VodDetails, {{QLatin1String(kContentArgument), QVariant::fromValue(item)}});
}

} // namespace vireo
