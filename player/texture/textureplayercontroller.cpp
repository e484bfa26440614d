/*
 * Drives a native player by method calls and turns the event maps it sends back into published
 * player state. Creation asks the native side for a player first and builds the controller from
 * the ids in its reply. After that, commands go out through one helper that adds the controller's
 * id, and their futures tell only whether the call succeeded. Playback state comes back separately
 * through the event channel, so a finished command does not itself change the state; the fit mode
 * is the exception, being published locally.
 */
#include "player/texture/textureplayercontroller.h"

#include "core/log.h"
#include "core/redact.h"
#include "player/prefs/playerpreferences.h"
#include "player/texture/textureevents.h"

#include <QPromise>
#include <QUuid>

namespace vireo {

namespace {
const Logger& playerLog() {
    static const Logger logger(QStringLiteral("PlayerController"));
    return logger;
}

// Integer division drops the fraction: 1999 microseconds give 1 and -1500 give -1.
qint64 millis(Micros d) { return d.count() / 1000; } // towards zero


// Drops the reply's value but keeps its error, for commands whose callers need only success or
// failure.
Result<Unit> toUnit(const Result<QVariant>& r) { return r.isSuccess() ? Success() : r.castFailure<Unit>(); }
} // namespace

// The event channel's name is built from the members, not the parameters, because those have been
// moved from by then. This relies on m_platform and m_id being declared before m_events. That
// order also destroys the channel first, while the platform it was built on is still held.
TexturePlayerController::TexturePlayerController(std::shared_ptr<NativePlayerPlatform> platform,
                                                 PlayerPreferences& preferences, QString controllerId,
                                                 qint64 videoTextureId, qint64 subtitlesTextureId, QObject* parent)
    : PlayerController(parent), m_platform(std::move(platform)), m_preferences(preferences), m_id(std::move(controllerId)),
      m_videoTextureId(videoTextureId), m_subtitlesTextureId(subtitlesTextureId),
      m_events(m_platform->messenger(), QStringLiteral("video_player/") + m_id + QStringLiteral("/events")) {
    m_events.listen([this](const QVariant& event) { onEvent(event); },
                    [](const AppError& error) { playerLog().error(error.message()); });
}

// The id tells the native side which player a call is for, since the channel's name does not carry
// it. The map travels as one QVariant holding an EncodableMap, the same type the creation reply is
// checked against.
QFuture<Result<QVariant>> TexturePlayerController::invoke(const QString& method,
                                                          QList<std::pair<QVariant, QVariant>> arguments) {
    EncodableMap map;
    map.insert(QStringLiteral("id"), m_id);
    for (auto& entry : arguments) map.insert(entry.first, entry.second);
    return m_platform->channel().invokeMethod(method, QVariant::fromValue(map));
}

PlayerCall TexturePlayerController::send(const QString& method, QList<std::pair<QVariant, QVariant>> arguments) {
    return invoke(method, std::move(arguments)).then(toUnit);
}

// Runs two native calls in sequence behind one future: open the source, then send the subtitle
// style. A start of 90,500,000 microseconds is sent as 90500. The style is sent again with every
// source that opens, using the preferences as they stand when the open reply arrives.
PlayerCall TexturePlayerController::setMediaSource(Micros startAt, const QUrl& address) {
    const QString url = address.toString(QUrl::FullyEncoded);
    // The address may carry credentials, so only its redacted form reaches the log.
    playerLog().info(QStringLiteral("setMediaSource, url = ") + redactSecrets(url));
    playerLog().info(QStringLiteral("setMediaSource, startAt= ") + playerDurationText(startAt));
    // Shared because both nested callbacks need the promise after this function has returned. Each
    // path adds exactly one result and then finishes; without the finish, a waiting caller would
    // get no completion.
    auto promise = std::make_shared<QPromise<Result<Unit>>>();
    promise->start();
    thenOn(invoke(QStringLiteral("set_media_source"),
                  {{QStringLiteral("url"), url}, {QStringLiteral("start_position_in_milliseconds"), millis(startAt)}}),
           this, [this, promise](Result<QVariant> opened) {
               // A failed open ends the call here with its own error, and no style is sent.
               if (opened.isFailure()) {
                   promise->addResult(opened.castFailure<Unit>());
                   return promise->finish();
               }
               thenOn(invoke(QStringLiteral("set_subtitles_style"),
                             {{QStringLiteral("text_color"), qint64(m_preferences.subtitlesColor())},
                              {QStringLiteral("background_color"), qint64(m_preferences.subtitlesBackgroundColor())},
                              {QStringLiteral("scale"), m_preferences.subtitlesScaleOrDefault()}}),
                      this, [promise](Result<QVariant> styled) {
                          // The style call decides the final result, so its failure is reported
                          // even though the source has opened.
                          promise->addResult(toUnit(styled));
                          promise->finish();
                      });
           });
    return promise->future();
}

PlayerCall TexturePlayerController::playOrPause() { return send(QStringLiteral("play_or_pause")); }
PlayerCall TexturePlayerController::pause() { return send(QStringLiteral("pause")); }
PlayerCall TexturePlayerController::stop() { return send(QStringLiteral("stop")); }

PlayerCall TexturePlayerController::seek(Micros position) {
    return send(QStringLiteral("seek"), {{QStringLiteral("position_in_milliseconds"), millis(position)}});
}

PlayerCall TexturePlayerController::fastForward() {
    // The jump starts from the last published position, not from a fresh query of the native
    // player. At 60 s with a 15 s step, the target is 75 s.
    return seek(state().position + std::chrono::duration_cast<Micros>(m_preferences.fastForwardDuration()));
}

PlayerCall TexturePlayerController::fastRewind() {
    return seek(state().position - std::chrono::duration_cast<Micros>(m_preferences.fastRewindDuration()));
}

PlayerCall TexturePlayerController::setVolume(double volume) {
    return send(QStringLiteral("set_volume"), {{QStringLiteral("value"), volume}});
}

PlayerCall TexturePlayerController::setSubtitleTrack(const PlayerTrack& track) {
    return send(QStringLiteral("set_subtitles_track"), {{QStringLiteral("track_id"), track.id}});
}

PlayerCall TexturePlayerController::setAudioTrack(const PlayerTrack& track) {
    return send(QStringLiteral("set_audio_track"), {{QStringLiteral("track_id"), track.id}});
}

// Makes no native call: the mode is kept and published at once in a copy of the current state, so
// subscribers react before this returns an already completed result.
PlayerCall TexturePlayerController::setFitMode(PlayerFitMode mode) {
    m_fit = mode;
    publish(state().copyWith(mode));
    return playerDone();
}

PlayerCall TexturePlayerController::setVideoSurfaceSize(double width, double height) {
    return send(QStringLiteral("set_video_surface_size"), {{QStringLiteral("width"), width}, {QStringLiteral("height"), height}});
}

PlayerCall TexturePlayerController::setSubtitlesSurfaceSize(double width, double height) {
    return send(QStringLiteral("set_subtitles_surface_size"),
                {{QStringLiteral("width"), width}, {QStringLiteral("height"), height}});
}

void TexturePlayerController::onEvent(const QVariant& event) {
    // An event that cannot be read is dropped without a log entry, and the last published state
    // stays in force.
    auto state = stateFromTextureEvent(event);
    if (state.isSuccess()) publish(state.value());
}

// The preferences are captured by reference and must outlive both the pending reply and the
// controller. The controller is made without a parent, so whoever receives the pointer has to take
// ownership.
QFuture<Result<TexturePlayerController*>> createTexturePlayerController(PlayerPreferences& preferences,
                                                                        BinaryMessenger& messenger) {
    auto platform = std::make_shared<NativePlayerPlatform>(messenger);
    EncodableMap arguments{{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)}};
    return platform->channel()
        .invokeMethod(QStringLiteral("create"), QVariant::fromValue(arguments))
        .then([platform, &preferences](Result<QVariant> reply) -> Result<TexturePlayerController*> {
            if (reply.isFailure()) return reply.castFailure<TexturePlayerController*>();
            // The checks below report by throwing; this wrapper turns the throw into a failed
            // result instead of letting it escape into the future.
            return runCatchingSync([&]() -> TexturePlayerController* {
                if (!reply.value().isValid()) throw AppError(QStringLiteral("Creation failed, map is null"));
                if (reply.value().typeId() != qMetaTypeId<EncodableMap>())
                    throw AppError(QStringLiteral("Creation failed, the reply is not a map"));
                const auto map = reply.value().value<EncodableMap>();
                const QVariant id = map.value(QStringLiteral("controller_id"));
                const QVariant video = map.value(QStringLiteral("video_texture_id"));
                const QVariant subtitles = map.value(QStringLiteral("subtitles_texture_id"));
                // Integers of either width are accepted, and toLongLong widens both. A missing key
                // yields an invalid QVariant, which fails these type checks as a wrong type does.
                auto isInt = [](const QVariant& v) { return v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong; };
                if (id.typeId() != QMetaType::QString || !isInt(video) || !isInt(subtitles))
                    throw AppError(QStringLiteral("Creation failed, the reply lacks the controller or texture ids"));
                return new TexturePlayerController(platform, preferences, id.toString(), video.toLongLong(),
                                                   subtitles.toLongLong());
            });
        });
}

} // namespace vireo
