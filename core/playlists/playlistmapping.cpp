/*
 * Converts a stored playlist row into the domain playlist and back. The round trip is not exact: a
 * missing expiration date becomes 0, repeated output formats collapse, the interval loses part
 * hours and at most one guide source survives. Code that compares rows should therefore compare
 * two that both went through the mapping.
 */
#include "core/playlists/playlistmapping.h"

#include "core/apperror.h"
#include "core/records/ids.h"

namespace vireo {

namespace {
constexpr qint64 kHourMs = 3600 * 1000LL;
}

PlaylistInfo playlistInfoFromRealm(const RealmPlaylist& row, const QList<EpgSource>& sources) {
    if (!row.refresh_preferences)
        throw AppError(QStringLiteral("Playlist ") + row.id + QStringLiteral(" is stored without refresh preferences"));
    PlaylistInfo info;
    info.id = row.id;
    info.name = row.name;
    // Derived from the id alone; the way back writes no provider type.
    info.providerData.providerType = isOneStreamPlaylistId(row.id) ? ProviderType::oneStream : ProviderType::xtream;
    info.providerData.url = row.url;
    info.providerData.expirationDate = row.expiration_date_ms;
    info.providerData.allowedOutputs = row.allowed_output_formats;
    info.providerData.timeZone = row.timezone;
    const RealmRefreshPreferences& refresh = *row.refresh_preferences;
    info.refreshPreferences.lastRefresh = refresh.last_refresh_date_ms;
    info.refreshPreferences.live = refresh.live;
    info.refreshPreferences.movies = refresh.movies;
    info.refreshPreferences.series = refresh.series;
    info.refreshPreferences.interval = std::chrono::milliseconds(refresh.interval_hours * kHourMs);
    if (row.epg_source) {
        // An epg_source that matches none of the sources leaves the list empty and is not an
        // error.
        for (const EpgSource& source : sources)
            if (source.id == *row.epg_source) info.epgSources.append(source);
    }
    if (row.cloud_preferences) {
        info.cloudSync = CloudSyncLinked{row.cloud_preferences->user_id, row.cloud_preferences->latest_sync_date_ms,
                                         row.cloud_preferences->enabled};
    } else {
        info.cloudSync = CloudSyncOff{};
    }
    info.preferHls = row.prefer_hls;
    return info;
}

RealmPlaylist realmPlaylistFromDomain(const PlaylistInfo& playlist, const QStringList& sourceIds) {
    RealmPlaylist row;
    row.id = playlist.id;
    row.name = playlist.name;
    row.url = playlist.providerData.url;
    row.expiration_date_ms = playlist.providerData.expirationDate.value_or(0);
    row.prefer_hls = playlist.preferHls;
    row.timezone = playlist.providerData.timeZone;
    // Drops repeats and keeps the order of first appearance.
    for (const QString& format : playlist.providerData.allowedOutputs)
        if (!row.allowed_output_formats.contains(format)) row.allowed_output_formats.append(format);
    RealmRefreshPreferences refresh;
    refresh.live = playlist.refreshPreferences.live;
    refresh.movies = playlist.refreshPreferences.movies;
    refresh.series = playlist.refreshPreferences.series;
    // Integer division rounds down: 5400000 ms (90 minutes) is stored as 1 hour, and anything
    // under an hour as 0. Reading multiplies back, so 1 returns as 3600000 ms.
    refresh.interval_hours = playlist.refreshPreferences.interval.count() / kHourMs;
    refresh.last_refresh_date_ms = playlist.refreshPreferences.lastRefresh;
    row.refresh_preferences = refresh;
    if (const auto* linked = std::get_if<CloudSyncLinked>(&playlist.cloudSync))
        row.cloud_preferences = RealmCloudSyncPreferences{linked->enabled, linked->latestSyncDate, linked->userId};
    // Further ids are dropped; with none, the row has no guide source.
    if (!sourceIds.isEmpty()) row.epg_source = sourceIds.first();
    return row;
}

} // namespace vireo
