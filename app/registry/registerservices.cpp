#include "app/registry/registerservices.h"

#include "cloud/auth/nocloudauthservice.h"
#include "cloud/sync/nocloudsyncservice.h"
#include "app/l10n/applocalizations.h"
#include "app/useragent/useragent.h"
#include "core/epg/epgprograms.h"
#include "core/epg/epgservice.h"
#include "core/playlists/playlistservice.h"
#include "core/threading/threadcontext.h"
#include "sources/addresses/catchupurlbuilder.h"
#include "sources/addresses/streamurlbuilder.h"
#include "sources/providers/useragentsource.h"
#include "sources/tasks/taskmanagerclient.h"
#include "sources/tmdb/vodregistration.h"
#include "sources/xtream/xtreamdatasources.h"
#include "sources/xmltv/registration.h"
#include "core/store/realmholder.h"
#include "screens/home/homepreferences.h"
#include "screens/home/homestateimpl.h"

#include <QFuture>

namespace vireo {

ServicesSetup ServicesSetup::forApp() {
    return ServicesSetup{&PreferencesStore::openDefault, BuildSettings::fromBuild()};
}

void registerServiceEntries(ServiceLocator& r, const ServicesContext& c) {
    r.registerLazySingleton<HomePreferences>([p = c.preferences] { return std::make_shared<HomePreferences>(p); });
    r.registerLazySingleton<HomeState>([] { return std::make_shared<HomeStateImpl>(HomeStateServices::fromRegistry()); });
    r.registerFactory<SyncService>([] { return std::make_shared<NoCloudSyncService>(serviceLocator().get<AuthService>()); });
    r.registerLazySingleton<AuthService>([] { return std::make_shared<NoCloudAuthService>(); });
    r.registerLazySingleton<RealmHolder>([] { auto holder = std::make_shared<RealmHolder>(); holder->open(); return holder; });
    r.registerFactory<PlaylistRepository>([] { return std::make_shared<RealmPlaylistRepository>(); });
    r.registerFactory<PlaylistService>([] { return std::make_shared<PlaylistServiceImpl>(); });
    r.registerFactory<EpgRepository>([] { return std::make_shared<RealmEpgRepository>(); });
    r.registerFactory<EpgService>([] { return std::make_shared<EpgSourceServiceImpl>(); });
    r.registerFactory<GuideTexts>([] { return std::make_shared<CallbackGuideTexts>([] { return AppLocalizations::of().noProgramFound(); }); });
    r.registerFactory<UserAgentSource>([] { return std::make_shared<CallbackUserAgentSource>([] { return loadUserAgent(systemPlatformInfo()); }); });
    r.registerFactory<AccountDataSource>([] { return std::make_shared<XtreamAccountDataSource>(); }, kXtreamInstance);
    r.registerFactory<CategoryDataSource>([] { return std::make_shared<XtreamCategoryDataSource>(); }, kXtreamInstance);
    r.registerFactory<ChannelDataSource>([] { return std::make_shared<XtreamChannelDataSource>(); }, kXtreamInstance);
    r.registerFactory<MovieDataSource>([] { return std::make_shared<XtreamMovieDataSource>(); }, kXtreamInstance);
    r.registerFactory<SeriesDataSource>([] { return std::make_shared<XtreamSeriesDataSource>(); }, kXtreamInstance);
    registerVodServices(r, c.build);
    r.registerFactory<CatchupUrlBuilder>([] { return std::make_shared<ProviderCatchupUrlBuilder>(serviceLocator().get<PlaylistService>()); });
    r.registerFactory<StreamUrlBuilder>([] { return std::make_shared<OneStreamStreamUrlBuilder>(serviceLocator().get<PlaylistService>()); }, kOneStreamInstance);
    r.registerFactory<StreamUrlBuilder>([] { return std::make_shared<XtreamStreamUrlBuilder>(serviceLocator().get<PlaylistService>()); }, kXtreamInstance);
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
        registerServiceEntries(serviceLocator(), context);
        registerGuideServices(serviceLocator(), isMainWorker);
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
    auto spawned = TaskManagerClient::spawn([workerSetup] { return registerServices(false, workerSetup); });
    return mapFuture(spawned, threadContext(), [registerEntries](const std::shared_ptr<TaskManagerClient>& client) {
        serviceLocator().registerLazySingleton<TaskManager>([client] { return client; });
        registerEntries();
    });
}

} // namespace vireo
