#include "app/registry/registerservices.h"

#include "app/home/homeframe.h"
#include "app/registry/desktopurllauncher.h"
#include "cloud/live/websocketutils.h"
#include "cloud/registration.h"
#include "core/epg/epgprograms.h"
#include "core/registration.h"
#include "core/threading/threadcontext.h"
#include "player/pages/openplayerpages.h"
#include "screens/details/opendetails.h"
#include "screens/details/registration.h"
#include "screens/home/homemodels.h"
#include "screens/home/homepreferences.h"
#include "screens/home/homestateimpl.h"
#include "screens/registration.h"
#include "screens/search/searchviewmodel.h"
#include "sources/nowplaying/watchepgworker.h"
#include "sources/providers/useragentsource.h"
#include "sources/registration.h"
#include "sources/tasks/taskmanagerclient.h"
#include "sources/useragent/platforminfo.h"
#include "sources/useragent/useragent.h"
#include "sources/xmltv/epgguideservice.h"
#include "ui/installsingleton.h"
#include "ui/l10n/applocalizations.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>
#include <QFuture>

namespace vireo {

namespace {
// A movie or series tile opens its page on the application's navigator (registered once the root
// is installed, so looked up when a tile is pressed).
TileDeps vodTiles(ServiceLocator& r) {
    TileDeps tiles;
    tiles.openDetails = [&r](const VodItem& item) { openVodDetails(*r.get<RouteNavigator>(), item); };
    tiles.makeHeader = [&r](const VodItem& item) { return makeVodHeader(item, *r.get<RouteNavigator>(), r); };
    return tiles;
}

HomeModels::Deps homeModelsDeps(ServiceLocator& r) {
    HomeModels::Deps s;
    s.home = r.get<HomeState>();
    s.playlists = r.get<PlaylistService>();
    s.preferences = r.get<HomePreferences>();
    if (r.isRegistered<TaskManager>()) s.tasks = r.get<TaskManager>(); // none without the task worker
    s.now = [] { return QDateTime::currentMSecsSinceEpoch(); };
    s.tiles = vodTiles(r);
    s.texts = HomeRowTexts::current();
    return s;
}

SearchViewModel::Deps searchDeps(ServiceLocator& r) {
    SearchViewModel::Deps s;
    s.movies = r.get<MovieService>();
    s.series = r.get<SeriesService>();
    s.channels = r.get<ChannelService>();
    s.home = r.get<HomeState>();
    s.texts = SearchViewModel::Texts::current();
    s.rowTexts = HomeRowTexts::current();
    s.tiles = vodTiles(r);
    return s;
}

// The registry's objects that the views read as singletons, made at their first read.
void installViewSingletons(ServiceLocator& r) {
    installSingletonFrom<HomeStateImpl>(r);
    installSingletonFrom<SearchViewModel>(r);
    installSingletonFrom<HomeFrame>(r);
    installSingletonFrom<HomeModels>(r);
}
} // namespace

ServicesDeps ServicesDeps::forApp() {
    return ServicesDeps{&PreferencesStore::openDefault, BuildSettings::fromBuild()};
}

void registerServiceEntries(ServiceLocator& r, const ServiceEntriesDeps& c, bool isMainWorker) {
    registerScreenServices(r, c.preferences, [&r](HomeStateImpl* home) {
        attachLiveUpdates(home, r.get<AuthService>(), [&r] { return r.get<SyncService>(); });
        // The channel rows take the programmes on air of every new answer of the now-playing worker.
        QObject::connect(r.get<WatchEpgWorker>().get(), &WatchEpgWorker::nowPlayingChanged, home,
                         [home] { home->loadChannelRows(); });
    });
    // Made on the interface thread at the views' first read; keeps query and results while the app runs.
    r.registerLazySingleton<SearchViewModel>([&r] { return std::make_shared<SearchViewModel>(searchDeps(r)); });
    registerHomeFrame(r);
    r.registerLazySingleton<HomeModels>([&r] { return std::make_shared<HomeModels>(homeModelsDeps(r)); });
    r.registerFactory<GuideDeps>([&r] { return std::make_shared<GuideDeps>(appGuideDeps(r)); });
    registerCloudServices(r, c.build, CloudPlatform{std::make_shared<DesktopUrlLauncher>(), SystemPlatformInfo::compiledVersion(), {}});
    r.registerFactory<UrlLauncher>([] { return std::make_shared<DesktopUrlLauncher>(); });
    registerCatalogueServices(r);
    // What the other subsystems take from the application: its texts and its user agent.
    r.registerFactory<GuideTexts>([] { return std::make_shared<CallbackGuideTexts>([] { return AppLocalizations::of().noProgramFound(); }); });
    r.registerFactory<UserAgentSource>([] { return std::make_shared<CallbackUserAgentSource>([] { return loadUserAgent(systemPlatformInfo()); }); });
    registerSourceServices(r, c.build, isMainWorker);
    // Only the interface thread's registry serves the views.
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) installViewSingletons(r);
}

QFuture<void> registerServices(bool isMainWorker, ServicesDeps deps) {
    std::shared_ptr<PreferencesStore> preferences;
    try {
        preferences = deps.preferences();
    } catch (...) {
        return QtFuture::makeExceptionalFuture(std::current_exception());
    }
    auto registerEntries = [isMainWorker, preferences, build = deps.build] {
        ServiceEntriesDeps entries{preferences, build};
        registerServiceEntries(serviceLocator(), entries, isMainWorker);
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
    ServicesDeps workerDeps{[preferences] { return preferences; }, deps.build};
    auto spawned = TaskManagerClient::spawn(
        [workerDeps] {
            return mapFuture(registerServices(false, workerDeps), threadContext(), [] { return taskDepsFrom(serviceLocator()); });
        },
        {}, taskManagerDepsFrom(serviceLocator()));
    return mapFuture(spawned, threadContext(), [registerEntries](const std::shared_ptr<TaskManagerClient>& client) {
        serviceLocator().registerLazySingleton<TaskManager>([client] { return client; });
        registerEntries();
    });
}

} // namespace vireo
