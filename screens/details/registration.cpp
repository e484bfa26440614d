/*
 * Connects the details routes to their pages: registerDetailsPages adds one builder per route,
 * which reads its arguments by the names opendetails.cpp packs them under and returns the page
 * address with a new view model. The movie or series page is a route of the navigator; the episode
 * sheet and the list of other sources are routes of the dialog host. The lambdas keep references
 * to the navigator, the dialog host and the registry, so those must outlive the routes and the
 * view models made from them.
 */
#include "screens/details/registration.h"

#include "core/buildsettings.h"
#include "core/categories/categoryservice.h"
#include "core/home/homestate.h"
#include "core/platform/urllauncher.h"
#include "core/registry/servicelocator.h"
#include "player/pages/openplayerpages.h"
#include "screens/details/episodedetailsviewmodel.h"
#include "screens/details/opendetails.h"
#include "screens/details/othersourcesviewmodel.h"
#include "screens/details/voddetails.h"
#include "screens/details/voddetailsviewmodel.h"
#include "screens/details/vodheaderviewmodel.h"
#include "ui/dialogs/dialoghost.h"
#include "ui/l10n/applocalizations.h"

namespace vireo {

namespace {
VodDetailsViewModel::Deps detailsDeps(RouteNavigator& navigator, DialogHost& dialogs, ServiceLocator& registry) {
    const BuildSettings& build = BuildSettings::fromBuild();
    VodDetailsViewModel::Deps d;
    d.movies = registry.get<MovieService>();
    d.series = registry.get<SeriesService>();
    d.categories = registry.get<CategoryService>();
    d.home = registry.get<HomeState>().get(); // the registry keeps it
    d.openPlayer = [&navigator](const VodItem& content, std::optional<Episode> episode) {
        openVodPlayer(navigator, content, std::move(episode));
    };
    d.openDetails = [&navigator](const VodItem& other) { openVodDetails(navigator, other); };
    // With a blank host openTrailer stays empty, and VodDetailsViewModel::hasTrailer then answers
    // false whatever key the item has.
    if (!build.videoSiteHost.trimmed().isEmpty()) {
        d.openTrailer = [&registry, host = build.videoSiteHost.trimmed()](const QString& key) {
            registry.get<UrlLauncher>()->openExternal(trailerUrl(host, key));
        };
    }
    d.openEpisode = [&dialogs](const Series& series, const Episode& episode) { openEpisodeDetails(dialogs, series, episode); };
    d.chooseOtherSource = [&dialogs](const QList<VodItem>& sources) { return chooseOtherSource(dialogs, sources); };
    d.texts = VodDetailsViewModel::Texts::of(AppLocalizations::of());
    return d;
}
} // namespace

void registerDetailsPages(RouteNavigator& navigator, DialogHost& dialogs, ServiceLocator& registry) {
    // The builders capture this name by value, because the local variable is gone by the time a
    // route opens.
    const QString content = QLatin1String(kContentArgument);
    navigator.addRoute(Route::VodDetails, [&navigator, &dialogs, &registry, content](const QVariantMap& arguments) {
        const auto item = routeArgument<VodItem>(Route::VodDetails, arguments, content);
        return RoutePage{vodDetailsPageUrl(), std::make_unique<VodDetailsViewModel>(detailsDeps(navigator, dialogs, registry), item)};
    });
    dialogs.addRoute(Route::EpisodeDetails, [&navigator, content](const QVariantMap& arguments) {
        const auto route = Route::EpisodeDetails;
        const auto series = routeArgument<VodItem>(route, arguments, content);
        // A VodItem can also hold a movie. That case is reported like a missing argument, before
        // std::get<Series> below relies on the type.
        if (!std::holds_alternative<Series>(series)) throwMissingRouteArgument(route, content);
        EpisodeDetailsViewModel::Deps d;
        d.openPlayer = [&navigator](const VodItem& item, std::optional<Episode> episode) {
            openVodPlayer(navigator, item, std::move(episode));
        };
        // Putting a scheme in front lets QUrl parse the setting, so a port or path in it is split
        // off and the bare host name is left, the form episodePicture compares with. A blank
        // setting gives an empty host.
        d.imageHost = QUrl(QStringLiteral("https://") + BuildSettings::fromBuild().tmdbImageHost.trimmed()).host();
        d.texts = EpisodeDetailsViewModel::Texts::of(AppLocalizations::of());
        return RoutePage{episodeDetailsPageUrl(),
                         std::make_unique<EpisodeDetailsViewModel>(
                             std::move(d), routeArgument<Episode>(route, arguments, QLatin1String(kEpisodeArgument)), std::get<Series>(series))};
    });
    dialogs.addRoute(Route::OtherSources, [&registry](const QVariantMap& arguments) {
        const AppLocalizations& texts = AppLocalizations::of();
        return RoutePage{otherSourcesPageUrl(),
                         std::make_unique<OtherSourcesViewModel>(
                             routeArgument<QList<VodItem>>(Route::OtherSources, arguments, QLatin1String(kSourcesArgument)),
                             registry.get<CategoryService>(), texts.otherSources(), texts.noDescription())};
    });
}

// The header is made without a parent, so the caller has to take ownership of the returned
// pointer.
VodHeaderViewModel* makeVodHeader(const VodItem& item, RouteNavigator& navigator, ServiceLocator& registry) {
    VodHeaderViewModel::Deps d;
    d.movies = registry.get<MovieService>();
    d.series = registry.get<SeriesService>();
    d.openDetails = [&navigator](const VodItem& shown) { openVodDetails(navigator, shown); };
    return new VodHeaderViewModel(std::move(d), item);
}

} // namespace vireo
