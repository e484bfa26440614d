#include "player/livetv/livetvprovider.h"

#include "core/epg/epgservice.h"
#include "player/prefs/playerpreferences.h"
#include "sources/xmltv/epgguideservice.h"

namespace vireo {

LiveTvProvider::LiveTvProvider(LiveTvSetup setup, ServiceLocator& registry, QObject* parent)
    : QObject(parent), m_setup(std::move(setup)), m_registry(registry) {}

LiveTvProvider::~LiveTvProvider() = default;

LiveTvController* LiveTvProvider::controller() {
    if (!m_controller) {
        LiveTvController::Deps deps;
        deps.channels = m_registry.get<ChannelService>();
        deps.channelProgrammes = [guide = m_registry.get<EpgGuideService>()](const ContentId& id) {
            return guide->findChannelProgrammes(id);
        };
        deps.home = m_registry.get<HomeState>().get();
        deps.currentPlaylist = m_setup.currentPlaylist;
        deps.languageCode = m_setup.languageCode;
        m_controller = std::make_unique<LiveTvController>(std::move(deps));
    }
    return m_controller.get();
}

LiveTvScreenViewModel* LiveTvProvider::screen() {
    if (!m_screen) {
        LiveTvScreenViewModel::Deps deps;
        deps.controller = controller();
        deps.player = m_setup.player;
        deps.preferences = m_setup.preferences ? m_setup.preferences : PlayerPreferences::instance();
        deps.channels = m_registry.get<ChannelService>();
        if (m_registry.isRegistered<CategoryService>()) deps.categories = m_registry.get<CategoryService>();
        deps.resolveStream = m_setup.resolveStream;
        deps.guide.guide = m_registry.get<EpgService>();
        deps.guide.channelProgrammes = [guide = m_registry.get<EpgGuideService>()](const ContentId& id) {
            return guide->findChannelProgrammes(id);
        };
        deps.guide.names = m_setup.texts.filters;
        deps.guide.languageCode = m_setup.languageCode;
        deps.guide.openCatchUp = m_setup.openCatchUp;
        deps.guide.showFailure = m_setup.showFailure;
        deps.showFailure = m_setup.showFailure;
        deps.texts = m_setup.texts;
        deps.takePickedChannel = m_setup.takePickedChannel;
        deps.home = m_registry.get<HomeState>().get();
        if (m_registry.isRegistered<WatchEpgWorker>()) deps.nowPlaying = m_registry.get<WatchEpgWorker>();
        deps.openLivePlayer = m_setup.openLivePlayer;
        m_screen = std::make_unique<LiveTvScreenViewModel>(std::move(deps));
        QJSEngine::setObjectOwnership(m_screen.get(), QJSEngine::CppOwnership);
    }
    return m_screen.get();
}

} // namespace vireo
