/*
 * Replaces a real player in tests. Every command goes through record, which logs its name in one
 * common list, and commands with an argument also store it in a typed list, so a test can check
 * both order and values. No command changes the state: listeners see only what a test pushes, so a
 * test that needs playback to start after a call must push that state itself.
 */
#pragma once

#include "player/controller/playercontroller.h"

#include <QStringList>

namespace vireo::test {

// A player that records the calls it gets and reports the states a test pushes.
class FakePlayerController final : public PlayerController {
    Q_OBJECT
public:
    using PlayerController::PlayerController;

    PlayerType type() const override { return PlayerType::mpv; }
    PlayerCall setMediaSource(Micros startAt, const QUrl& address) override {
        // The arguments are stored before the answer is returned, so they can be checked even
        // while a mediaSourceAnswer is still unfinished.
        sources.append({startAt, address});
        return record(QStringLiteral("setMediaSource"), mediaSourceAnswer);
    }
    PlayerCall playOrPause() override { return record(QStringLiteral("playOrPause")); }
    PlayerCall pause() override { return record(QStringLiteral("pause")); }
    PlayerCall stop() override { return record(QStringLiteral("stop")); }
    PlayerCall seek(Micros position) override {
        seeks.append(position);
        return record(QStringLiteral("seek"));
    }
    PlayerCall fastForward() override { return record(QStringLiteral("fastForward")); }
    PlayerCall fastRewind() override { return record(QStringLiteral("fastRewind")); }
    PlayerCall setVolume(double volume) override {
        volumes.append(volume);
        return record(QStringLiteral("setVolume"));
    }
    PlayerCall setSubtitleTrack(const PlayerTrack& track) override {
        // Shares its list with setAudioTrack. Only the names in calls tell which of the two a
        // track was meant for.
        chosenTracks.append(track);
        return record(QStringLiteral("setSubtitleTrack"));
    }
    PlayerCall setAudioTrack(const PlayerTrack& track) override {
        chosenTracks.append(track);
        return record(QStringLiteral("setAudioTrack"));
    }
    PlayerCall setFitMode(PlayerFitMode mode) override {
        fits.append(mode);
        return record(QStringLiteral("setFitMode"));
    }

    // The base class's publish does the delivery, so listeners added with subscribe are reached as
    // they would be with another controller.
    void push(PlayerControllerState state) { publish(std::move(state)); }
    // Compares whole names, so counting "pause" does not include "playOrPause".
    int count(const QString& call) const { return int(calls.count(call)); }

    QStringList calls;
    QList<std::pair<Micros, QUrl>> sources;
    QList<Micros> seeks;
    QList<double> volumes;
    QList<PlayerTrack> chosenTracks;
    QList<PlayerFitMode> fits;
    // When set, setMediaSource answers this instead of at once.
    std::optional<PlayerCall> mediaSourceAnswer;

private:
    PlayerCall record(const QString& call, std::optional<PlayerCall> answer = std::nullopt) {
        calls.append(call);
        // A given answer is copied and not used up: each later setMediaSource returns the same one
        // until the test clears mediaSourceAnswer.
        return answer ? *answer : playerDone();
    }
};

// A state of a stream of the given length at the given position.
inline PlayerControllerState playingState(Micros position, Micros duration) {
    // Fields not set here keep their defaults. Position and duration are in the same unit, so a
    // test can compare them directly.
    PlayerControllerState state;
    state.isPlaying = true;
    state.position = position;
    state.duration = duration;
    return state;
}

} // namespace vireo::test
