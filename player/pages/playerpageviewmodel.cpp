/*
 * Carries a player page from its first painted frame to its close. Attaching waits for the
 * window's first swapped frame, then start runs the overlay and after it the subclass's onStart,
 * while close runs onClose before it disposes of the overlay. The started and closed flags let
 * each happen once, and a closed page can't start.
 */
#include "player/pages/playerpageviewmodel.h"

#include "player/controller/playercontroller.h"

#include <QQuickWindow>

namespace vireo {

double pictureAspect(QSizeF videoSize) {
    if (videoSize.width() <= 0 || videoSize.height() <= 0) return PlayerPageViewModel::kDefaultAspect;
    return videoSize.width() / videoSize.height();
}

PlayerPageViewModel::PlayerPageViewModel(Deps deps, PlayerMedia* media, QObject* parent)
    : QObject(parent), m_deps(deps), m_player(deps.shell->player()), m_media(media) {
    m_media->setParent(this);
    m_view = new PlayerViewModel(m_player, deps.shell->preferences(), *deps.keepAwake, this);
    m_overlay = new PlayerControlsOverlayViewModel(m_player, m_media, *deps.clock, this);
    connect(m_overlay, &PlayerControlsOverlayViewModel::closeRequested, this, &PlayerPageViewModel::closeRequested);
    if (m_player) {
        m_player->subscribe(this, [this](const PlayerControllerState& state) {
            const double aspect = pictureAspect(state.videoSize);
            // State reports that leave the picture's shape alone, such as progress, must not
            // signal QML.
            if (aspect == m_aspect) return;
            m_aspect = aspect;
            emit aspectRatioChanged();
        });
    }
}

PlayerPageViewModel::~PlayerPageViewModel() = default;

void PlayerPageViewModel::attach(QQuickItem* page) {
    if (!page) return;
    // With the page as parent, the view model is deleted along with it.
    setParent(page);
    auto hook = [this](QQuickWindow* window) {
        if (!window || m_started || m_firstFrame) return;
        // frameSwapped can come from the render thread; the queued connection brings start to this
        // object's thread.
        m_firstFrame = connect(window, &QQuickWindow::frameSwapped, this, [this] {
            disconnect(m_firstFrame);
            start();
        }, Qt::QueuedConnection);
    };
    connect(page, &QQuickItem::windowChanged, this, hook);
    hook(page->window());
}

void PlayerPageViewModel::start() {
    if (m_started || m_closed) return;
    m_started = true;
    m_overlay->start();
    onStart();
}

void PlayerPageViewModel::close() {
    if (m_closed) return;
    m_closed = true;
    disconnect(m_firstFrame);
    onClose();
    m_overlay->dispose();
}

} // namespace vireo
