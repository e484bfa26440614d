#pragma once

#include "core/records/playlist.h"
#include "core/store/playlistclasses.h"

#include <QList>
#include <QStringList>

namespace vireo {

// PlaylistInfo::fromRealm: sources are all stored guide sources; the playlist gets the one its
// epg_source names. Throws for a playlist stored without refresh preferences.
PlaylistInfo playlistInfoFromRealm(const RealmPlaylist& row, const QList<EpgSource>& sources);
// RealmPlaylist::fromDomain: epg_source is the first of sourceIds; the interval in whole hours.
RealmPlaylist realmPlaylistFromDomain(const PlaylistInfo& playlist, const QStringList& sourceIds);

} // namespace vireo
