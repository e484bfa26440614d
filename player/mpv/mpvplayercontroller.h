#pragma once

#include "player/controller/playercontroller.h"
#include "player/mpv/mpvengine.h"
#include "player/mpv/mpvenginestate.h"
#include "player/mpv/statethrottle.h"

#include <QPointer>
#include <functional>
#include <memory>

namespace vireo {

class PlayerPreferences;

// The player over libmpv. Lives on the interface thread; the engine runs on its own thread.
class MpvPlayerController : public PlayerController {
    Q_OBJECT
public:
    MpvPlayerController(QString userAgent, PlayerPreferences& preferences, MpvEngineOptions options = {},
                        QObject* parent = nullptr);
    ~MpvPlayerController() override;

    PlayerType type() const override { return PlayerType::mpv; }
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

    MpvEngine& engine() { return *m_engine; }
    const MpvEngineState& engineState() const { return m_engineState; }
    // True once the engine is set up and has reported "idle-active".
    bool isReady() const { return m_ready; }
    // The set-up error of the engine, if its set-up failed.
    const std::optional<QString>& setupError() const { return m_setupError; }
    // The locale whose language names label the tracks (default: the system's).
    void setTrackLocale(QString localeName) { m_trackLocale = std::move(localeName); }

    // The seek command text for a position ("seek 90.0000 absolute").
    static QString seekCommand(Micros position);

signals:
    void ready();
    void setupFailed(const QString& error);
    void engineError(); // after each engine error report
    // A stream's first picture was drawn (or the engine reported it when nothing renders).
    void firstPictureRendered();

private:
    // Runs step once the engine is ready (at once when it is).
    void whenReady(std::function<void()> step);
    void whenOutputAttached(std::function<void()> step);
    PlayerCall call(std::function<void(MpvHandle&)> fn);
    QFuture<bool> waitForFirstPicture(quint64 generation);
    void endPictureWait(bool picture);
    void play(quint64 generation, std::shared_ptr<QPromise<Result<Unit>>> promise);
    void applyPreferences();
    PlayerCall selectTrack(const PlayerTrack& track, bool subtitle);

    void onProperty(const QString& name, const QVariant& value);
    void onLog(const QString& prefix, const QString& level, const QString& text);
    void onFileStarted(quint64 generation);
    void onFileLoaded(quint64 generation, bool hasVideo);
    void onFileEnded(quint64 generation, int reason, int error);
    void report() { m_throttle.report(); }
    void pushState();

    QString m_userAgent;
    PlayerPreferences& m_preferences;
    std::unique_ptr<MpvEngine> m_engine;
    MpvEngineState m_engineState;
    PlayerFitMode m_fit = PlayerFitMode::fit;
    int m_errorCount = 0; // the error holder: a new PlayerError per engine error
    StateThrottle m_throttle;
    QString m_trackLocale;

    bool m_setUp = false;
    bool m_opened = false; // a stream was opened since creation
    std::optional<QString> m_setupError;
    bool m_ready = false;
    QList<std::function<void()>> m_waitingForReady;
    QList<std::function<void()>> m_waitingForOutput;
    quint64 m_generation = 0;
    quint64 m_failedGeneration = 0;

    struct PictureWait {
        quint64 generation = 0;
        std::shared_ptr<QPromise<bool>> promise;
    };
    std::optional<PictureWait> m_pictureWait;
};

// Creates the libmpv player with the user agent of its requests.
MpvPlayerController* createMpvPlayerController(const QString& userAgent, PlayerPreferences& preferences,
                                               MpvEngineOptions options = {}, QObject* parent = nullptr);

} // namespace vireo
