/*
 * Converts guide sources between the stored form, in days, hours and minutes, and the millisecond
 * form used elsewhere. It also derives a playlist's default source, applies partial changes to a
 * source and reads the links from playlists to sources that the programme reads start from.
 */
#include "core/epg/epgsources.h"

#include "core/epg/recordid.h"
#include "core/store/realm.h"

#include <QUrl>

namespace vireo {

namespace {
using namespace std::chrono;
constexpr qint64 kDayMs = 24 * 3600 * 1000LL;
constexpr qint64 kHourMs = 3600 * 1000LL;
constexpr qint64 kMinuteMs = 60 * 1000LL;
} // namespace

EpgSource epgSourceFromRealm(const RealmEpgSource& row) {
    EpgSource source;
    source.id = row.id;
    source.url = row.url;
    source.relatedPlaylist = row.related_playlist;
    source.history = milliseconds(row.history_in_days * kDayMs);
    source.lastRefresh = row.latest_refresh_date_ms;
    source.name = row.name;
    source.refreshInterval = milliseconds(row.refresh_interval_hours * kHourMs);
    source.offset = milliseconds(row.offset_minutes * kMinuteMs);
    return source;
}

QList<EpgSource> readAllEpgSources(Realm& realm) {
    QList<EpgSource> out;
    for (const RealmEpgSource& row : realm.all<RealmEpgSource>()) out.append(epgSourceFromRealm(row));
    return out;
}

RealmEpgSource realmEpgSourceFromDomain(const EpgSource& source) {
    RealmEpgSource row;
    row.id = source.id;
    row.name = source.name;
    row.url = source.url;
    row.related_playlist = source.relatedPlaylist;
    // Integer division, so a round trip can lose time: 36 hours of history are stored as 1 day and
    // come back as 24 hours, and an offset of -90 seconds is stored as -1 minute.
    row.history_in_days = source.history.count() / kDayMs;
    row.refresh_interval_hours = source.refreshInterval.count() / kHourMs;
    row.offset_minutes = source.offset.count() / kMinuteMs;
    row.latest_refresh_date_ms = source.lastRefresh;
    return row;
}

EpgSource defaultEpgSourceFor(const PlaylistInfo& playlist, std::optional<QString> id) {
    QUrl url(playlist.providerData.url);
    url.setFragment(QString());
    url.setUserInfo(QString());
    if (playlist.providerData.providerType == ProviderType::oneStream) {
        url.setPath(QStringLiteral("/play/b2c/v1/xml-epg"));
        url.setQuery(QString());
    } else {
        // Only the path changes: /get.php?username=u&password=p becomes
        // /xmltv.php?username=u&password=p, on the same scheme, host and port.
        url.setPath(QStringLiteral("/xmltv.php")); // the username and password query stays
    }
    EpgSource source;
    source.id = id ? *id : newRecordId();
    source.url = url.toString(QUrl::FullyEncoded);
    source.relatedPlaylist = playlist.id;
    source.history = milliseconds(5 * kDayMs);
    source.refreshInterval = milliseconds(kDayMs);
    source.offset = milliseconds(0);
    source.lastRefresh = 0;
    source.name = QUrl(playlist.providerData.url).host();
    return source;
}

EpgSource copyWith(const EpgSource& source, const EpgSourceChanges& changes) {
    EpgSource copy = source;
    // A change counts when its optional is set, so an empty name or a zero offset does replace the
    // old value.
    if (changes.url) copy.url = *changes.url;
    if (changes.history) copy.history = *changes.history;
    if (changes.lastRefresh) copy.lastRefresh = *changes.lastRefresh;
    if (changes.name) copy.name = *changes.name;
    if (changes.refreshInterval) copy.refreshInterval = *changes.refreshInterval;
    if (changes.offset) copy.offset = *changes.offset;
    return copy;
}

GuideSourceLinks readGuideSourceLinks(Realm& realm) {
    GuideSourceLinks links;
    for (const EpgSource& source : readAllEpgSources(realm)) links.sources.insert(source.id, source);
    // A playlist without a source is entered too, with an empty optional. The id it names may be
    // absent from links.sources, so readers have to look it up with care.
    for (const RealmPlaylist& playlist : realm.all<RealmPlaylist>())
        links.playlistSources.insert(playlist.id, playlist.epg_source);
    return links;
}

} // namespace vireo
