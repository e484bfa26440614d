/*
 * Connects the overlay's view with the player, the page's media and the window. Player states
 * arrive in onState(), which stores a copy that the getters read and refreshes both track models;
 * input goes the other way, through the invokable methods to the controller. During a drag the
 * slider follows the media object instead of the player. Commands to the player are dropped when
 * the controller is gone, and window steps are skipped when no window is set.
 */
#include "player/overlay/playercontrolsoverlayviewmodel.h"

#include "core/apperror.h"
#include "player/overlay/playbacktime.h"
#include "ui/l10n/apptexts.h"

namespace vireo {

namespace {
// The lookup throws AppError when no texts are loaded; the fixed word keeps the track menus usable
// then.
QString disabledText() {
    try {
        return AppLocalizations::of().disabled();
    } catch (const AppError&) {
        return QStringLiteral("Disabled");
    }
}
} // namespace

PlayerControlsOverlayViewModel::PlayerControlsOverlayViewModel(PlayerController* player, PlayerMedia* media, Clock& clock,
                                                               QObject* parent)
    : QObject(parent), m_player(player), m_media(media), m_clock(clock) {
    // sliderValue() switches its source with the seeking flag, so a change of the flag has to
    // notify the slider as well as a change of the drag value.
    connect(m_media, &PlayerMedia::isSeekingChanged, this, &PlayerControlsOverlayViewModel::sliderValueChanged);
    connect(m_media, &PlayerMedia::dragValueChanged, this, &PlayerControlsOverlayViewModel::sliderValueChanged);
    connect(m_media, &PlayerMedia::contentChanged, this, &PlayerControlsOverlayViewModel::showNextEpisodeChanged);
    if (m_player) m_player->subscribe(this, [this](const PlayerControllerState& state) { onState(state); });
}

PlayerControlsOverlayViewModel::~PlayerControlsOverlayViewModel() { dispose(); }

void PlayerControlsOverlayViewModel::dispose() {
    if (m_disposed) return;
    // The flag also stops mouseMoved(), so no new hide can be scheduled after the cancel below.
    m_disposed = true;
    m_pendingHide.cancel();
    if (m_window) {
        m_window->setFullScreen(false);
        m_window->refreshLayout();
    }
}

void PlayerControlsOverlayViewModel::onState(const PlayerControllerState& state) {
    // Stored before the signals go out, because the bindings they wake read m_state through the
    // getters.
    m_state = state;
    // Read anew for each state, so after a language change the menus get the new word with the
    // next state.
    const QString disabled = disabledText();
    m_audioTracks.setTracks(state.audioTracks, disabled);
    m_subtitleTracks.setTracks(state.subtitleTracks, disabled);
    emit playerStateChanged();
    emit sliderValueChanged();
}

double PlayerControlsOverlayViewModel::sliderValue() const {
    // While the user drags, position updates from the player must not pull the handle away.
    if (m_media->isSeeking()) return m_media->dragValue();
    return playbackProgress(m_state.position, m_state.duration);
}

QString PlayerControlsOverlayViewModel::positionText() const { return formatPlaybackTime(m_state.position); }
QString PlayerControlsOverlayViewModel::durationText() const { return formatPlaybackTime(m_state.duration); }

void PlayerControlsOverlayViewModel::setWindow(QQuickWindow* window) {
    // Setting the same window again keeps an object given through setPlayerWindow(); a different
    // window replaces it.
    if (window == m_quickWindow) return;
    m_quickWindow = window;
    m_window = window ? std::make_shared<QuickPlayerWindow>(window) : nullptr;
    emit windowChanged();
}

void PlayerControlsOverlayViewModel::setPlayerWindow(std::shared_ptr<PlayerWindow> window) { m_window = std::move(window); }

void PlayerControlsOverlayViewModel::setNextEpisodeAvailable(bool available) {
    if (available == m_nextEpisodeAvailable) return;
    m_nextEpisodeAvailable = available;
    emit showNextEpisodeChanged();
}

void PlayerControlsOverlayViewModel::start() {
    if (m_started) return;
    m_started = true;
    emit started();
    // m_showControls begins as true, so this first toggle hides the controls.
    toggleControls();
    setIsFullScreen(m_window && m_window->isFullScreen());
}

void PlayerControlsOverlayViewModel::toggleControls() { setShowControls(!m_showControls); }

void PlayerControlsOverlayViewModel::mouseMoved() {
    if (m_disposed) return;
    setShowControls(true);
    // toggleControls() does not cancel this timer; if the controls are already hidden when it
    // fires, setShowControls() returns without a signal.
    m_pendingHide = m_clock.callAfter(kHideDelay, this, [this] { setShowControls(false); });
}

bool PlayerControlsOverlayViewModel::keyPressed(int key) {
    switch (key) {
    case Qt::Key_Space:
        playOrPause();
        return true;
    case Qt::Key_Left:
        fastRewind();
        return true;
    case Qt::Key_Right:
        fastForward();
        return true;
    case Qt::Key_Escape:
        if (!m_isFullScreen) toggleFullScreen();
        return true;
    default:
        return false;
    }
}

void PlayerControlsOverlayViewModel::toggleFullScreen() {
    // The window's own state decides, not m_isFullScreen, which is refreshed only here and in
    // start() and may lag behind a switch made elsewhere.
    const bool current = m_window && m_window->isFullScreen();
    setIsFullScreen(!current);
    if (!m_window) return;
    m_window->setFullScreen(!current);
    m_window->refreshLayout();
}

void PlayerControlsOverlayViewModel::playOrPause() {
    if (m_player) m_player->playOrPause();
}

void PlayerControlsOverlayViewModel::fastRewind() {
    if (m_player) m_player->fastRewind();
}

void PlayerControlsOverlayViewModel::fastForward() {
    if (m_player) m_player->fastForward();
}

void PlayerControlsOverlayViewModel::toggleMute() {
    // The earlier volume is not remembered: from 0.4 the first call sets 0.0, and once the state
    // reports that, the next call sets 1.0.
    if (m_player) m_player->setVolume(m_state.volume != 0.0 ? 0.0 : 1.0);
}

void PlayerControlsOverlayViewModel::sliderPressed() { m_media->startSeeking(); }

void PlayerControlsOverlayViewModel::sliderMoved(double value) { m_media->setDragValue(value); }

void PlayerControlsOverlayViewModel::sliderReleased(double value) {
    m_media->setDragValue(value);
    // A release without a preceding press ends here and does not seek.
    if (!m_media->endSeeking()) return;
    // The value is a fraction of the duration: 0.25 of a 40-minute film seeks to 10 minutes.
    const auto target = Micros(qint64(double(m_state.duration.count()) * value));
    if (m_player) m_player->seek(target);
}

void PlayerControlsOverlayViewModel::chooseAudioTrack(int row) {
    // The row indexes the model's copy of the latest state; a row the list no longer has is
    // ignored.
    if (row < 0 || row >= m_audioTracks.tracks().size() || !m_player) return;
    m_player->setAudioTrack(m_audioTracks.tracks()[row]);
}

void PlayerControlsOverlayViewModel::chooseSubtitleTrack(int row) {
    if (row < 0 || row >= m_subtitleTracks.tracks().size() || !m_player) return;
    m_player->setSubtitleTrack(m_subtitleTracks.tracks()[row]);
}

void PlayerControlsOverlayViewModel::playNextEpisode() {
    // Checks the button's own condition again, since a call can come while no next episode is on
    // offer, and the action may never have been set.
    if (showNextEpisode() && m_playNextEpisode) m_playNextEpisode();
}

void PlayerControlsOverlayViewModel::setShowControls(bool show) {
    if (show == m_showControls) return;
    m_showControls = show;
    emit showControlsChanged();
}

void PlayerControlsOverlayViewModel::setIsFullScreen(bool fullScreen) {
    if (fullScreen == m_isFullScreen) return;
    m_isFullScreen = fullScreen;
    emit isFullScreenChanged();
}

} // namespace vireo
