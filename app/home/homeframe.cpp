/*
 * Wires the home frame, its live-TV section and the guide to the registry's services.
 * registerHomeFrame() only stores a recipe, which builds HomeFrame at its first lookup;
 * installHomeFrame() runs later, once the side panel's navigator is registered, and adds the
 * panel's routes and the live-TV provider. Most actions are lambdas that look up the navigator or
 * dialog host when they run, so these may be registered after the lambdas are made. The lambdas
 * hold the registry by reference, so it must outlive them.
 */
#include "app/home/homeframe.h"

#include "app/root/appproviders.h"
#include "core/categories/categoryservice.h"
#include "core/epg/epgservice.h"
#include "core/registry/servicelocator.h"
#include "player/guide/guidecards.h"
#include "player/pages/openplayerpages.h"
#include "player/prefs/playerpreferences.h"
#include "player/pages/resolvestreamurl.h"
#include "screens/home/homestateimpl.h"
#include "sources/xmltv/epgguideservice.h"
#include "ui/dialogs/dialoghost.h"
#include "ui/installsingleton.h"
#include "ui/l10n/applocalizations.h"
#include "ui/sidepanelnavigator.h"

#include <QQmlEngine>

namespace vireo {

namespace {

// Called whenever the live-TV screen's dependencies are made, so the texts are those of the
// interface language at that moment.
LiveTvTexts liveTvTexts() {
    const AppLocalizations& l = AppLocalizations::of();
    LiveTvTexts t;
    t.filters.recentlyAdded = l.recentlyAdded();
    t.filters.recentlyWatched = l.recentlyWatched();
    t.filters.myList = l.myList();
    t.noProgramFound = l.noProgramFound();
    t.noDescription = l.noDescription();
    t.removeFromGroup = l.removeFromGroup();
    t.addToGroup = l.addToGroup();
    t.addToMyList = l.addToMyList();
    t.removeFromMyList = l.removeFromMyList();
    t.removeFromHistory = l.removeFromHistory();
    t.hide = l.hide();
    t.categories = l.categories();
    t.addGroup = l.addGroup();
    t.selectGroup = l.selectGroup();
    t.watch = l.watch();
    t.catchupNotAvailable = l.catchupNotAvailable();
    t.live = l.live();
    t.catchup = l.catchup();
    return t;
}

} // namespace

// Returns two recipes, not finished objects: nothing is taken from the registry until the provider
// calls controller or screen.
LiveTvProvider::Deps homeLiveTvDeps(std::shared_ptr<PlayerController> player, ServiceLocator& registry) {
    LiveTvProvider::Deps deps;
    deps.controller = [&registry] {
        LiveTvController::Deps controller;
        controller.channels = registry.get<ChannelService>();
        controller.channelProgrammes = [guide = registry.get<EpgGuideService>()](const ContentId& id) {
            return guide->findChannelProgrammes(id);
        };
        std::shared_ptr<HomeState> home = registry.get<HomeState>();
        controller.home = home.get();
        // controller.home is a raw pointer. The shared_ptr captured here keeps the state alive for
        // as long as this callback exists.
        controller.currentPlaylist = [home] {
            // currentPlaylist() is reached through HomeStateImpl; with another kind of HomeState
            // the answer is no playlist.
            auto* state = dynamic_cast<HomeStateImpl*>(home.get());
            return state ? state->currentPlaylist() : std::nullopt;
        };
        // Keeps the part before the first underscore: "pt_BR" gives "pt", and a name without one,
        // such as "en", is kept whole.
        controller.languageCode = AppLocalizations::of().localeName().section(QLatin1Char('_'), 0, 0);
        return controller;
    };
    deps.screen = [&registry, player = std::move(player)] {
        LiveTvScreenViewModel::Deps screen;
        // Copied, not moved, so that the recipe still has the player if it is called again.
        screen.player = player;
        screen.preferences = PlayerPreferences::instance();
        screen.channels = registry.get<ChannelService>();
        screen.categories = registry.get<CategoryService>();
        screen.resolveStream = [&registry](const Channel& channel) { return resolveStreamUrl(StreamItem(channel), registry); };
        screen.guide = *registry.get<GuideDeps>();
        screen.texts = liveTvTexts();
        // Has to follow the assignment of screen.guide, from which the handler is taken; live TV
        // and the guide then report failures the same way.
        screen.showFailure = screen.guide.showFailure;
        std::shared_ptr<HomeState> home = registry.get<HomeState>();
        screen.home = home.get();
        // Reading the pick also clears it, so a channel chosen on the home screen is taken once
        // and a second call gives nothing. With no pick waiting, the home state is not written to.
        screen.takePickedChannel = [home] {
            std::optional<ChannelListItem> picked = home->pendingLiveChannel();
            if (picked) home->setPendingLiveChannel(std::nullopt);
            return picked;
        };
        screen.nowPlaying = registry.get<WatchEpgWorker>();
        screen.openLivePlayer = [&registry](const Channel& channel) { openLivePlayer(*registry.get<RouteNavigator>(), channel); };
        screen.openGuide = [&registry](const ChannelFilter& filter) { openGuide(*registry.get<DialogHost>(), filter); };
        screen.pickGroup = [&registry] { return pickGroup(*registry.get<DialogHost>()); };
        return screen;
    };
    return deps;
}

GuideDeps appGuideDeps(ServiceLocator& registry) {
    GuideDeps guide;
    guide.guide = registry.get<EpgService>();
    guide.channelProgrammes = [programmes = registry.get<EpgGuideService>()](const ContentId& id) {
        return programmes->findChannelProgrammes(id);
    };
    const AppLocalizations& texts = AppLocalizations::of();
    guide.names = FilterNames{texts.recentlyAdded(), texts.recentlyWatched(), texts.myList()};
    guide.languageCode = texts.localeName().section(QLatin1Char('_'), 0, 0);
    guide.openCatchUp = [&registry](const Channel& channel, const EpgProgram& program) {
        openCatchUpPlayer(*registry.get<RouteNavigator>(), channel, program);
    };
    guide.openProgramme = [&registry](const Channel& channel, const EpgProgram& programme) {
        openProgrammeDetails(*registry.get<DialogHost>(), channel, programme);
    };
    guide.showFailure = [&registry](const AppError& error) {
        // Without a dialog host the future is already finished, so a caller waiting for the dialog
        // to close is not held up.
        if (!registry.isRegistered<DialogHost>()) return QtFuture::makeReadyFuture();
        return showFailureDialog(*registry.get<DialogHost>(), error);
    };
    return guide;
}

// The hooks get a raw pointer from m_home, which works because m_home is declared, and so
// initialised, before m_hooks. Keep that order in the class; m_home also keeps the state alive for
// them.
HomeFrame::HomeFrame(Deps deps, QObject* parent)
    : QObject(parent), m_home(std::move(deps.home)), m_newGroup(std::move(deps.channels)),
      m_hooks(m_home.get(), std::move(deps.stopPlayback)), m_signInOffer(std::move(deps.auth), std::move(deps.openSignIn)) {
    // The three parts are members of this object, not separate heap allocations, so the QML engine
    // must never delete them.
    for (QObject* part : {static_cast<QObject*>(&m_newGroup), static_cast<QObject*>(&m_hooks), static_cast<QObject*>(&m_signInOffer)})
        QQmlEngine::setObjectOwnership(part, QQmlEngine::CppOwnership);
}

void registerHomeFrame(ServiceLocator& registry) {
    registry.registerLazySingleton<HomeFrame>([&registry] {
        HomeFrame::Deps deps;
        deps.home = registry.get<HomeState>();
        // The application's player, once the root that holds it is there.
        deps.stopPlayback = [&registry] {
            // Two cases leave nothing to stop: the root's providers are not registered yet, or
            // they have no player.
            if (!registry.isRegistered<AppProviders>()) return;
            if (PlayerController* player = registry.get<AppProviders>()->playerController()) player->stop();
        };
        deps.channels = registry.get<ChannelService>();
        deps.auth = registry.get<AuthService>();
        deps.openSignIn = [&registry] {
            // The host is checked when the button is pressed, so HomeFrame can be made before
            // there is one.
            if (registry.isRegistered<DialogHost>()) (void)registry.get<DialogHost>()->openForResult(Route::SignIn);
        };
        return std::make_shared<HomeFrame>(std::move(deps));
    });
}

// The navigator is dereferenced at once, so it must be registered before this call. The provider
// goes to the registry as a shared_ptr and to QML as a raw pointer to the same object.
void installHomeFrame(std::shared_ptr<PlayerController> player, ServiceLocator& registry) {
    registerSidePanelPages(*registry.get<SidePanelNavigator>(), registry);
    auto provider = std::make_shared<LiveTvProvider>(homeLiveTvDeps(std::move(player), registry));
    registry.registerInstance(provider);
    LiveTvProvider::installSingleton(provider.get());
}

} // namespace vireo
