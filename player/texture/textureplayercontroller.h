#pragma once

#include "core/methodchannel/eventchannel.h"
#include "player/controller/playercontroller.h"
#include "player/texture/nativeplayerplatform.h"

#include <memory>

namespace vireo {

class PlayerPreferences;

// The player whose decoding and painting happen in a native texture player reached over the
// method channel "player"; its state comes as event maps on its own event channel.
class TexturePlayerController : public PlayerController {
    Q_OBJECT
public:
    TexturePlayerController(std::shared_ptr<NativePlayerPlatform> platform, PlayerPreferences& preferences,
                            QString controllerId, qint64 videoTextureId, qint64 subtitlesTextureId,
                            QObject* parent = nullptr);

    PlayerType type() const override { return PlayerType::exo; }
    PlayerCall setMediaSource(Micros startAt, const QUrl& address) override;
    PlayerCall playOrPause() override;
    PlayerCall pause() override;
    PlayerCall stop() override;
    PlayerCall seek(Micros position) override;
    PlayerCall fastForward() override;
    PlayerCall fastRewind() override;
    PlayerCall setVolume(double volume) override;
    PlayerCall setSubtitleTrack(const PlayerTrack& track) override;
    PlayerCall setAudioTrack(const PlayerTrack& track) override;
    PlayerCall setFitMode(PlayerFitMode mode) override;

    // Sizes of the picture and subtitle areas in physical pixels (sent by the player view).
    PlayerCall setVideoSurfaceSize(double width, double height);
    PlayerCall setSubtitlesSurfaceSize(double width, double height);

    const QString& controllerId() const { return m_id; }
    qint64 videoTextureId() const { return m_videoTextureId; }
    qint64 subtitlesTextureId() const { return m_subtitlesTextureId; }

private:
    // Calls method with "id" first, then the given entries.
    QFuture<Result<QVariant>> invoke(const QString& method, QList<std::pair<QVariant, QVariant>> arguments = {});
    PlayerCall send(const QString& method, QList<std::pair<QVariant, QVariant>> arguments = {});
    void onEvent(const QVariant& event);

    std::shared_ptr<NativePlayerPlatform> m_platform;
    PlayerPreferences& m_preferences;
    QString m_id;
    qint64 m_videoTextureId;
    qint64 m_subtitlesTextureId;
    PlayerFitMode m_fit = PlayerFitMode::fit;
    EventChannel m_events;
};

// Asks the native side for a player ("create") and makes its controller.
QFuture<Result<TexturePlayerController*>> createTexturePlayerController(PlayerPreferences& preferences,
                                                                        BinaryMessenger& messenger);

} // namespace vireo
