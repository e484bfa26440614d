#pragma once

#include "core/reactive/clock.h"
#include "player/controller/playercontroller.h"
#include "player/overlay/playermedia.h"
#include "player/overlay/playertracklistmodel.h"
#include "player/overlay/playerwindow.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

namespace vireo {

// The controls over the picture of a player page: shown on mouse movement and hidden 2 seconds
// after the last one, four keys, full screen, the progress slider, mute and the track menus.
// Reads the page's media and the player's latest state; made by the page with the player.
class PlayerControlsOverlayViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its player page")
    Q_PROPERTY(bool showControls READ showControls NOTIFY showControlsChanged FINAL)
    Q_PROPERTY(bool isFullScreen READ isFullScreen NOTIFY isFullScreenChanged FINAL)
    Q_PROPERTY(vireo::PlayerMedia* media READ media CONSTANT FINAL)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY playerStateChanged FINAL)
    Q_PROPERTY(bool isMuted READ isMuted NOTIFY playerStateChanged FINAL)
    Q_PROPERTY(double sliderValue READ sliderValue NOTIFY sliderValueChanged FINAL)
    Q_PROPERTY(QString positionText READ positionText NOTIFY playerStateChanged FINAL)
    Q_PROPERTY(QString durationText READ durationText NOTIFY playerStateChanged FINAL)
    Q_PROPERTY(vireo::PlayerTrackListModel* audioTracks READ audioTracks CONSTANT FINAL)
    Q_PROPERTY(vireo::PlayerTrackListModel* subtitleTracks READ subtitleTracks CONSTANT FINAL)
    Q_PROPERTY(bool showNextEpisode READ showNextEpisode NOTIFY showNextEpisodeChanged FINAL)
    // The window that shows the overlay (set by the view).
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged FINAL)

public:
    static constexpr std::chrono::milliseconds kHideDelay{2000};

    // player and media must outlive the overlay.
    PlayerControlsOverlayViewModel(PlayerController* player, PlayerMedia* media, Clock& clock = Clock::system(),
                                   QObject* parent = nullptr);
    // Disposes the overlay when that was not done.
    ~PlayerControlsOverlayViewModel() override;
    // The overlay goes: the window leaves full screen (whether it was in it or not) and a pending
    // hide changes nothing any more.
    void dispose();

    bool showControls() const { return m_showControls; }
    bool isFullScreen() const { return m_isFullScreen; }
    PlayerMedia* media() const { return m_media; }
    bool isPlaying() const { return m_state.isPlaying; }
    bool isMuted() const { return m_state.volume == 0.0; }
    double sliderValue() const;
    QString positionText() const;
    QString durationText() const;
    PlayerTrackListModel* audioTracks() { return &m_audioTracks; }
    PlayerTrackListModel* subtitleTracks() { return &m_subtitleTracks; }
    bool showNextEpisode() const { return m_media->hasEpisode() && m_nextEpisodeAvailable; }

    QQuickWindow* window() const { return m_quickWindow; }
    void setWindow(QQuickWindow* window);
    // The window to work on in place of the view's own.
    void setPlayerWindow(std::shared_ptr<PlayerWindow> window);

    // The page's next-episode action and whether it has a next episode now.
    void setNextEpisodeAction(std::function<void()> action) { m_playNextEpisode = std::move(action); }
    void setNextEpisodeAvailable(bool available);

    // Once, after the first frame: hides the controls and reads the window's full-screen state.
    Q_INVOKABLE void start();
    Q_INVOKABLE void toggleControls();
    Q_INVOKABLE void mouseMoved();
    Q_INVOKABLE void tapped() { toggleControls(); }
    Q_INVOKABLE void doubleTapped() { toggleFullScreen(); }
    // A key press or repeat (Qt::Key); answers whether the overlay acted on it.
    Q_INVOKABLE bool keyPressed(int key);
    Q_INVOKABLE void toggleFullScreen();

    Q_INVOKABLE void playOrPause();
    Q_INVOKABLE void fastRewind();
    Q_INVOKABLE void fastForward();
    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void sliderPressed();
    Q_INVOKABLE void sliderMoved(double value);
    Q_INVOKABLE void sliderReleased(double value);
    Q_INVOKABLE void chooseAudioTrack(int row);
    Q_INVOKABLE void chooseSubtitleTrack(int row);
    Q_INVOKABLE void playNextEpisode();
    // The close button: the page returns from its route.
    Q_INVOKABLE void close() { emit closeRequested(); }

signals:
    // After start: the view takes key focus.
    void started();
    void showControlsChanged();
    void isFullScreenChanged();
    void playerStateChanged();
    void sliderValueChanged();
    void showNextEpisodeChanged();
    void windowChanged();
    void closeRequested();

private:
    void setShowControls(bool show);
    void setIsFullScreen(bool fullScreen);
    void onState(const PlayerControllerState& state);
    PlayerWindow* playerWindow() const { return m_window.get(); }

    QPointer<PlayerController> m_player;
    PlayerMedia* m_media;
    Clock& m_clock;
    PlayerControllerState m_state = PlayerControllerState::initial();
    PlayerTrackListModel m_audioTracks;
    PlayerTrackListModel m_subtitleTracks;
    bool m_showControls = true;
    bool m_isFullScreen = false;
    bool m_started = false;
    bool m_disposed = false;
    TimerHandle m_pendingHide;
    QPointer<QQuickWindow> m_quickWindow;
    std::shared_ptr<PlayerWindow> m_window;
    std::function<void()> m_playNextEpisode;
    bool m_nextEpisodeAvailable = false;
};

} // namespace vireo
