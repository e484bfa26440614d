/*
 * Renders playlists, their settings and the save inputs as text. ProviderData and EpgSource pass
 * their url through redactSecrets() before TextForm receives it, and the records that contain them
 * add no address of their own.
 */
#include "core/records/playlist.h"

#include "core/redact.h"
#include "core/textform.h"

namespace vireo {

// The url carries the user name and password as query parameters. Only the text is redacted; the
// member keeps the full address.
QString ProviderData::toString() const {
    return TextForm(u"ProviderData")
        .field(u"providerType", providerType)
        .field(u"url", redactSecrets(url))
        .date(u"expirationDate", expirationDate)
        .field(u"allowedOutputs", allowedOutputs)
        .field(u"timeZone", timeZone)
        .done();
}

// lastRefresh is an instant and uses date(), while interval is a length of time and uses field().
QString RefreshPreferences::toString() const {
    return TextForm(u"RefreshPreferences")
        .date(u"lastRefresh", lastRefresh)
        .field(u"live", live)
        .field(u"movies", movies)
        .field(u"series", series)
        .field(u"interval", interval)
        .done();
}

QString CloudSyncLinked::toString() const {
    return TextForm(u"CloudSyncLinked")
        .field(u"userId", userId)
        .date(u"latestSyncDate", latestSyncDate)
        .field(u"enabled", enabled)
        .done();
}

// A further address member would need the same redactSecrets() call as url.
QString EpgSource::toString() const {
    return TextForm(u"EpgSource")
        .field(u"id", id)
        .field(u"url", redactSecrets(url))
        .field(u"relatedPlaylist", relatedPlaylist)
        .field(u"history", history)
        .date(u"lastRefresh", lastRefresh)
        .field(u"name", name)
        .field(u"refreshInterval", refreshInterval)
        .field(u"offset", offset)
        .done();
}

// providerData and epgSources are added as records, not by their url, so that their own toString()
// can do the redaction.
QString PlaylistInfo::toString() const {
    return TextForm(u"PlaylistInfo")
        .field(u"id", id)
        .field(u"name", name)
        .field(u"providerData", providerData)
        .field(u"refreshPreferences", refreshPreferences)
        .field(u"epgSources", epgSources)
        .field(u"cloudSync", cloudSync)
        .field(u"preferHls", preferHls)
        .done();
}

// Create and update hold the same PlaylistInfo, so only the outer name tells them apart in the
// text.
QString CreatePlaylist::toString() const { return TextForm(u"CreatePlaylist").field(u"playlist", playlist).done(); }
QString UpdatePlaylist::toString() const { return TextForm(u"UpdatePlaylist").field(u"playlist", playlist).done(); }

} // namespace vireo
