#pragma once

#include "core/result.h"
#include "player/controller/playerstate.h"

#include <QFuture>
#include <QObject>
#include <QUrl>
#include <functional>

namespace vireo {

// Completes when the back-end has taken the request; a failure of the back-end is a Failure.
using PlayerCall = QFuture<Result<Unit>>;

// The one player of the application, with its back-ends (libmpv, native texture player).
// All calls come from the interface thread; the state is delivered on that thread.
class PlayerController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~PlayerController() override = default;

    virtual PlayerType type() const = 0;

    virtual PlayerCall setMediaSource(Micros startAt, const QUrl& address) = 0;
    virtual PlayerCall playOrPause() = 0;
    virtual PlayerCall pause() = 0;
    virtual PlayerCall stop() = 0;
    virtual PlayerCall seek(Micros position) = 0;
    virtual PlayerCall fastForward() = 0;
    virtual PlayerCall fastRewind() = 0;
    virtual PlayerCall setVolume(double volume) = 0;
    virtual PlayerCall setSubtitleTrack(const PlayerTrack& track) = 0;
    virtual PlayerCall setAudioTrack(const PlayerTrack& track) = 0;
    virtual PlayerCall setFitMode(PlayerFitMode mode) = 0;

    // The current state (initially PlayerControllerState::initial()).
    const PlayerControllerState& state() const { return m_state; }

    // Calls fn with the current state at once, then with every new state, while context lives.
    QMetaObject::Connection subscribe(QObject* context, std::function<void(const PlayerControllerState&)> fn);

signals:
    void stateChanged(const vireo::PlayerControllerState& state);

protected:
    void publish(PlayerControllerState state);

private:
    PlayerControllerState m_state = PlayerControllerState::initial();
};

// A start position as the log shows it: 90 seconds reads 0:01:30.000000.
QString playerDurationText(Micros duration);

// A finished call.
PlayerCall playerDone();

} // namespace vireo
