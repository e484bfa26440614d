#pragma once

#include "core/sync/syncdocuments.h"

#include <QString>
#include <QStringList>

namespace vireo {

class Realm;

// The store side of the sync: collecting the uploads from the data store and merging the
// cloud's document into it. Each function works on the Realm it is given (a worker's own).

// Ids of the local playlists linked to the user (cloud preferences of that user id, enabled),
// in store order: only these are reported to, and uploaded for, that user.
QStringList installedPlaylists(Realm& realm, const QString& uid);

// position / duration as a real: 0 when both are 0, otherwise clamped to 0 … 1.
double playbackPercent(qint64 positionMs, qint64 durationMs);
// position / percent toward zero; 0 when that is no whole number.
qint64 durationFromPercent(const sync::PendingContent& pending);

// The whole current state of one kind of user data of the user's installed playlists.
// A key that does not parse throws; items of 1-Stream playlists are left out.
sync::SyncUpload collectPlaybackUpload(Realm& realm, const QString& uid);
sync::SyncUpload collectFavoritesUpload(Realm& realm, const QString& uid);
// Every group (deleted ones too); members of 1-Stream channels are left out.
sync::SyncUpload collectGroupsUpload(Realm& realm, const QString& uid);

// The seven merge steps, each one write transaction, in this order; the cloud wins ties.
// Items are merged for the playlists linked to the user only (see installedPlaylists).
void mergeGroups(Realm& realm, const SyncUser& user, const QStringList& linked);
void mergeChannelFavorites(Realm& realm, const SyncUser& user, const QStringList& linked);
void mergeMovieFavorites(Realm& realm, const SyncUser& user, const QStringList& linked);
void mergeSeriesFavorites(Realm& realm, const SyncUser& user, const QStringList& linked);
void mergeMoviePlayback(Realm& realm, const SyncUser& user, const QStringList& linked);
void mergeEpisodePlayback(Realm& realm, const SyncUser& user, const QStringList& linked);
void mergeChannelPlayback(Realm& realm, const SyncUser& user, const QStringList& linked);
void applyCloudUserData(Realm& realm, const SyncUser& user);

} // namespace vireo
