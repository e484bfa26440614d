#include "screens/details/registration.h"

#include "core/buildsettings.h"
#include "core/categories/categoryservice.h"
#include "core/home/homestate.h"
#include "core/platform/urllauncher.h"
#include "core/registry/servicelocator.h"
#include "player/pages/openplayerpages.h"
#include "screens/details/opendetails.h"
#include "screens/details/voddetails.h"
#include "screens/details/voddetailsviewmodel.h"
#include "screens/details/vodheaderviewmodel.h"
#include "ui/l10n/applocalizations.h"

namespace vireo {

namespace {
VodDetailsViewModel::Services detailsServices(RouteNavigator& navigator, ServiceLocator& registry) {
    const BuildSettings& build = BuildSettings::fromBuild();
    VodDetailsViewModel::Services s;
    s.movies = registry.get<MovieService>();
    s.series = registry.get<SeriesService>();
    s.categories = registry.get<CategoryService>();
    s.home = registry.get<HomeState>().get(); // the registry keeps it
    s.openPlayer = [&navigator](const VodItem& content, std::optional<Episode> episode) {
        openVodPlayer(navigator, content, std::move(episode));
    };
    s.openDetails = [&navigator](const VodItem& other) { openVodDetails(navigator, other); };
    if (!build.videoSiteHost.trimmed().isEmpty()) {
        s.openTrailer = [&registry, host = build.videoSiteHost.trimmed()](const QString& key) {
            registry.get<UrlLauncher>()->openExternal(trailerUrl(host, key));
        };
    }
    s.imageHost = QUrl(QStringLiteral("https://") + build.tmdbImageHost.trimmed()).host();
    s.texts = VodDetailsViewModel::Texts::of(AppLocalizations::of());
    return s;
}
} // namespace

void registerDetailsPages(RouteNavigator& navigator, ServiceLocator& registry) {
    navigator.addRoute(Route::VodDetails, [&navigator, &registry](const QVariantMap& arguments) {
        const auto item = routeArgument<VodItem>(Route::VodDetails, arguments, QLatin1String(kContentArgument));
        return RoutePage{vodDetailsPageUrl(), std::make_unique<VodDetailsViewModel>(detailsServices(navigator, registry), item)};
    });
}

VodHeaderViewModel* makeVodHeader(const VodItem& item, RouteNavigator& navigator, ServiceLocator& registry) {
    VodHeaderViewModel::Services s;
    s.movies = registry.get<MovieService>();
    s.series = registry.get<SeriesService>();
    s.openDetails = [&navigator](const VodItem& shown) { openVodDetails(navigator, shown); };
    return new VodHeaderViewModel(std::move(s), item);
}

} // namespace vireo
