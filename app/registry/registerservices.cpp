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
#include "screens/home/homemodels.h"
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

#include <QFuture>

namespace vireo {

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
    r.registerLazySingleton<SearchViewModel>([] { return std::make_shared<SearchViewModel>(SearchViewModel::Services::fromRegistry()); });
    registerHomeFrame(r);
    r.registerLazySingleton<HomeModels>([] { return std::make_shared<HomeModels>(HomeModels::servicesFromRegistry()); });
    r.registerLazySingleton<CategoryPages>([] { return std::make_shared<CategoryPages>(CategoryPages::servicesFromRegistry()); });
    r.registerLazySingleton<ItemMenus>([&r] {
        GuideContext guide;
        guide.guide = r.get<EpgService>();
        guide.channelProgrammes = [programmes = r.get<EpgGuideService>()](const ContentId& id) {
            return programmes->findChannelProgrammes(id);
        };
        const AppLocalizations& texts = AppLocalizations::of();
        guide.names = FilterNames{texts.recentlyAdded(), texts.recentlyWatched(), texts.myList()};
        guide.languageCode = texts.localeName().section(QLatin1Char('_'), 0, 0);
        guide.openCatchUp = [&r](const Channel& channel, const EpgProgram& program) {
            openCatchUpPlayer(*r.get<RouteNavigator>(), channel, program);
        };
        return std::make_shared<ItemMenus>(ItemMenus::Services{r.get<ChannelService>(), r.get<MovieService>(),
                                                               r.get<SeriesService>(), guide, ItemMenuTexts::current()});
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
