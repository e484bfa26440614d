#pragma once

#include "core/store/classes.h"
#include "legacy/store/legacyownership.h"
#include "legacy/store/legacyrecords.h"

#include <optional>

namespace vireo {

// The converters of legacy records into data-store records. "none" skips the record.
RealmPlaylist convertLegacyPlaylist(const IsarProfile& profile); // throws without uuid
// The playlist's guide source; sets the playlist's epg_source to its id, which is derived from
// the playlist id, so a repeated migration replaces the source instead of adding one.
RealmEpgSource legacyPlaylistEpgSource(RealmPlaylist& playlist);
QString legacyEpgSourceId(const QString& playlistId);

using LegacyPlaylists = QList<IsarProfile>;
std::optional<RealmCategory> convertLegacyCategory(const IsarCategory& record, const LegacyPlaylists& playlists);
std::optional<RealmChannel> convertLegacyChannel(const IsarChannel& record, const LegacyPlaylists& playlists);
std::optional<RealmMovie> convertLegacyMovie(const IsarMovie& record, const LegacyPlaylists& playlists);
std::optional<RealmSeries> convertLegacySeries(const IsarSeries& record, const LegacyPlaylists& playlists);
std::optional<RealmCategoryUserData> convertLegacyCategoryUserData(const IsarCategoryUserData& record,
                                                                   const LegacyPlaylists& playlists);
std::optional<RealmChannelUserData> convertLegacyChannelUserData(const IsarChannelUserData& record,
                                                                 const LegacyPlaylists& playlists);
std::optional<RealmMovieUserData> convertLegacyMovieUserData(const IsarMovieUserData& record, const LegacyPlaylists& playlists);
std::optional<RealmSeriesUserData> convertLegacySeriesUserData(const IsarSeriesUserData& record,
                                                               const LegacyPlaylists& playlists);
std::optional<RealmEpisodeUserData> convertLegacyEpisodeUserData(const IsarEpisodeUserData& record,
                                                                 const LegacyPlaylists& playlists);
std::optional<RealmGroup> convertLegacyGroup(const IsarChannelGroupV2& record, const LegacyPlaylists& playlists);
std::optional<RealmChannelInGroup> convertLegacyGroupMember(const IsarEmbeddedChannelInGroup& member,
                                                            const IsarChannelGroupV2& group, const LegacyPlaylists& playlists);

RealmPlayback convertLegacyPlayback(const IsarPlayback& playback);
RealmFavorite convertLegacyFavorite(const IsarFavorite& favorite);
RealmVisibility convertLegacyVisibility(const IsarVisibility& visibility);
// position / percent, truncated toward zero; 0 when the quotient is not finite or does not fit.
qint64 legacyPlaybackDuration(const IsarPlayback& playback);

// value × factor for a stored count in another unit: the null marker gives 0, a product beyond
// 64 bits the nearest limit.
qint64 legacyScaled(qint64 value, qint64 factor);
// The extension of the last path segment of a movie address ("mkv" of ".../film.mkv?x=1");
// empty when that segment has no point.
std::optional<QString> legacyContainerExtension(const QString& url);

} // namespace vireo
