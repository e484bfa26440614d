/*
 * Adapts a player controller to what the view draws. The controller's concrete class picks the
 * back-end once, at construction. Afterwards, player states and window changes both feed the zoom
 * calculation, while surface sizes go only to the texture player and the keep-awake request
 * follows only the mpv player.
 */
#include "player/view/playerviewmodel.h"

#include "player/mpv/mpvplayercontroller.h"
#include "player/texture/textureplayercontroller.h"

namespace vireo {

// In a 1920x1080 window, a 4:3 picture fitted by height is 1440 wide, giving 1920 / 1440 = 1.33. A
// 2400x1000 picture would be 2592 wide at full height, giving 2592 / 1920 = 1.35. The result is
// thus at least 1. The size check also prevents a division by zero before the video size is known.
double playerZoomFactor(PlayerFitMode fit, QSizeF window, QSizeF video) {
    if (fit == PlayerFitMode::fit || window.width() <= window.height()) return 1.0;
    if (video.width() <= 0 || video.height() <= 0) return 1.0;
    const double aspect = video.width() / video.height();
    const double w = window.width();
    const double h = window.height();
    return w < h * aspect ? h * aspect / w : w / (h * aspect);
}

namespace {
// A null player fails both casts and so counts as invalid.
PlayerViewModel::Backend backendOf(PlayerController* player) {
    if (qobject_cast<MpvPlayerController*>(player)) return PlayerViewModel::Backend::mpv;
    if (qobject_cast<TexturePlayerController*>(player)) return PlayerViewModel::Backend::texture;
    return PlayerViewModel::Backend::invalid;
}
} // namespace

PlayerViewModel::PlayerViewModel(PlayerController* player, PlayerPreferences& preferences, DisplayKeepAwake& keepAwake,
                                 QObject* parent)
    : QObject(parent), m_player(player), m_backend(backendOf(player)), m_keepAwake(keepAwake) {
    if (m_backend == Backend::mpv) m_subtitles = new PlayerSubtitleLayerModel(player, preferences, this);
    if (player) player->subscribe(this, [this](const PlayerControllerState& state) { onState(state); });
}

QString PlayerViewModel::errorText() const {
    return m_backend == Backend::invalid ? QStringLiteral("Invalid player") : QString();
}

// The QPointer turns null once the player is destroyed, so this then returns null.
MpvPlayerController* PlayerViewModel::mpvPlayer() const { return qobject_cast<MpvPlayerController*>(m_player.data()); }

void PlayerViewModel::onState(const PlayerControllerState& state) {
    m_state = state;
    if (m_backend == Backend::mpv) m_keepAwake.setActive(state.isPlaying);
    updateZoom();
}

void PlayerViewModel::setWindowSize(QSizeF logicalSize, double devicePixelRatio) {
    // Compared before the members are overwritten, or no change would ever be seen.
    const bool changed = logicalSize != m_windowSize || devicePixelRatio != m_pixelRatio;
    m_windowSize = logicalSize;
    // A ratio of zero or less would wipe out the sizes multiplied by it, so 1 stands in.
    m_pixelRatio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    if (changed) emit windowSizeChanged();
    if (m_player && logicalSize.width() > logicalSize.height())
        m_player->setFitMode(PlayerFitMode::fit);
    updateZoom();
}

void PlayerViewModel::setSurfaceSizes(QSizeF video, QSizeF subtitles) {
    auto* texture = qobject_cast<TexturePlayerController*>(m_player.data());
    if (!texture) return;
    // The native side gets physical pixels: 800 logical at ratio 1.5 becomes 1200. The ratio comes
    // from setWindowSize, so that has to be called first.
    texture->setVideoSurfaceSize(video.width() * m_pixelRatio, video.height() * m_pixelRatio);
    texture->setSubtitlesSurfaceSize(subtitles.width() * m_pixelRatio, subtitles.height() * m_pixelRatio);
}

void PlayerViewModel::updateZoom() {
    const double zoom = playerZoomFactor(m_state.fit, m_windowSize * m_pixelRatio, m_state.videoSize);
    if (zoom == m_zoom) return;
    m_zoom = zoom;
    emit zoomChanged();
}

} // namespace vireo
