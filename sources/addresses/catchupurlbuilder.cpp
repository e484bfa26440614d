/*
 * Builds the address that replays a past programme of a channel, in one of two forms chosen by the
 * type of the channel's external id. A text id gives a path with an authorization token; any other
 * id gives a query with the account from the playlist's stored address. Both need the playlist
 * loaded first, for its address and time zone, and share the start text and the length in minutes.
 */
#include "sources/addresses/catchupurlbuilder.h"

#include "core/playlists/playlistservice.h"
#include "core/util.h"
#include "sources/providers/queryencoding.h"

#include <QDateTime>

namespace vireo {

// The zone decides the text: 0 ms gives "1970-01-01:00-00" in UTC and "1970-01-01:01-00" one hour
// east. Seconds are dropped.
QString catchupStartText(qint64 startMs, const QTimeZone& zone) {
    return QDateTime::fromMSecsSinceEpoch(startMs, zone).toString(QStringLiteral("yyyy-MM-dd:HH-mm"));
}

QTimeZone catchupZone(const PlaylistInfo& playlist, const QTimeZone& fallback) {
    const std::optional<QString>& name = playlist.providerData.timeZone;
    if (isNullOrBlank(name)) return fallback;
    // Trimmed because a zone id has to match exactly; a name that Qt does not know ends in the
    // fallback, as a blank one does.
    const QTimeZone zone(name->trimmed().toUtf8());
    return zone.isValid() ? zone : fallback;
}

// Whole minutes, rounded down, whatever the order of the times: 5430000 ms gives 90, and 30
// seconds give 0.
qint64 catchupMinutes(qint64 startMs, qint64 endMs) { return std::abs(endMs - startMs) / 60000; }

ProviderCatchupUrlBuilder::ProviderCatchupUrlBuilder(std::shared_ptr<PlaylistService> playlists, OneStreamTokenSource tokens,
                                                     QTimeZone zone)
    : m_playlists(std::move(playlists)), m_tokens(std::move(tokens)), m_zone(std::move(zone)) {}

FutureResult<QUrl> ProviderCatchupUrlBuilder::build(const Channel& channel, const EpgProgram& program) {
    // Channel and programme are copied, since the caller's references may be gone before the later
    // steps run.
    return runCatchingAsync([this, channel, program]() -> QFuture<QUrl> {
        const bool oneStream = channel.id.externalId.isString();
        // The path below dereferences the replay id and relies on this check.
        if (oneStream && isNullOrBlank(channel.oneStreamReplayId))
            throw AppError(QStringLiteral("Channel has no replay capability"));
        const QString minutes = QString::number(catchupMinutes(program.start, program.end));
        auto playlist = loadPlaylistOf(*m_playlists, channel.id);

        if (!oneStream) {
            // Captures a copy of the zone and not this object, so the step does not depend on the
            // builder still existing when the playlist arrives.
            return playlist.then([channel, program, minutes, zone = m_zone](const PlaylistInfo& p) {
                const QString start = catchupStartText(program.start, catchupZone(p, zone));
                // User name and password are taken from the query of the stored address.
                const QUrl stored(p.providerData.url);
                return providerUrl(stored, {QStringLiteral("streaming"), QStringLiteral("timeshift.php")},
                                   {{QStringLiteral("username"), queryParameter(stored, QStringLiteral("username"))},
                                    {QStringLiteral("password"), queryParameter(stored, QStringLiteral("password"))},
                                    {QStringLiteral("stream"), channel.id.externalId.asText()},
                                    {QStringLiteral("start"), start},
                                    {QStringLiteral("duration"), minutes}});
            });
        }
        auto tokens = m_tokens;
        return playlist
            .then([channel, program, minutes, tokens, zone = m_zone](const PlaylistInfo& p) {
                const QString start = catchupStartText(program.start, catchupZone(p, zone));
                // The token comes asynchronously too, which makes a future inside a future;
                // unwrap() at the end flattens it.
                return tokens(p).then([p, channel, start, minutes](const HttpHeaders& headers) {
                    const QStringList& outputs = p.providerData.allowedOutputs;
                    QString last = QStringLiteral("duration_") + minutes;
                    // Prefers m3u8, then the first allowed output. For 90 minutes, "ts" and "m3u8"
                    // give "duration_90.m3u8", "ts" alone gives "duration_90.ts", and an empty
                    // list gives "duration_90".
                    if (!outputs.isEmpty())
                        last += QLatin1Char('.') + (outputs.contains(QStringLiteral("m3u8")) ? QStringLiteral("m3u8") : outputs.first());
                    return providerUrl(QUrl(p.providerData.url),
                                       {QStringLiteral("play"), QStringLiteral("link_archive"), *channel.oneStreamReplayId,
                                        authorizationToken(headers), start, last});
                });
            })
            .unwrap();
    });
}

} // namespace vireo
