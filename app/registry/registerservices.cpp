#include "app/registry/registerservices.h"

#include "app/home/homeframe.h"
#include "app/registry/desktopurllauncher.h"
#include "cloud/live/websocketutils.h"
#include "cloud/registration.h"
#include "core/epg/epgprograms.h"
#include "core/registration.h"
#include "core/threading/threadcontext.h"
#include "player/pages/openplayerpages.h"
#include "screens/category/categorypages.h"
#include "screens/details/opendetails.h"
#include "screens/details/registration.h"
#include "screens/home/homemodels.h"
#include "screens/home/homepreferences.h"
#include "screens/home/homestateimpl.h"
#include "screens/menus/itemmenus.h"
#include "screens/registration.h"
#include "screens/search/searchviewmodel.h"
#include "sources/nowplaying/watchepgworker.h"
#include "sources/providers/useragentsource.h"
#include "sources/registration.h"
#include "sources/tasks/taskmanagerclient.h"
#include "sources/useragent/platforminfo.h"
#include "sources/useragent/useragent.h"
#include "sources/xmltv/epgguideservice.h"
#include "ui/l10n/applocalizations.h"

#include <QDateTime>
#include <QFuture>

namespace vireo {

namespace {
// A movie or series tile opens its page on the application's navigator (registered once the root
// is installed, so looked up when a tile is pressed).
RowItemsModel::TileActions vodTiles(ServiceLocator& r) {
    RowItemsModel::TileActions tiles;
    tiles.openDetails = [&r](const VodItem& item) { openVodDetails(*r.get<RouteNavigator>(), item); };
    tiles.makeHeader = [&r](const VodItem& item) { return makeVodHeader(item, *r.get<RouteNavigator>(), r); };
    return tiles;
}

HomeModels::Services homeModelsServices(ServiceLocator& r) {
    HomeModels::Services s;
    s.home = r.get<HomeState>();
    s.playlists = r.get<PlaylistService>();
    s.preferences = r.get<HomePreferences>();
    if (r.isRegistered<TaskManager>()) s.tasks = r.get<TaskManager>(); // none without the task worker
    s.now = [] { return QDateTime::currentMSecsSinceEpoch(); };
    s.tiles = vodTiles(r);
    s.texts = HomeRowTexts::current();
    return s;
}

SearchViewModel::Services searchServices(ServiceLocator& r) {
    SearchViewModel::Services s;
    s.movies = r.get<MovieService>();
    s.series = r.get<SeriesService>();
    s.channels = r.get<ChannelService>();
    s.home = r.get<HomeState>();
    s.texts = SearchViewModel::Texts::current();
    s.rowTexts = HomeRowTexts::current();
    s.tiles = vodTiles(r);
    return s;
}
} // namespace

ServicesSetup ServicesSetup::forApp() {
    return ServicesSetup{&PreferencesStore::openDefault, BuildSettings::fromBuild()};
}

void registerServiceEntries(ServiceLocator& r, const ServicesContext& c, bool isMainWorker) {
    registerScreenServices(r, c.preferences, [&r](HomeStateImpl* home) {
        attachLiveUpdates(home, r.get<AuthService>(), [&r] { return r.get<SyncService>(); });
        // The channel rows take the programmes on air of every new answer of the now-playing worker.
        QObject::connect(r.get<WatchEpgWorker>().get(), &WatchEpgWorker::nowPlayingChanged, home,
                         [home] { home->loadChannelRows(); });
    });
    // Made on the interface thread at the views' first read; keeps query and results while the app runs.
    r.registerLazySingleton<SearchViewModel>([&r] { return std::make_shared<SearchViewModel>(searchServices(r)); });
    registerHomeFrame(r);
    r.registerLazySingleton<HomeModels>([&r] { return std::make_shared<HomeModels>(homeModelsServices(r)); });
    r.registerLazySingleton<CategoryPages>([&r] {
        return std::make_shared<CategoryPages>(CategoryVodPageViewModel::Services{
            r.get<MovieService>(), r.get<SeriesService>(), vodTiles(r).openDetails});
    });
    r.registerFactory<GuideDeps>([&r] { return std::make_shared<GuideDeps>(appGuideDeps(r)); });
    r.registerLazySingleton<ItemMenus>([&r] {
        return std::make_shared<ItemMenus>(
            ItemMenus::Deps{r.get<MovieService>(), r.get<SeriesService>(), r.get<GuideDeps>()->now, ItemMenuTexts::current()});
    });
    registerCloudServices(r, c.build, CloudPlatform{std::make_shared<DesktopUrlLauncher>(), SystemPlatformInfo::compiledVersion(), {}});
    r.registerFactory<UrlLauncher>([] { return std::make_shared<DesktopUrlLauncher>(); });
    registerCatalogueServices(r);
    // What the other subsystems take from the application: its texts and its user agent.
    r.registerFactory<GuideTexts>([] { return std::make_shared<CallbackGuideTexts>([] { return AppLocalizations::of().noProgramFound(); }); });
    r.registerFactory<UserAgentSource>([] { return std::make_shared<CallbackUserAgentSource>([] { return loadUserAgent(systemPlatformInfo()); }); });
    registerSourceServices(r, c.build, isMainWorker);
}

QFuture<void> registerServices(bool isMainWorker, ServicesSetup setup) {
    std::shared_ptr<PreferencesStore> preferences;
    try {
        preferences = setup.preferences();
    } catch (...) {
        return QtFuture::makeExceptionalFuture(std::current_exception());
    }
    auto registerEntries = [isMainWorker, preferences, build = setup.build] {
        ServicesContext context{preferences, build};
        registerServiceEntries(serviceLocator(), context, isMainWorker);
    };
    if (!isMainWorker) {
        try {
            registerEntries();
        } catch (...) {
            return QtFuture::makeExceptionalFuture(std::current_exception());
        }
        return QtFuture::makeReadyFuture();
    }
    // The task worker fills its own registry over the same preferences store and build settings.
    ServicesSetup workerSetup{[preferences] { return preferences; }, setup.build};
    auto spawned = TaskManagerClient::spawn(
        [workerSetup] {
            return mapFuture(registerServices(false, workerSetup), threadContext(), [] { return taskDepsFrom(serviceLocator()); });
        },
        {}, taskManagerDepsFrom(serviceLocator()));
    return mapFuture(spawned, threadContext(), [registerEntries](const std::shared_ptr<TaskManagerClient>& client) {
        serviceLocator().registerLazySingleton<TaskManager>([client] { return client; });
        registerEntries();
    });
}

} // namespace vireo
