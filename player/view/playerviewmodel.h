#pragma once

#include "player/controller/playercontroller.h"
#include "player/mpv/mpvplayercontroller.h"
#include "player/view/keepawake.h"
#include "player/view/playersubtitlelayermodel.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace vireo {

class PlayerPreferences;
class TexturePlayerController;

// The zoom that lets the picture cover a landscape window: 1 for the fit mode, a portrait window
// or a picture of no size yet; otherwise the larger of the two side ratios.
double playerZoomFactor(PlayerFitMode fit, QSizeF windowPixels, QSizeF videoSize);

// What the player view shows for a controller: the libmpv picture with the application's own
// subtitles, or the native player's picture and subtitle textures; any other controller makes the
// view fail with "Invalid player". Follows the window (zoom, fit requests) and keeps the display
// awake while the libmpv player plays.
class PlayerViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the page that shows the player")
    Q_PROPERTY(Backend backend READ backend CONSTANT FINAL)
    Q_PROPERTY(QString errorText READ errorText CONSTANT FINAL)
    Q_PROPERTY(vireo::MpvPlayerController* mpvPlayer READ mpvPlayer CONSTANT FINAL)
    Q_PROPERTY(vireo::PlayerSubtitleLayerModel* subtitles READ subtitles CONSTANT FINAL)
    Q_PROPERTY(double zoom READ zoom NOTIFY zoomChanged FINAL)
    Q_PROPERTY(double subtitlePadding READ subtitlePadding NOTIFY windowSizeChanged FINAL)

public:
    enum class Backend { mpv, texture, invalid };
    Q_ENUM(Backend)

    PlayerViewModel(PlayerController* player, PlayerPreferences& preferences,
                    DisplayKeepAwake& keepAwake = DisplayKeepAwake::instance(), QObject* parent = nullptr);

    Backend backend() const { return m_backend; }
    QString errorText() const;
    MpvPlayerController* mpvPlayer() const;
    PlayerSubtitleLayerModel* subtitles() const { return m_subtitles; }
    double zoom() const { return m_zoom; }
    double subtitlePadding() const { return m_windowSize.height() * PlayerSubtitleLayerModel::kPaddingShare; }
    bool keepsDisplayAwake() const { return m_keepAwake.isActive(); }

    // The window's size in logical pixels and its device pixel ratio, at every change; a
    // landscape window asks the player to fit.
    Q_INVOKABLE void setWindowSize(QSizeF logicalSize, double devicePixelRatio);
    // Texture back-end: the largest sizes of the picture and subtitle areas, in logical pixels.
    Q_INVOKABLE void setSurfaceSizes(QSizeF video, QSizeF subtitles);

signals:
    void zoomChanged();
    void windowSizeChanged();

private:
    void onState(const PlayerControllerState& state);
    void updateZoom();

    QPointer<PlayerController> m_player;
    Backend m_backend;
    PlayerSubtitleLayerModel* m_subtitles = nullptr;
    KeepAwakeRequest m_keepAwake;
    PlayerControllerState m_state = PlayerControllerState::initial();
    QSizeF m_windowSize;
    double m_pixelRatio = 1.0;
    double m_zoom = 1.0;
};

} // namespace vireo
