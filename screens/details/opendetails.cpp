#include "screens/details/opendetails.h"

#include "core/buildsettings.h"
#include "core/platform/urllauncher.h"
#include "player/pages/openplayerpages.h"
#include "screens/details/voddetails.h"
#include "ui/l10n/applocalizations.h"

namespace vireo {

QUrl vodDetailsPageUrl() { return QUrl(QStringLiteral("qrc:/qt/qml/Vireo/Screens/Details/qml/VodDetailsPage.qml")); }

VodDetailsViewModel* makeVodDetails(const VodItem& item, ServiceLocator& registry) {
    const BuildSettings& build = BuildSettings::fromBuild();
    VodDetailsViewModel::Services s;
    s.movies = registry.get<MovieService>();
    s.series = registry.get<SeriesService>();
    s.categories = registry.get<CategoryService>();
    s.home = registry.get<HomeState>().get(); // the registry keeps it
    s.openPlayer = [&registry](const VodItem& content, std::optional<Episode> episode) {
        openVodPlayer(*registry.get<RouteNavigator>(), content, std::move(episode));
    };
    s.openDetails = [&registry](const VodItem& other) { openVodDetails(other, registry); };
    if (!build.videoSiteHost.trimmed().isEmpty()) {
        s.openTrailer = [&registry, host = build.videoSiteHost.trimmed()](const QString& key) {
            registry.get<UrlLauncher>()->openExternal(trailerUrl(host, key));
        };
    }
    s.imageHost = QUrl(QStringLiteral("https://") + build.tmdbImageHost.trimmed()).host();
    s.texts = VodDetailsViewModel::Texts::of(AppLocalizations::of());
    return new VodDetailsViewModel(std::move(s), item);
}

void openVodDetails(const VodItem& item, ServiceLocator& registry) {
    registry.get<RouteNavigator>()->push(RoutePage{vodDetailsPageUrl(), std::unique_ptr<QObject>(makeVodDetails(item, registry))});
}

VodHeaderViewModel* makeVodHeader(const VodItem& item, ServiceLocator& registry) {
    VodHeaderViewModel::Services s;
    // Without the services (views shown on their own) the header shows the item as given.
    if (registry.isRegistered<MovieService>()) s.movies = registry.get<MovieService>();
    if (registry.isRegistered<SeriesService>()) s.series = registry.get<SeriesService>();
    s.openDetails = [&registry](const VodItem& shown) { openVodDetails(shown, registry); };
    return new VodHeaderViewModel(std::move(s), item);
}

} // namespace vireo
