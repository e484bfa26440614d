/*
 * Reads, saves, deletes and watches the stored playlists. Reads and watches pick their store by
 * the calling thread, while saves and removals are handed to a writer from any thread. Rows become
 * playlists through the mapping, together with the guide sources read from the same store. A save
 * applies its change in one write and then reads the playlist back on the same store, so the
 * answer shows what was really stored.
 */
#include "core/playlists/playlistrepository.h"

#include "core/epg/epgsources.h"
#include "core/epg/recordid.h"
#include "core/playlists/playlistmapping.h"
#include "core/store/classes.h"
#include "core/store/realmholder.h"
#include "core/store/realm.h"
#include "core/store/storestream.h"
#include "core/threading/threadcontext.h"

namespace vireo {

namespace {

// The sources are loaded once for all rows. One row that cannot be mapped fails the whole list,
// because the mapping throws.
QList<PlaylistInfo> readAll(Realm& realm) {
    const QList<EpgSource> sources = readAllEpgSources(realm);
    QList<PlaylistInfo> out;
    for (const RealmPlaylist& row : realm.all<RealmPlaylist>()) out.append(playlistInfoFromRealm(row, sources));
    return out;
}

PlaylistInfo readOne(Realm& realm, const QString& playlistId) {
    const QList<EpgSource> sources = readAllEpgSources(realm);
    const QList<RealmPlaylist> rows = realm.objects<RealmPlaylist>(Query().equals(QStringLiteral("id"), playlistId));
    if (rows.isEmpty()) throw AppError(QStringLiteral("Cannot find playlist with id ") + playlistId);
    return playlistInfoFromRealm(rows.first(), sources);
}

// From the interface thread the read runs on a store worker; a worker with a store of its own
// (the task worker) reads now on it.
template <typename Fn>
auto read(const Lazy<RealmHolder>& workerStore, Fn fn) -> QFuture<std::invoke_result_t<Fn, Realm&>> {
    using T = std::invoke_result_t<Fn, Realm&>;
    // workerStore is not touched on this path, so the constructor's default one is enough on the
    // interface thread.
    if (isInterfaceThread()) return StoreWorkers::read(std::nullopt, std::move(fn));
    try {
        return QtFuture::makeReadyFuture(fn(workerStore->realm()));
    } catch (...) {
        // A read that throws becomes a failed future, so the caller meets the error in the result
        // and not as an exception from the call itself.
        return QtFuture::makeExceptionalFuture<T>(std::current_exception());
    }
}

QStringList sourceIdsOf(const PlaylistInfo& playlist) {
    QStringList ids;
    for (const EpgSource& source : playlist.epgSources) ids.append(source.id);
    return ids;
}

// The stored row with the fields that an edit changed (was to now) set to their new values;
// every other field, and each refresh setting on its own, keeps what is stored.
RealmPlaylist withChangedFields(RealmPlaylist stored, const RealmPlaylist& was, const RealmPlaylist& now) {
    // Compares was with now, not with stored. Both went through the same lossy mapping, so what it
    // loses does not count as an edit: if the stored formats repeat an entry, both sides lack the
    // repeat and the stored list stays as it is.
    auto take = [](auto& field, const auto& before, const auto& after) {
        if (before != after) field = after;
    };
    take(stored.name, was.name, now.name);
    take(stored.cloud_preferences, was.cloud_preferences, now.cloud_preferences);
    take(stored.url, was.url, now.url);
    take(stored.expiration_date_ms, was.expiration_date_ms, now.expiration_date_ms);
    take(stored.allowed_output_formats, was.allowed_output_formats, now.allowed_output_formats);
    take(stored.timezone, was.timezone, now.timezone);
    take(stored.prefer_hls, was.prefer_hls, now.prefer_hls);
    take(stored.epg_source, was.epg_source, now.epg_source);
    // Taken setting by setting, so switching live does not write back the other refresh settings,
    // such as the last refresh time.
    if (stored.refresh_preferences && was.refresh_preferences && now.refresh_preferences) {
        RealmRefreshPreferences& r = *stored.refresh_preferences;
        const RealmRefreshPreferences &a = *was.refresh_preferences, &b = *now.refresh_preferences;
        take(r.live, a.live, b.live);
        take(r.movies, a.movies, b.movies);
        take(r.series, a.series, b.series);
        take(r.interval_hours, a.interval_hours, b.interval_hours);
        take(r.last_refresh_date_ms, a.last_refresh_date_ms, b.last_refresh_date_ms);
    }
    return stored;
}

// Must run inside a write transaction. Creating and updating use the id inside the given playlist
// and ignore playlistId, whereas save() reads back by playlistId, so the caller has to pass the
// same id in both places.
void applyChange(Realm& r, const PlaylistChange& change, const QString& playlistId) {
    if (const auto* create = std::get_if<CreatePlaylist>(&change)) {
        // The default guide source, under an id no stored source has.
        const QString sourceId =
            newUniqueRecordId([&r](const QString& id) { return r.find<RealmEpgSource>(id).has_value(); });
        const EpgSource source = defaultEpgSourceFor(create->playlist, sourceId);
        // The new playlist is linked to the default source only; guide sources already listed in
        // create->playlist are not used. Both rows go into the same write, so the link does not
        // point at a source that is still to come.
        r.add(realmPlaylistFromDomain(create->playlist, {source.id}));
        r.add(realmEpgSourceFromDomain(source));
    } else if (const auto* update = std::get_if<UpdatePlaylist>(&change)) {
        // Builds the row from the given playlist alone, without looking at the stored one;
        // EditPlaylist is the change that keeps stored values.
        r.add(realmPlaylistFromDomain(update->playlist, sourceIdsOf(update->playlist)));
    } else if (const auto* edit = std::get_if<EditPlaylist>(&change)) {
        // Read, changed and written in this one write transaction: no other writer comes between.
        const auto stored = r.find<RealmPlaylist>(playlistId);
        if (!stored) throw AppError(QStringLiteral("Cannot find playlist with id ") + playlistId);
        // If epg_source names a source that no longer exists, before and after both lack it, so
        // the stored id is kept unless the edit adds a source.
        const PlaylistInfo before = playlistInfoFromRealm(*stored, readAllEpgSources(r));
        PlaylistInfo after = before;
        // Without a function nothing differs, and the stored row is written back as it was.
        if (edit->edit) edit->edit(after);
        // An edit cannot move the playlist to another id.
        after.id = before.id;
        r.add(withChangedFields(*stored, realmPlaylistFromDomain(before, sourceIdsOf(before)),
                                realmPlaylistFromDomain(after, sourceIdsOf(after))));
    } else {
        // The remaining kind of change only unlinks the guide source; the source's own row stays.
        auto stored = r.find<RealmPlaylist>(playlistId);
        if (!stored) throw AppError(QStringLiteral("Cannot find playlist with id ") + playlistId);
        stored->epg_source.reset();
        r.add(*stored);
    }
}

} // namespace

QFuture<QList<PlaylistInfo>> RealmPlaylistRepository::findAll() { return read(m_workerStore, &readAll); }

QFuture<PlaylistInfo> RealmPlaylistRepository::findById(const QString& playlistId) {
    // The id is captured by value because the read may run on another thread after this call has
    // returned.
    return read(m_workerStore, [playlistId](Realm& r) { return readOne(r, playlistId); });
}

QFuture<PlaylistInfo> RealmPlaylistRepository::save(const QString& playlistId, const PlaylistChange& change) {
    return StoreWorkers::onWriter(std::nullopt, [change, playlistId](Realm& w) {
        w.write([&](Realm& r) { applyChange(r, change, playlistId); });
        // Outside the write block, so it reads after the change has been applied. It throws when
        // no playlist has playlistId.
        return readOne(w, playlistId);
    });
}

QFuture<void> RealmPlaylistRepository::remove(const QString& playlistId) {
    return RealmHolder::runOnWriter(std::nullopt, [playlistId](Realm& r) {
        r.write([&playlistId](Realm& w) {
            // Both lists are fetched before anything is removed. An unknown id gives empty lists
            // and is not an error; the key ranges below are still cleared.
            const auto playlists = w.objects<RealmPlaylist>(Query().equals(QStringLiteral("id"), playlistId));
            const auto sources =
                w.objects<RealmEpgSource>(Query().equals(QStringLiteral("related_playlist"), playlistId));
            for (const RealmPlaylist& p : playlists) w.remove<RealmPlaylist>(p.id);
            for (const RealmEpgSource& s : sources) w.remove<RealmEpgSource>(s.id);
            // Each key is the playlist id, "#" and the external id: a key range on "id#", so
            // "XC_1" never takes the rows of "XC_12".
            auto range = [&playlistId](const char* column) {
                return Query().keyRangeOfPlaylist(QString::fromLatin1(column), playlistId);
            };
            // The column must fit the class: rows that belong to a title carry the title's key
            // under another name. Episode user data, for example, is found through its series key.
            // A new class with playlist keys needs its own line here.
            w.removeAll<RealmCategory>(range("internal_id"));
            w.removeAll<RealmCategoryUserData>(range("internal_category_id"));
            w.removeAll<RealmChannel>(range("internal_id"));
            w.removeAll<RealmChannelUserData>(range("internal_channel_id"));
            w.removeAll<RealmMovie>(range("internal_id"));
            w.removeAll<RealmMovieDetails>(range("internal_movie_id"));
            w.removeAll<RealmMovieUserData>(range("internal_movie_id"));
            w.removeAll<RealmSeries>(range("internal_id"));
            w.removeAll<RealmSeriesUserData>(range("internal_series_id"));
            w.removeAll<RealmEpisodeUserData>(range("internal_series_id"));
            w.removeAll<RealmSeriesDetails>(range("internal_series_id"));
            w.removeAll<RealmEpisode>(range("internal_id"));
        });
    });
}

PlaylistsStream RealmPlaylistRepository::watchAll() {
    const QStringList classes{QStringLiteral("RealmPlaylist")};
    if (isInterfaceThread()) return std::make_shared<WorkerStoreObservable<QList<PlaylistInfo>>>(std::nullopt, classes, &readAll);
    // workerRealm() is called right away, so the worker's store is needed when the watch is
    // created, not only when someone subscribes.
    return std::make_shared<StoreObservable<QList<PlaylistInfo>>>(workerRealm(), classes, &readAll);
}

} // namespace vireo
