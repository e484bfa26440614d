/*
 * Moves user data between the local store and the cloud's records, in both directions. The collect
 * functions read playback, favourites and groups into an upload; applyCloudUserData() writes a
 * downloaded user back through the merge functions. Both sides are limited to the playlists that
 * installedPlaylists() finds for the user. Stored keys have the form playlist#id, which intKey()
 * takes apart for the upload and the merges put together again. Conflicts are settled by date, one
 * record at a time, and an equal date goes to the cloud.
 */
#include "cloud/sync/cloudrecords.h"

#include "core/records/ids.h"
#include "core/store/groupclasses.h"
#include "core/store/playlistclasses.h"
#include "core/store/realm.h"
#include "core/store/userdataclasses.h"

#include <QHash>
#include <QSet>
#include <cmath>
#include <limits>

namespace vireo {

using namespace sync;

namespace {

UtcTime dateOf(qint64 ms) { return UtcTime::fromMillis(ms); }

// The playlist and integer id of a stored key, none for a 1-Stream key; throws for a key that
// does not parse.
std::optional<std::pair<QString, qint64>> intKey(const QString& key) {
    const ContentId id = ContentId::parse(key);
    if (!id.externalId.isInt()) return std::nullopt;
    return std::pair{id.playlistId, id.externalId.intValue()};
}

// The rows whose optional part is present. The callers dereference that part without testing it
// again, so the column must belong to the part they read.
template <typename Row>
QList<Row> withColumn(Realm& realm, const char* column) {
    return realm.objects<Row>(Query().isNotNull(QString::fromLatin1(column)));
}

// Adds one record for each row with playback whose playlist is installed. keyOf names the key that
// gives the playlist and content id; make may complete the record, or answer false to leave it
// out. The episode id starts at -1, which stays for channels and movies.
template <typename Row, typename KeyOf, typename Make>
void addPending(QList<PendingContent>& out, Realm& realm, const QSet<QString>& installed, SyncContentType type,
                KeyOf keyOf, Make make) {
    for (const Row& row : withColumn<Row>(realm, "playback__date_ms")) {
        auto key = intKey(keyOf(row));
        if (!key || !installed.contains(key->first)) continue;
        const RealmPlayback& p = *row.playback;
        PendingContent item{key->first, dateOf(p.date_ms), p.is_deleted, type, key->second, -1,
                            playbackPercent(p.position_ms, p.duration_ms), p.position_ms};
        if (make(row, item)) out.append(item);
    }
}

// A favourite that was taken back is sent too, with is_favorite false and its date, so that the
// removal can win over an older mark elsewhere.
template <typename Row, typename KeyOf>
void addFavorites(QList<FavoriteContent>& out, Realm& realm, const QSet<QString>& installed, SyncContentType type,
                  KeyOf keyOf) {
    for (const Row& row : withColumn<Row>(realm, "favorite_data__date_ms")) {
        auto key = intKey(keyOf(row));
        if (!key || !installed.contains(key->first)) continue;
        out.append(FavoriteContent{key->first, row.favorite_data->is_favorite, dateOf(row.favorite_data->date_ms), type, key->second});
    }
}

QSet<QString> setOf(const QStringList& ids) { return QSet<QString>(ids.begin(), ids.end()); }

// The cloud wins ties.
bool cloudWins(qint64 cloudMs, qint64 storedMs) { return cloudMs >= storedMs; }

// Writes the favourites of one type into their rows. Row and key are chosen by the caller and must
// fit the type, since the key is built from contentId alone.
template <typename Row>
void mergeFavorites(Realm& realm, const SyncUser& user, const QStringList& linked, SyncContentType type,
                    QString Row::*key) {
    const QSet<QString> allowed = setOf(linked);
    realm.write([&](Realm& r) {
        for (const FavoriteContent& f : user.favorites) {
            if (f.type != type || !allowed.contains(f.playlist)) continue;
            const QString k = f.playlist + u'#' + QString::number(f.contentId);
            const RealmFavorite favourite{f.date.millis(), f.isFavorite};
            // Starts from the stored row, so that its other parts, such as the playback, are
            // written back with the new favourite. A new row has no favourite yet and takes the
            // cloud's without comparing dates.
            Row row = r.find<Row>(k).value_or(Row{});
            row.*key = k;
            if (row.favorite_data && !cloudWins(favourite.date_ms, row.favorite_data->date_ms)) continue;
            row.favorite_data = favourite;
            r.add(row);
        }
    });
}

// The counterpart of mergeFavorites() for playback. With keepsPosition false only the date and the
// deleted flag come from the cloud, and position and duration are stored as 0.
template <typename Row>
void mergePlayback(Realm& realm, const SyncUser& user, const QStringList& linked, SyncContentType type,
                   QString Row::*key, bool keepsPosition) {
    const QSet<QString> allowed = setOf(linked);
    realm.write([&](Realm& r) {
        for (const PendingContent& p : user.pending) {
            if (p.type != type || !allowed.contains(p.playlist)) continue;
            const bool episode = type == SyncContentType::Series;
            // Episodes are stored under their own id, while contentId holds the series; channels
            // and movies have only contentId.
            const QString k = p.playlist + u'#' + QString::number(episode ? p.episodeId : p.contentId);
            // The cloud's record carries a percentage and a position but no duration, so the
            // duration is worked out again from the two.
            const RealmPlayback playback{p.date.millis(), p.isDeleted, keepsPosition ? durationFromPercent(p) : 0,
                                         keepsPosition ? p.positionInMilliseconds : 0};
            std::optional<Row> stored = r.find<Row>(k);
            Row row = stored.value_or(Row{});
            row.*key = k;
            if constexpr (std::is_same_v<Row, RealmEpisodeUserData>) {
                // Only a new row needs its series. collectPlaybackUpload() reads the playlist and
                // the series id from this field, so an episode that came from the cloud must have
                // it before it can be sent back.
                if (!stored) row.internal_series_id = p.playlist + u'#' + QString::number(p.contentId);
            }
            if (row.playback && !cloudWins(playback.date_ms, row.playback->date_ms)) continue;
            row.playback = playback;
            r.add(row);
        }
    });
}

// Builds the member's own key from group and channel: group g1 with item 7 of playlist p gives
// g1#p#7, and p#7 as the channel. The same channel can so be a member of several groups.
RealmChannelInGroup member(const Group& g, const ItemInGroup& item) {
    const QString key = item.playlist + u'#' + QString::number(item.id);
    return RealmChannelInGroup{g.id + u'#' + key, key, g.id, item.date.millis(), item.isRemoved};
}

} // namespace

// A playlist counts when its cloud preferences exist, belong to this user and are enabled. One
// linked by another user is left out, which keeps two accounts on one machine apart.
QStringList installedPlaylists(Realm& realm, const QString& uid) {
    QStringList out;
    for (const RealmPlaylist& p : realm.all<RealmPlaylist>())
        if (p.cloud_preferences && p.cloud_preferences->user_id == uid && p.cloud_preferences->enabled) out << p.id;
    return out;
}

// A fraction from 0 to 1, not a number out of 100: 30000 of 120000 ms gives 0.25. With no known
// duration any positive position counts as 1.0, and a position beyond the duration is cut to 1.0.
double playbackPercent(qint64 positionMs, qint64 durationMs) {
    if (durationMs == 0) return positionMs == 0 ? 0.0 : (positionMs > 0 ? 1.0 : 0.0);
    const double percent = double(positionMs) / double(durationMs);
    if (std::isnan(percent)) return 0.0;
    return std::clamp(percent, 0.0, 1.0);
}

// The reverse of playbackPercent(): 30000 ms at 0.25 gives 120000 ms. After a cut to 1.0 the
// duration comes back equal to the position, so 5000 ms with an unknown duration returns as 5000
// of 5000.
qint64 durationFromPercent(const PendingContent& pending) {
    // Nothing can be derived from 0, and dividing by it would give infinity or no number.
    if (pending.percent == 0.0) return 0;
    const double duration = double(pending.positionInMilliseconds) / pending.percent;
    // The limit lies just below the largest qint64; converting a larger double to an integer is
    // undefined in C++.
    if (!std::isfinite(duration) || std::abs(duration) >= 9.2e18) return 0;
    return qint64(std::trunc(duration));
}

// Gathers playback of channels, movies and episodes into one list. The playlist ids go along even
// when the list is empty.
SyncUpload collectPlaybackUpload(Realm& realm, const QString& uid) {
    const QStringList ids = installedPlaylists(realm, uid);
    const QSet<QString> installed = setOf(ids);
    QList<PendingContent> items;
    auto keep = [](const auto&, PendingContent&) { return true; };
    addPending<RealmChannelUserData>(items, realm, installed, SyncContentType::Channel,
                                     [](const RealmChannelUserData& r) { return r.internal_channel_id; }, keep);
    addPending<RealmMovieUserData>(items, realm, installed, SyncContentType::Movie,
                                   [](const RealmMovieUserData& r) { return r.internal_movie_id; }, keep);
    // An episode is sent under its series: the content id comes from the series key and the
    // episode id is filled in here. A row whose episode key holds no integer id is dropped.
    addPending<RealmEpisodeUserData>(items, realm, installed, SyncContentType::Series,
                                     [](const RealmEpisodeUserData& r) { return r.internal_series_id; },
                                     [](const RealmEpisodeUserData& r, PendingContent& item) {
                                         auto episode = intKey(r.internal_episode_id);
                                         if (!episode) return false;
                                         item.episodeId = episode->second;
                                         return true;
                                     });
    return SyncUpload{ids, items};
}

// Favourites belong to whole series, so the third source is the series rows, where the playback
// upload reads episode rows.
SyncUpload collectFavoritesUpload(Realm& realm, const QString& uid) {
    const QStringList ids = installedPlaylists(realm, uid);
    const QSet<QString> installed = setOf(ids);
    QList<FavoriteContent> items;
    addFavorites<RealmChannelUserData>(items, realm, installed, SyncContentType::Channel,
                                       [](const RealmChannelUserData& r) { return r.internal_channel_id; });
    addFavorites<RealmMovieUserData>(items, realm, installed, SyncContentType::Movie,
                                     [](const RealmMovieUserData& r) { return r.internal_movie_id; });
    addFavorites<RealmSeriesUserData>(items, realm, installed, SyncContentType::Series,
                                      [](const RealmSeriesUserData& r) { return r.internal_series_id; });
    return SyncUpload{ids, items};
}

// Sends every group, deleted ones and those left without members included, because the deleted
// flag and the name travel with the group itself. Only the members are filtered by playlist.
SyncUpload collectGroupsUpload(Realm& realm, const QString& uid) {
    const QStringList ids = installedPlaylists(realm, uid);
    const QSet<QString> installed = setOf(ids);
    QList<Group> groups;
    for (const RealmGroup& g : realm.all<RealmGroup>()) {
        Group group{g.id, g.name, SyncContentType::Channel, dateOf(g.creation_date_ms), dateOf(g.last_modification_date_ms), {},
                    g.is_deleted};
        for (const RealmChannelInGroup& m : g.channels) {
            auto key = intKey(m.internal_channel_id);
            // Members of playlists that are not in this user's cloud stay on this machine.
            if (!key || !installed.contains(key->first)) continue;
            group.items.append(ItemInGroup{key->second, key->first, dateOf(m.add_date_ms), m.is_removed});
        }
        groups.append(group);
    }
    return SyncUpload{ids, groups};
}

// Brings the cloud's groups into the store by group id. The date of the group decides for name,
// flag and members together; the members' own dates are stored but not compared.
void mergeGroups(Realm& realm, const SyncUser& user, const QStringList& linked) {
    const QSet<QString> allowed = setOf(linked);
    realm.write([&](Realm& r) {
        for (const Group& g : user.groups) {
            // Items of playlists not linked here are left out, as their channels are not synced on
            // this machine.
            QList<ItemInGroup> items;
            for (const auto& item : g.items)
                if (allowed.contains(item.playlist)) items.append(item);
            std::optional<RealmGroup> stored = r.find<RealmGroup>(g.id);
            if (stored) {
                const qint64 cloud = g.lastModificationDate.millis();
                // Only a strictly older cloud version is skipped, the same rule as cloudWins().
                if (cloud < stored->last_modification_date_ms) continue;
                stored->name = g.name;
                stored->last_modification_date_ms = cloud;
                stored->is_deleted = g.isDeleted;
                if (!g.isDeleted) {
                    for (const ItemInGroup& item : items) {
                        const RealmChannelInGroup m = member(g, item);
                        // Replaces the member for the same channel instead of adding a second one.
                        // Members the cloud does not mention stay, so a removal arrives as an item
                        // with isRemoved set, not as a missing item.
                        stored->channels.removeIf([&m](const RealmChannelInGroup& c) { return c.internal_channel_id == m.internal_channel_id; });
                        stored->channels.append(m);
                    }
                } else {
                    // The group's row stays with its deleted flag, so the next upload still
                    // reports the deletion; only its contents go.
                    stored->channels.clear();
                    stored->ordering.clear();
                }
                // A deleted group that was never stored here matches neither branch and leaves no
                // row.
                r.add(*stored);
            } else if (!g.isDeleted) {
                RealmGroup created{g.id, g.name, g.creationDate.millis(), g.lastModificationDate.millis(), false, {}, {}};
                for (const ItemInGroup& item : items) created.channels.append(member(g, item));
                r.add(created);
            }
        }
    });
}

void mergeChannelFavorites(Realm& realm, const SyncUser& user, const QStringList& linked) {
    mergeFavorites<RealmChannelUserData>(realm, user, linked, SyncContentType::Channel, &RealmChannelUserData::internal_channel_id);
}
void mergeMovieFavorites(Realm& realm, const SyncUser& user, const QStringList& linked) {
    mergeFavorites<RealmMovieUserData>(realm, user, linked, SyncContentType::Movie, &RealmMovieUserData::internal_movie_id);
}
void mergeSeriesFavorites(Realm& realm, const SyncUser& user, const QStringList& linked) {
    mergeFavorites<RealmSeriesUserData>(realm, user, linked, SyncContentType::Series, &RealmSeriesUserData::internal_series_id);
}
void mergeMoviePlayback(Realm& realm, const SyncUser& user, const QStringList& linked) {
    mergePlayback<RealmMovieUserData>(realm, user, linked, SyncContentType::Movie, &RealmMovieUserData::internal_movie_id, true);
}
void mergeEpisodePlayback(Realm& realm, const SyncUser& user, const QStringList& linked) {
    mergePlayback<RealmEpisodeUserData>(realm, user, linked, SyncContentType::Series, &RealmEpisodeUserData::internal_episode_id, true);
}
// Channels pass false for keepsPosition: for them only when they were played is kept.
void mergeChannelPlayback(Realm& realm, const SyncUser& user, const QStringList& linked) {
    mergePlayback<RealmChannelUserData>(realm, user, linked, SyncContentType::Channel, &RealmChannelUserData::internal_channel_id, false);
}

// The linked playlists are read once, so every merge works with the same list. Each merge then
// writes in a transaction of its own: if one throws, the earlier ones stay applied. Favourites and
// playback of channels and movies share rows, which works because each merge reads the row again
// before it changes its part.
void applyCloudUserData(Realm& realm, const SyncUser& user) {
    const QStringList linked = installedPlaylists(realm, user.uid);
    mergeGroups(realm, user, linked);
    mergeChannelFavorites(realm, user, linked);
    mergeMovieFavorites(realm, user, linked);
    mergeSeriesFavorites(realm, user, linked);
    mergeMoviePlayback(realm, user, linked);
    mergeEpisodePlayback(realm, user, linked);
    mergeChannelPlayback(realm, user, linked);
}

} // namespace vireo
