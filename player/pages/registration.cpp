/*
 * Binds the three player routes to factories that take the route's arguments. A factory reads its
 * records out of the map, takes services from the registry and returns the page's QML address
 * together with its new view model. Nothing is looked up at registration, so services may be
 * registered later, as long as they are there before a page opens.
 */
#include "player/pages/registration.h"

#include "core/registry/servicelocator.h"
#include "player/pages/liveplayerpageviewmodel.h"
#include "player/pages/openplayerpages.h"
#include "player/pages/resolvestreamurl.h"
#include "player/pages/vodplayerpageviewmodel.h"

namespace vireo {

namespace {
// keepAwake stays at its default, while the clock is the shell's, so the pages follow whatever
// clock the shell supplies.
PlayerPageViewModel::Deps pageDeps(ServiceLocator& registry) {
    PlayerPageViewModel::Deps deps;
    deps.shell = registry.get<PlayerPageShell>().get();
    deps.clock = &deps.shell->clock();
    return deps;
}
} // namespace

void registerPlayerPages(RouteNavigator& navigator, ServiceLocator& registry) {
    const QString channel = QLatin1String(kChannelArgument);
    // The registry is captured by reference and must outlive the routes; the key is copied because
    // it is a local.
    navigator.addRoute(Route::LivePlayer, [&registry, channel](const QVariantMap& arguments) {
        return RoutePage{livePlayerPageUrl(),
                         std::make_unique<LivePlayerPageViewModel>(
                             pageDeps(registry), routeArgument<Channel>(Route::LivePlayer, arguments, channel))};
    });
    navigator.addRoute(Route::CatchUpPlayer, [&registry, channel](const QVariantMap& arguments) {
        const auto route = Route::CatchUpPlayer;
        return RoutePage{catchUpPlayerPageUrl(),
                         std::make_unique<CatchUpPlayerPageViewModel>(
                             pageDeps(registry), registry.get<CatchupUrlBuilder>(),
                             routeArgument<Channel>(route, arguments, channel),
                             routeArgument<EpgProgram>(route, arguments, QLatin1String(kProgrammeArgument)))};
    });
    navigator.addRoute(Route::VodPlayer, [&registry](const QVariantMap& arguments) {
        const auto route = Route::VodPlayer;
        const auto content = routeArgument<VodItem>(route, arguments, QLatin1String(kContentArgument));
        std::optional<Episode> episode;
        // A movie is opened without this key, and then episode stays empty.
        if (arguments.contains(QLatin1String(kEpisodeArgument)))
            episode = routeArgument<Episode>(route, arguments, QLatin1String(kEpisodeArgument));
        VodPlayerPageViewModel::VodDeps vod;
        // Just the service for this kind of content is fetched; the other pointer stays null, and
        // savePlayback chooses by the same kind.
        if (std::holds_alternative<Movie>(content)) vod.movies = registry.get<MovieService>();
        else vod.series = registry.get<SeriesService>();
        vod.resolveStreamUrl = [&registry](const StreamItem& item) { return resolveStreamUrl(item, registry); };
        return RoutePage{vodPlayerPageUrl(), std::make_unique<VodPlayerPageViewModel>(pageDeps(registry), std::move(vod),
                                                                                     content, std::move(episode))};
    });
}

} // namespace vireo
