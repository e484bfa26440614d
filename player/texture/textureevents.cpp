/*
 * Turns one player event, a nested map of variants, into a PlayerControllerState. The need helpers
 * fetch a key and check its exact type, throwing an AppError that names the key, so a malformed
 * event yields no half-filled state. The checks run within runCatchingSync, which hands the
 * outcome back as a Result. Tracks are sorted into subtitle and audio lists, and times are
 * converted from milliseconds to microseconds.
 */
#include "player/texture/textureevents.h"

#include "core/methodchannel/standardcodec.h"

namespace vireo {

namespace {
[[noreturn]] void bad(const QString& key) { throw AppError(QStringLiteral("Bad player event: ") + key); }

// Tests for the key rather than the value, so a key that is present with a null passes; the
// language of a track relies on this.
QVariant need(const EncodableMap& map, const QString& key) {
    if (!map.contains(key)) bad(key + QStringLiteral(" is missing"));
    return map.value(key);
}

// Either width counts as an integer, 32 or 64 bits.
bool isInteger(const QVariant& v) { return v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong; }

bool needBool(const EncodableMap& map, const QString& key) {
    const QVariant v = need(map, key);
    if (v.typeId() != QMetaType::Bool) bad(key + QStringLiteral(" is not a bool"));
    return v.toBool();
}

// Integers are not converted: a volume sent as the integer 1 is refused, while 1.0 is taken.
double needDouble(const EncodableMap& map, const QString& key) {
    const QVariant v = need(map, key);
    if (v.typeId() != QMetaType::Double) bad(key + QStringLiteral(" is not a double"));
    return v.toDouble();
}

Micros needMillis(const EncodableMap& map, const QString& key) {
    const QVariant v = need(map, key);
    if (!isInteger(v)) bad(key + QStringLiteral(" is not an integer"));
    // 1500 ms becomes 1500000 microseconds.
    return Micros(v.toLongLong() * 1000);
}

QString needText(const EncodableMap& map, const QString& key) {
    const QVariant v = need(map, key);
    if (v.typeId() != QMetaType::QString) bad(key + QStringLiteral(" is not a text"));
    return v.toString();
}

EncodableMap needMap(const QVariant& v, const QString& what) {
    if (v.typeId() != qMetaTypeId<EncodableMap>()) bad(what + QStringLiteral(" is not a map"));
    return v.value<EncodableMap>();
}
} // namespace

Result<PlayerControllerState> stateFromTextureEvent(const QVariant& event) {
    return runCatchingSync([&] {
        const EncodableMap map = needMap(event, QStringLiteral("the event"));
        PlayerControllerState state;
        const QVariant tracks = need(map, QStringLiteral("tracks"));
        if (tracks.typeId() != QMetaType::QVariantList) bad(QStringLiteral("tracks is not a list"));
        for (const QVariant& item : tracks.toList()) {
            const EncodableMap entry = needMap(item, QStringLiteral("a track"));
            const QVariant type = entry.value(QStringLiteral("type"));
            // A track whose type is missing or not a text is skipped rather than failing the
            // event, and so is one of another kind below; their remaining fields are not checked.
            if (type.typeId() != QMetaType::QString) continue;
            // Case is ignored, so "AUDIO" and "audio" are one kind.
            const QString kind = type.toString().toLower();
            if (kind != QLatin1String("subtitle") && kind != QLatin1String("audio")) continue;
            PlayerTrack track;
            track.id = needText(entry, QStringLiteral("id"));
            track.name = needText(entry, QStringLiteral("name"));
            track.isActive = needBool(entry, QStringLiteral("isActive"));
            const QVariant language = need(entry, QStringLiteral("language"));
            // The key must be there, but a null value is allowed and leaves languageCode as it
            // was.
            if (language.isValid()) {
                if (language.typeId() != QMetaType::QString) bad(QStringLiteral("language is not a text"));
                track.languageCode = language.toString();
            }
            (kind == QLatin1String("subtitle") ? state.subtitleTracks : state.audioTracks).append(track);
        }
        state.isBuffering = needBool(map, QStringLiteral("isBuffering"));
        state.isPlaying = needBool(map, QStringLiteral("isPlaying"));
        state.isPlaybackDone = needBool(map, QStringLiteral("isPlaybackDone"));
        state.duration = needMillis(map, QStringLiteral("duration"));
        state.buffered = needMillis(map, QStringLiteral("buffered"));
        state.position = needMillis(map, QStringLiteral("position"));
        state.playbackSpeed = needDouble(map, QStringLiteral("playbackSpeed"));
        state.volume = needDouble(map, QStringLiteral("volume"));
        const EncodableMap size = needMap(need(map, QStringLiteral("videoSize")), QStringLiteral("videoSize"));
        state.videoSize = QSizeF(needDouble(size, QStringLiteral("width")), needDouble(size, QStringLiteral("height")));
        // Fixed here, not read from the event.
        state.fit = PlayerFitMode::fit;
        return state;
    });
}

} // namespace vireo
