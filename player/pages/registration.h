#pragma once

namespace vireo {

class RouteNavigator;
class ServiceLocator;

// The routes of the player pages on the navigator: each page's view model is made, when its route
// opens, with its services from the registry (the PlayerPageShell of the application, the
// catch-up address builder, the movie and series services, the stream address builders).
void registerPlayerPages(RouteNavigator& navigator, ServiceLocator& registry);

} // namespace vireo
