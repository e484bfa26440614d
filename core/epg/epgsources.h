#pragma once

#include "core/records/playlist.h"
#include "core/store/playlistclasses.h"

#include <QHash>
#include <QString>
#include <chrono>
#include <optional>

namespace vireo {

class Realm;

// EpgSource::fromRealm
EpgSource epgSourceFromRealm(const RealmEpgSource& row);
// Every stored source, in store order.
QList<EpgSource> readAllEpgSources(Realm& realm);
// The stored form: history in whole days, interval in whole hours, offset in whole minutes
// (remainders dropped, toward zero).
RealmEpgSource realmEpgSourceFromDomain(const EpgSource& source);

// EpgSource::defaultFor: the provider's own guide of a playlist ("xmltv.php" with the account's
// query for Xtream, "play/b2c/v1/xml-epg" for 1-Stream), 5 days of history, refreshed daily.
// id is a new record id unless one is given.
EpgSource defaultEpgSourceFor(const PlaylistInfo& playlist, std::optional<QString> id = std::nullopt);

// EpgSource::copyWith: the fields given replace the source's; id and relatedPlaylist stay.
struct EpgSourceChanges {
    std::optional<QString> url;
    std::optional<std::chrono::milliseconds> history;
    std::optional<qint64> lastRefresh;
    std::optional<QString> name;
    std::optional<std::chrono::milliseconds> refreshInterval;
    std::optional<std::chrono::milliseconds> offset;
};
EpgSource copyWith(const EpgSource& source, const EpgSourceChanges& changes);

// What the guide reads need, read in one go (for RealmHolder::runInWorker).
struct GuideSourceLinks {
    QHash<QString, std::optional<QString>> playlistSources; // playlist id → its epg_source
    QHash<QString, EpgSource> sources;                      // source id → source
};
GuideSourceLinks readGuideSourceLinks(Realm& realm);

} // namespace vireo
