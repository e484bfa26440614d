#pragma once

#include "core/registry/servicelocator.h"
#include "player/livetv/livetvscreenviewmodel.h"
#include "ui/registrysingleton.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace vireo {

// What the live-TV section needs beyond the registry's services (ChannelService, EpgService,
// EpgGuideService, HomeState, NowPlayingCache): the player, the texts, the current playlist, the
// pages it opens and the error dialog.
struct LiveTvSetup {
    std::shared_ptr<PlayerController> player;
    // The player's preferences; the process's own (PlayerPreferences::instance) when not given.
    PlayerPreferences* preferences = nullptr;
    LiveTvTexts texts;
    QString languageCode = QStringLiteral("en");
    std::function<std::optional<PlaylistInfo>()> currentPlaylist;
    std::function<std::optional<ChannelListItem>()> takePickedChannel;
    std::function<FutureResult<QUrl>(const Channel&)> resolveStream;
    std::function<void(const Channel&)> openLivePlayer;
    std::function<void(const Channel&, const EpgProgram&)> openCatchUp;
    // The error dialog; completes once it has closed.
    std::function<QFuture<void>(const AppError&)> showFailure;
};

// The one live-TV controller of the process and the screen over it, made at the first read of
// screen and kept; for QML the singleton LiveTv (LiveTvSection { viewModel: LiveTv.screen }).
class LiveTvProvider : public QObject, public RegistrySingleton<LiveTvProvider> {
    Q_OBJECT
    QML_NAMED_ELEMENT(LiveTv)
    QML_SINGLETON
    Q_PROPERTY(vireo::LiveTvScreenViewModel* screen READ screen CONSTANT FINAL)

public:
    LiveTvProvider(LiveTvSetup setup, ServiceLocator& registry, QObject* parent = nullptr);
    ~LiveTvProvider() override;

    LiveTvController* controller();
    LiveTvScreenViewModel* screen();

private:
    LiveTvSetup m_setup;
    ServiceLocator& m_registry;
    std::unique_ptr<LiveTvController> m_controller;
    std::unique_ptr<LiveTvScreenViewModel> m_screen;
};

} // namespace vireo
