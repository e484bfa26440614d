#pragma once

#include "core/records/changes.h"
#include "ui/routenavigator.h"

#include <QUrl>

namespace vireo {

QUrl vodDetailsPageUrl();

// Opens the page of a movie or series by its route (Route::VodDetails) on the navigator, the
// application's; false, with an error line, when it did not open. Every tile that shows an item
// opens its page this way.
bool openVodDetails(RouteNavigator& navigator, const VodItem& item);

} // namespace vireo
