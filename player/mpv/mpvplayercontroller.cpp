/*
 * Turns player calls into work on the libmpv engine's thread and finishes their futures back on
 * the controller's own thread. Calls made before the engine is ready are queued, and opening a
 * stream also waits for a render target. Engine events and property reports flow into
 * m_engineState, from which pushState(), called through the throttle, builds the published state.
 * m_generation ties a stream to its events: setMediaSource() and stop() raise it before anything
 * else, so late pictures, file events and continuations of an older stream can be told apart and
 * dropped.
 */
#include "player/mpv/mpvplayercontroller.h"

#include "core/log.h"
#include "core/redact.h"
#include "player/mpv/locales.h"
#include "player/prefs/playerpreferences.h"

#include <QLocale>
#include <mpv/client.h>
#include <cmath>

namespace vireo {

namespace {
// Milliseconds given to the throttle that stands between report() and pushState().
constexpr int kStateWindowMs = 250;

const Logger& playerLog() {
    static const Logger logger(QStringLiteral("PlayerController"));
    return logger;
}

const Logger& mpvErrorLog() {
    static const Logger logger(QStringLiteral("Mpv error"));
    return logger;
}

// Rounds to the nearest microsecond instead of cutting off: 1.5 s gives 1500000.
Micros fromSeconds(double seconds) { return Micros(std::llround(seconds * 1e6)); }

// The engine tries its decoders in turn (the hardware ones first) and writes an error for each
// one that does not open; a stream that no decoder takes ends with an error of its own.
bool isDecoderProbe(const QString& prefix, const QString& text) {
    return (prefix == QLatin1String("vd") || prefix == QLatin1String("ad")) &&
           text.startsWith(QLatin1String("Could not open codec"));
}

// Decides which log lines count as player errors. The level must be exactly "error"; ffmpeg's
// lines pass only when they begin with "tcp:", those of the listed prefixes pass whatever they
// say, except a decoder probe. So "vd" with "Could not open codec" is dropped, while another error
// from "vd" is kept.
bool isEngineError(const QString& prefix, const QString& level, const QString& text) {
    if (level != QLatin1String("error") || isDecoderProbe(prefix, text)) return false;
    static const QStringList prefixes{QStringLiteral("file"), QStringLiteral("vd"), QStringLiteral("ad"),
                                      QStringLiteral("cplayer"), QStringLiteral("stream")};
    return prefixes.contains(prefix) || (prefix == QLatin1String("ffmpeg") && text.startsWith(QLatin1String("tcp:")));
}

// Passes the engine's result on to the caller's promise, on the thread of context. The after step
// runs first, so whoever waits on the promise finds the controller's state already updated; it
// gets failures too and has to check for them itself.
void forward(QFuture<Result<Unit>> future, QObject* context, std::shared_ptr<QPromise<Result<Unit>>> promise,
             std::function<void(const Result<Unit>&)> after = {}) {
    future.then(context, [promise, after](Result<Unit> result) {
        if (after) after(result);
        promise->addResult(std::move(result));
        promise->finish();
    });
}

// Shared because a QPromise can only be moved, while the waiting steps that carry it are
// std::function objects, which need copyable captures.
std::shared_ptr<QPromise<Result<Unit>>> newPromise() {
    auto promise = std::make_shared<QPromise<Result<Unit>>>();
    promise->start();
    return promise;
}
} // namespace

MpvPlayerController::MpvPlayerController(QString userAgent, PlayerPreferences& preferences, MpvEngineOptions options,
                                         QObject* parent)
    : PlayerController(parent), m_userAgent(std::move(userAgent)), m_preferences(preferences),
      m_throttle(kStateWindowMs, [this] { pushState(); }), m_trackLocale(QLocale::system().name()) {
    auto output = std::make_shared<MpvVideoOutput>();
    m_engine = std::make_unique<MpvEngine>(std::move(options), output);
    // An empty error means success. m_setUp alone does not let calls through: onProperty() still
    // waits for "idle-active" before it sets m_ready.
    connect(m_engine.get(), &MpvEngine::setupFinished, this, [this](const QString& error) {
        if (!error.isEmpty()) {
            m_setupError = error;
            emit setupFailed(error);
            return;
        }
        m_setUp = true;
    });
    connect(m_engine.get(), &MpvEngine::propertyChanged, this, &MpvPlayerController::onProperty);
    connect(m_engine.get(), &MpvEngine::logMessage, this, &MpvPlayerController::onLog);
    connect(m_engine.get(), &MpvEngine::fileStarted, this, &MpvPlayerController::onFileStarted);
    connect(m_engine.get(), &MpvEngine::fileLoaded, this, &MpvPlayerController::onFileLoaded);
    connect(m_engine.get(), &MpvEngine::fileEnded, this, &MpvPlayerController::onFileEnded);
    connect(output.get(), &MpvVideoOutput::firstPictureRendered, this, [this](quint64 generation) {
        // The picture may be drawn on the render thread and its signal queued to this one, so a
        // newer setMediaSource() or a stop() can have come in between.
        if (generation != m_generation) return;
        emit firstPictureRendered();
        if (m_pictureWait && m_pictureWait->generation == generation) endPictureWait(true);
    });
    connect(output.get(), &MpvVideoOutput::attachedChanged, this, [this](bool attached) {
        // Returning before readiness loses no step: whenOutputAttached() goes through whenReady()
        // first, so m_waitingForOutput is still empty then.
        if (!attached || !m_ready) return;
        // The engine drops the video of a stream whose render target went; the next target (a
        // picture of the same player on another page) takes it up again.
        if (m_opened) {
            m_engine->run<Unit>([](MpvHandle& h) {
                // Any value but "no" means that a video track is still selected and needs no help;
                // otherwise the first video track in the list is chosen again.
                if (h.getString(QStringLiteral("vid")) != QLatin1String("no")) return Unit{};
                for (const QVariant& track : h.getNode(QStringLiteral("track-list")).toList()) {
                    const QVariantMap m = track.toMap();
                    if (m.value(QStringLiteral("type")).toString() != QLatin1String("video")) continue;
                    h.setPropertyString(QStringLiteral("vid"), m.value(QStringLiteral("id")).toString());
                    break;
                }
                return Unit{};
            });
        }
        // The list is emptied before its steps run, so a step that queues another one does not
        // change the list being walked.
        for (auto& step : std::exchange(m_waitingForOutput, {})) step();
    });
    // Started only after all connections are made, so that no early signal of the engine is
    // missed.
    m_engine->start();
}

// The wait holds the last reference to its promise. Dropping it unfinished cancels the future, so
// no picture is reported to a player that is going away.
MpvPlayerController::~MpvPlayerController() { m_pictureWait.reset(); }

void MpvPlayerController::whenReady(std::function<void()> step) {
    if (m_ready) step();
    else m_waitingForReady.append(std::move(step));
}

// Whether a target is attached is asked when the engine is ready, not when the call is made, since
// items can come and go in between.
void MpvPlayerController::whenOutputAttached(std::function<void()> step) {
    whenReady([this, step = std::move(step)]() mutable {
        if (m_engine->videoOutput()->isAttached()) step();
        else m_waitingForOutput.append(std::move(step));
    });
}

// For commands that need nothing from m_engineState, before or after; the others write out the
// same pattern with their own state changes.
PlayerCall MpvPlayerController::call(std::function<void(MpvHandle&)> fn) {
    auto promise = newPromise();
    whenReady([this, promise, fn = std::move(fn)] {
        forward(m_engine->run<Unit>([fn](MpvHandle& h) {
            fn(h);
            return Unit{};
        }),
                this, promise);
    });
    return promise->future();
}

// Called for each stream opened, so changed subtitle settings take effect with the next one. The
// values are read here and copied into the task, which keeps m_preferences off the engine's
// thread. Subtitles are hidden in the engine because their text is published in the state instead.
void MpvPlayerController::applyPreferences() {
    const QList<QPair<QString, QString>> properties{
        {QStringLiteral("sub-scale"), QString::number(m_preferences.subtitlesScaleOrDefault(), 'f', 1)},
        {QStringLiteral("sub-back-color"), QStringLiteral("#") + colourText(m_preferences.subtitlesBackgroundColor())},
        {QStringLiteral("sub-color"), QStringLiteral("#") + colourText(m_preferences.subtitlesColor())},
        {QStringLiteral("sub-scale-by-window"), QStringLiteral("no")},
        {QStringLiteral("sub-visibility"), QStringLiteral("no")},
    };
    m_engine->run<Unit>([properties](MpvHandle& h) {
        for (const auto& [name, value] : properties) {
            // Caught one by one, so a property the engine refuses is logged and the rest are still
            // set.
            try {
                h.setPropertyString(name, value);
            } catch (const AppError& error) {
                playerLog().warning(error.message());
            }
        }
        return Unit{};
    });
}

// Opens a stream and plays it. With startAt 0 the order is open, play; with 90 s it is open, wait
// for the first picture, seek to 90 s, play. A call overtaken by a newer one or by stop() does not
// play, and if it had not opened yet it finishes with success.
PlayerCall MpvPlayerController::setMediaSource(Micros startAt, const QUrl& address) {
    auto promise = newPromise();
    // Taken at the call, not when the step runs: of two calls made while no target is attached,
    // only the second opens its stream. It must also be raised before the wait ends, because the
    // older continuation compares it to see that it is superseded.
    const quint64 generation = ++m_generation;
    endPictureWait(false);
    const QString url = address.toString(QUrl::FullyEncoded);
    whenOutputAttached([this, promise, generation, startAt, url] {
        if (generation != m_generation) return promise->addResult(Success()), promise->finish();
        applyPreferences();
        playerLog().info(QStringLiteral("setMediaSource, url = ") + redactSecrets(url));
        playerLog().info(QStringLiteral("setMediaSource, startAt= ") + playerDurationText(startAt));

        m_engineState.playing = false;
        // Keeps onFileStarted() from showing the new stream as playing before play() asks for it,
        // for instance while the start position is still being sought.
        m_engineState.playRequested = false;
        m_opened = true;
        QFuture<bool> picture;
        // The wait is set up before the open, so a picture or a failure that arrives before the
        // open's own result still finds it.
        if (startAt.count() != 0) picture = waitForFirstPicture(generation);
        thenOn(m_engine->open(generation, url, {QStringLiteral("User-Agent: ") + m_userAgent}), this,
               [this, promise, generation, startAt, picture](Result<Unit> opened) mutable {
                   if (opened.isFailure() || generation != m_generation) {
                       promise->addResult(std::move(opened));
                       return promise->finish();
                   }
                   if (startAt.count() == 0) return play(generation, promise);
                   thenOn(picture, this, [this, promise, generation, startAt](bool shown) {
                       if (generation != m_generation) return promise->addResult(Success()), promise->finish();
                       // No picture for the current stream means its file ended or failed, so
                       // there is nothing to seek in; play() then sorts out the failed case.
                       if (!shown) return play(generation, promise);
                       // The result of the seek is ignored: a stream that refuses it is played
                       // from where it is.
                       thenOn(seek(startAt), this,
                              [this, promise, generation](Result<Unit>) { play(generation, promise); });
                   });
               });
    });
    return promise->future();
}

void MpvPlayerController::play(quint64 generation, std::shared_ptr<QPromise<Result<Unit>>> promise) {
    // Superseded, or the stream failed while its first picture was awaited: nothing to play.
    if (generation != m_generation || generation == m_failedGeneration) {
        promise->addResult(Success());
        return promise->finish();
    }
    // Set before the engine has acted, so the interface follows at once.
    m_engineState.playing = true;
    m_engineState.playRequested = true;
    report();
    forward(m_engine->run<Unit>([](MpvHandle& h) {
        // "cycle pause" toggles, so the engine's own flag is read first; without the test a stream
        // already running would be paused.
        if (h.getFlag(QStringLiteral("pause"))) h.commandString(QStringLiteral("cycle pause"));
        return Unit{};
    }),
            this, promise);
}

QFuture<bool> MpvPlayerController::waitForFirstPicture(quint64 generation) {
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    m_pictureWait = PictureWait{generation, promise};
    return promise->future();
}

// Ends the current wait, if there is one. The wait is taken out before its promise is resolved,
// since the continuation may run at once and must not find it still standing.
void MpvPlayerController::endPictureWait(bool picture) {
    if (!m_pictureWait) return;
    auto promise = std::exchange(m_pictureWait, std::nullopt)->promise;
    promise->addResult(picture);
    promise->finish();
}

PlayerCall MpvPlayerController::playOrPause() {
    auto promise = newPromise();
    whenReady([this, promise] {
        // Read before the engine is asked: after the end of the file, setting the playlist
        // position to 0 starts the entry again.
        const bool restart = m_engineState.completed;
        m_engineState.playing = !m_engineState.playing;
        // Lets onFileStarted() mark the file as playing when such a restart loads it again.
        m_engineState.playRequested = true;
        report();
        forward(m_engine->run<Unit>([restart](MpvHandle& h) {
            if (restart) h.setPropertyInt64(QStringLiteral("playlist-pos"), 0);
            h.commandString(QStringLiteral("cycle pause"));
            return Unit{};
        }),
                this, promise);
    });
    return promise->future();
}

PlayerCall MpvPlayerController::pause() {
    auto promise = newPromise();
    whenReady([this, promise] {
        m_engineState.playing = false;
        report();
        forward(m_engine->run<Unit>([](MpvHandle& h) {
            // Unlike playOrPause(), this only ever moves towards pause: called twice, it stays
            // paused.
            if (!h.getFlag(QStringLiteral("pause"))) h.commandString(QStringLiteral("cycle pause"));
            return Unit{};
        }),
                this, promise);
    });
    return promise->future();
}

PlayerCall MpvPlayerController::stop() {
    // No new stream begins, but the raised number makes pending opens and late events of the old
    // one stale. As in setMediaSource(), this comes before the wait ends.
    ++m_generation;
    endPictureWait(false);
    auto promise = newPromise();
    whenReady([this, promise] {
        m_engine->forgetGeneration();
        forward(m_engine->run<Unit>([](MpvHandle& h) {
            h.commandString(QStringLiteral("stop"));
            h.commandString(QStringLiteral("playlist-clear"));
            h.commandString(QStringLiteral("playlist-play-index none"));
            return Unit{};
        }),
                this, promise, [this](const Result<Unit>&) {
                    // Cleared whether or not the commands succeeded, and before the returned
                    // future finishes.
                    m_engineState.reset();
                    report();
                });
    });
    return promise->future();
}

// Microseconds become seconds with four decimals: 1234567 gives "seek 1.2346 absolute".
QString MpvPlayerController::seekCommand(Micros position) {
    return QStringLiteral("seek ") + QString::number(double(position.count()) / 1e6, 'f', 4) + QStringLiteral(" absolute");
}

PlayerCall MpvPlayerController::seek(Micros position) {
    const QString command = seekCommand(position);
    auto promise = newPromise();
    whenReady([this, promise, command] {
        // Away from the end the stream is no longer done; left set, the flag would make the next
        // playOrPause() start from the beginning.
        m_engineState.completed = false;
        forward(m_engine->run<Unit>([command](MpvHandle& h) {
            h.commandString(command);
            return Unit{};
        }),
                this, promise);
    });
    return promise->future();
}

PlayerCall MpvPlayerController::fastForward() {
    // Counts from the last position the engine reported: at 12.5 s, a step of 10 s seeks to 22.5
    // s.
    return seek(fromSeconds(m_engineState.position) +
                std::chrono::duration_cast<Micros>(m_preferences.fastForwardDuration()));
}

PlayerCall MpvPlayerController::fastRewind() {
    return seek(fromSeconds(m_engineState.position) -
                std::chrono::duration_cast<Micros>(m_preferences.fastRewindDuration()));
}

PlayerCall MpvPlayerController::setVolume(double volume) {
    // The interface uses 1.0 for full volume where the engine uses 100, so 0.5 is sent as 50;
    // pushState() divides by 100 on the way back.
    return call([volume](MpvHandle& h) { h.setPropertyDouble(QStringLiteral("volume"), volume * 100.0); });
}

PlayerCall MpvPlayerController::selectTrack(const PlayerTrack& track, bool subtitle) {
    auto promise = newPromise();
    whenReady([this, promise, track, subtitle] {
        const auto& list = subtitle ? m_engineState.subtitleTracks : m_engineState.audioTracks;
        const bool known = std::any_of(list.begin(), list.end(), [&](const MpvTrackEntry& e) { return e.id == track.id; });
        // Checked against the tracks last reported, so an unknown id fails here and does not reach
        // the engine.
        if (!known) {
            promise->addResult(Failure<Unit>(AppError(QStringLiteral("No such track: ") + track.id)));
            return promise->finish();
        }
        const QString id = track.id;
        forward(m_engine->run<Unit>([subtitle, id](MpvHandle& h) {
            h.setPropertyString(subtitle ? QStringLiteral("sid") : QStringLiteral("aid"), id);
            // After a switch the engine reads the media again from a little before where it plays;
            // when it holds the whole file already, that read can wait for data without end and the
            // player buffers for ever (seen with libmpv 0.35 on a loaded machine). A seek to where it
            // plays, made with the switch, takes that read's place and does not hang. A stream that
            // cannot seek refuses it, which changes nothing.
            try {
                h.command({QStringLiteral("seek"), QStringLiteral("0"), QStringLiteral("relative+exact")});
            } catch (const std::exception&) {
            }
            return Unit{};
        }),
                this, promise, [this, subtitle, id](const Result<Unit>& result) {
                    // After a failure the previous selection stays published, since the switch did
                    // not take place.
                    if (result.isFailure()) return;
                    (subtitle ? m_engineState.selectedSubtitle : m_engineState.selectedAudio) = id;
                    report();
                });
    });
    return promise->future();
}

PlayerCall MpvPlayerController::setSubtitleTrack(const PlayerTrack& track) { return selectTrack(track, true); }
PlayerCall MpvPlayerController::setAudioTrack(const PlayerTrack& track) { return selectTrack(track, false); }

PlayerCall MpvPlayerController::setFitMode(PlayerFitMode mode) {
    // Kept apart from m_engineState, so it survives the reset in stop(). The engine is not told:
    // the mode only travels in the published state, even before a stream is opened.
    m_fit = mode;
    report();
    return playerDone();
}

void MpvPlayerController::onProperty(const QString& name, const QVariant& value) {
    if (name == QLatin1String("idle-active")) {
        // The value does not matter: the first report after set-up shows that the engine answers.
        // m_ready is set before the signal, so calls made from a slot of ready() run at once,
        // ahead of the queued steps.
        if (!m_ready && m_setUp) {
            m_ready = true;
            emit ready();
            for (auto& step : std::exchange(m_waitingForReady, {})) step();
        }
        return;
    }
    if (m_engineState.apply(name, value)) report();
}

void MpvPlayerController::onLog(const QString& prefix, const QString& level, const QString& text) {
    if (!isEngineError(prefix, level, text)) return;
    // The message can quote the stream's address, so it is redacted before it is logged. Playback
    // state is left alone here; a stream that fails is handled in onFileEnded().
    mpvErrorLog().error(redactSecrets(prefix + QStringLiteral(": ") + text));
    ++m_errorCount;
    emit engineError();
    report();
}

void MpvPlayerController::onFileStarted(quint64 generation) {
    if (generation != m_generation) return;
    m_engineState.buffering = true;
    if (m_engineState.playRequested) m_engineState.playing = true;
    report();
}

void MpvPlayerController::onFileLoaded(quint64 generation, bool hasVideo) {
    // A stream without video draws no picture, so its wait ends as if one had been shown;
    // otherwise the seek to the start position would not happen.
    if (!hasVideo && m_pictureWait && m_pictureWait->generation == generation) endPictureWait(true);
}

void MpvPlayerController::onFileEnded(quint64 generation, int reason, int /*error*/) {
    // A stream that ended or failed waits for nothing any more; a failed one does not play.
    // (Marked before the wait ends: its continuation may run at once.)
    if (generation == m_generation) {
        m_engineState.buffering = false;
        if (reason == MPV_END_FILE_REASON_ERROR) {
            m_failedGeneration = generation;
            m_engineState.playing = false;
        }
        report();
    }
    if (m_pictureWait && m_pictureWait->generation == generation) endPictureWait(false);
}

// Builds the whole state anew from m_engineState, converting seconds to microseconds and marking
// the selected tracks.
void MpvPlayerController::pushState() {
    // The engine's own reports before the first stream leave the initial state as it is.
    if (!m_opened) {
        if (state().fit != m_fit) publish(state().copyWith(m_fit));
        return;
    }
    const auto& e = m_engineState;
    const auto& locales = appLocales();
    auto tracks = [&](const QList<MpvTrackEntry>& entries, const QString& selected, bool subtitle) {
        QList<PlayerTrack> out;
        for (const auto& entry : entries)
            out.append(PlayerTrack{entry.id, mpvTrackName(entry, subtitle, locales, m_trackLocale), false,
                                   entry.id == selected, entry.lang});
        return out;
    };
    PlayerControllerState state;
    state.isBuffering = e.buffering;
    state.isPlaying = e.playing;
    state.isPlaybackDone = e.completed;
    state.duration = fromSeconds(e.duration);
    state.buffered = fromSeconds(e.buffer);
    state.position = fromSeconds(e.position);
    state.subtitleTracks = tracks(e.subtitleTracks, e.selectedSubtitle, true);
    state.audioTracks = tracks(e.audioTracks, e.selectedAudio, false);
    // Constant, as the controller has no call that changes the speed.
    state.playbackSpeed = 1.0;
    state.volume = e.volume / 100.0;
    state.videoSize = e.videoSize.value_or(QSizeF(0, 0));
    state.fit = m_fit;
    state.subtitleText = e.subtitleText();
    publish(std::move(state));
}

// With a parent, Qt deletes the player along with it; without one, the caller has to.
MpvPlayerController* createMpvPlayerController(const QString& userAgent, PlayerPreferences& preferences,
                                               MpvEngineOptions options, QObject* parent) {
    return new MpvPlayerController(userAgent, preferences, std::move(options), parent);
}

} // namespace vireo
