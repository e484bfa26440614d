#pragma once

#include "core/records/epg.h"
#include "core/records/playlist.h"
#include "sources/addresses/streamurlbuilder.h"

#include <QTimeZone>

namespace vireo {

// The replay address of a past programme of a channel.
class CatchupUrlBuilder {
public:
    virtual ~CatchupUrlBuilder() = default;
    virtual FutureResult<QUrl> build(const Channel& channel, const EpgProgram& program) = 0;
};

// The programme's start in the given zone as "yyyy-MM-dd:HH-mm".
QString catchupStartText(qint64 startMs, const QTimeZone& zone = QTimeZone::systemTimeZone());
// The provider's zone: the playlist's stored time zone ("Europe/Berlin"), else the fallback when
// it has none or an unknown one.
QTimeZone catchupZone(const PlaylistInfo& playlist, const QTimeZone& fallback);
// The whole minutes between start and end, however they are ordered.
qint64 catchupMinutes(qint64 startMs, qint64 endMs);

// Xtream: /streaming/timeshift.php?username&password&stream&start&duration;
// 1-Stream: /play/link_archive/(replay id)/(token)/(start)/duration_(minutes)[.format].
// The start is written in the playlist's own time zone (the provider's clock), zone when it has none.
class ProviderCatchupUrlBuilder : public CatchupUrlBuilder {
public:
    explicit ProviderCatchupUrlBuilder(std::shared_ptr<PlaylistService> playlists,
                                       OneStreamTokenSource tokens = defaultOneStreamTokenSource(),
                                       QTimeZone zone = QTimeZone::systemTimeZone());
    FutureResult<QUrl> build(const Channel& channel, const EpgProgram& program) override;

private:
    std::shared_ptr<PlaylistService> m_playlists;
    OneStreamTokenSource m_tokens;
    QTimeZone m_zone;
};

} // namespace vireo
