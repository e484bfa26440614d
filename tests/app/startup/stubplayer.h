/*
 * Provides a player without any media engine behind it, for tests that need only a valid object to
 * pass around and compare by pointer. The commands ignore their arguments and keep no state, so a
 * test cannot learn from this player which calls were made.
 */
#pragma once

#include "player/controller/playercontroller.h"

namespace vireo::test {

// Stands for the player that start-up makes; every call succeeds and does nothing.
class StubPlayer final : public PlayerController {
public:
    // A fixed answer; no mpv instance is created for it.
    PlayerType type() const override { return PlayerType::mpv; }
    PlayerCall setMediaSource(Micros, const QUrl&) override { return playerDone(); }
    PlayerCall playOrPause() override { return playerDone(); }
    PlayerCall pause() override { return playerDone(); }
    PlayerCall stop() override { return playerDone(); }
    PlayerCall seek(Micros) override { return playerDone(); }
    PlayerCall fastForward() override { return playerDone(); }
    PlayerCall fastRewind() override { return playerDone(); }
    PlayerCall setVolume(double) override { return playerDone(); }
    PlayerCall setSubtitleTrack(const PlayerTrack&) override { return playerDone(); }
    PlayerCall setAudioTrack(const PlayerTrack&) override { return playerDone(); }
    PlayerCall setFitMode(PlayerFitMode) override { return playerDone(); }
};

} // namespace vireo::test
