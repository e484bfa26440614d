#pragma once

#include "core/records/changes.h"

namespace vireo {

class DialogHost;
class RouteNavigator;
class ServiceLocator;
class VodHeaderViewModel;

// The route of the details page on the navigator (the application's) and those of its cards on
// the dialog host (an episode's sheet, the same title elsewhere): each view model is made, when
// its route opens, with its services from the registry (the movie and series services, the
// categories, the home state, the system browser and the build's hosts); the play buttons and
// related titles open their routes on the same navigator.
void registerDetailsPages(RouteNavigator& navigator, DialogHost& dialogs, ServiceLocator& registry);

// The featured carousel's header of an item, over the registry's movie and series services;
// pressing it opens the item's page on the navigator.
VodHeaderViewModel* makeVodHeader(const VodItem& item, RouteNavigator& navigator, ServiceLocator& registry);

} // namespace vireo
