/*
 * Reads and writes stored series, joining a series row in memory with its user data, details and
 * episodes, which live in classes of their own. Each public method hands a lambda to a worker
 * through RealmHolder::runInWorker and returns the future, so arguments are captured by value and
 * do not depend on the caller's variables. Both update methods write inside realm.write first and
 * then build their answer with readSeries, so the caller gets what the store holds. The list
 * methods other than history leave episodes out, because toSeries can fill a usable record from
 * the series row alone.
 */
#include "core/vod/vodrepository.h"

#include "core/apperror.h"
#include "core/log.h"
#include "core/store/realmholder.h"
#include "core/vod/realmpagedresult.h"
#include "core/vod/vodmapping.h"
#include "core/vod/vodqueries.h"

#include <algorithm>
#include <chrono>

namespace vireo {
using namespace vod;

namespace {
// The same series key sits under internal_id in RealmSeries but under internal_series_id in the
// user data, details and episode classes, so a query has to pick the constant that fits its class.
const QString kId = QStringLiteral("internal_id");
const QString kSeriesKey = QStringLiteral("internal_series_id");
const QString kSeriesClass = QStringLiteral("RealmSeries");

QString keyOfUserData(const RealmSeriesUserData& d) { return d.internal_series_id; }
QString keyOfDetails(const RealmSeriesDetails& d) { return d.internal_series_id; }
QString episodeKeyOf(const RealmEpisodeUserData& d) { return d.internal_episode_id; }

// Builds the full record of one series. User data and details are optional, but without a
// RealmSeries row it throws, even when other rows exist under the key.
Series readSeries(Realm& realm, const QString& key) {
    const auto userData = realm.find<RealmSeriesUserData>(key);
    const auto details = realm.find<RealmSeriesDetails>(key);
    // Fetched in one query and indexed by episode key, so the loop below needs a hash lookup and
    // not a query for each episode.
    const auto episodeData = byKey(realm.objects<RealmEpisodeUserData>(Query().equals(kSeriesKey, key)), episodeKeyOf);
    QList<Episode> episodes;
    for (const auto& row : realm.objects<RealmEpisode>(Query().equals(kSeriesKey, key)))
        episodes.append(toEpisode(row, lookup(episodeData, row.internal_id)));
    const auto series = realm.find<RealmSeries>(key);
    if (!series) throw AppError(QStringLiteral("Cannot find series with id ") + key);
    return toSeries(*series, userData, details, episodes);
}

// Gives the stored row, or a new one with just the key set. Starting from the stored row matters
// because the whole row is written back: changing the favourite must not lose the visibility.
RealmSeriesUserData userDataOf(Realm& realm, const QString& key) {
    if (auto stored = realm.find<RealmSeriesUserData>(key)) return *stored;
    RealmSeriesUserData data;
    data.internal_series_id = key;
    return data;
}

// Has to run inside a write. The branch is chosen at compile time from the kind of change, and
// each one reads the row, replaces one field and adds the whole row again.
void writeUserData(Realm& realm, const QString& key, const UserDataChange& change) {
    std::visit(
        [&](const auto& c) {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, HistoryRemoval>) {
                // Removal from the history marks playbacks instead of deleting rows. toPlayback
                // then reads the mark as no playback, and the query in history() skips it.
                const RealmPlayback deleted{nowMs(), true, 0, 0};
                for (auto data : realm.objects<RealmEpisodeUserData>(Query().equals(kSeriesKey, key))) {
                    data.playback = deleted;
                    realm.add(data);
                }
            } else if constexpr (std::is_same_v<C, PlaybackChange>) {
                // Playback is kept per episode, so a change that names no episode has no row to go
                // to and is refused before anything is added.
                if (!c.episode) throw AppError(QStringLiteral("Illegal argument: a playback of series ") + key + QStringLiteral(" without episode"));
                const QString episodeKey = c.episode->key();
                // A new row needs the series key as well as the episode key, since readSeries,
                // history and the removal above find episode data by series.
                RealmEpisodeUserData data = realm.find<RealmEpisodeUserData>(episodeKey).value_or(RealmEpisodeUserData{episodeKey, key});
                data.playback = toRealmPlayback(c.playback);
                realm.add(data);
            } else {
                RealmSeriesUserData data = userDataOf(realm, key);
                // Mind the argument order: RealmFavorite takes the date first, RealmVisibility the
                // flag first.
                if constexpr (std::is_same_v<C, FavoriteChange>)
                    data.favorite_data = RealmFavorite{c.favorite.date, c.favorite.isFavorite};
                else
                    data.visibility = RealmVisibility{c.visibility.isVisible, c.visibility.date};
                realm.add(data);
            }
        },
        change);
}

// Has to run inside a write. It stores the details row and the episodes that came with the update
// together.
void writeDetails(Realm& realm, const QString& key, const VodUpdate& update) {
    RealmSeriesDetails details = realm.find<RealmSeriesDetails>(key).value_or(RealmSeriesDetails{key});
    const Series* series = nullptr;
    std::visit(
        [&](const auto& u) {
            // The pointer leads into update itself, which outlives the visit, so series can still
            // be used afterwards. Any other alternative throws, so it is not null past this point.
            series = std::get_if<Series>(&u.item);
            if (!series) throw AppError(QStringLiteral("Illegal argument: a movie update for series ") + key);
            if constexpr (std::is_same_v<std::decay_t<decltype(u)>, TmdbDetailsUpdate>)
                mergeTmdbDetails(details, *series, nowMs());
            else
                overwriteWithProvider(details, *series, nowMs());
        },
        update);
    realm.add(details);
    QList<RealmEpisode> episodes;
    for (const auto& episode : series->episodes) episodes.append(toRealmEpisode(episode));
    storeAllWithUpdate(realm, episodes);
}

// For lists: passing no details leaves hasDetails false, and every text or picture comes from the
// series row. Keys absent from userData give a series without favourite or visibility.
QList<Series> withoutDetails(const QList<RealmSeries>& rows, const QHash<QString, RealmSeriesUserData>& userData) {
    QList<Series> out;
    out.reserve(rows.size());
    for (const auto& row : rows) out.append(toSeries(row, lookup(userData, row.internal_id), std::nullopt));
    return out;
}

// Sort key for history(). A series without a counting playback gives 0 and so ends up last in the
// descending order.
qint64 latestPlaybackDate(const Series& s) {
    qint64 latest = 0;
    for (const auto& e : s.episodes)
        if (e.playback) latest = std::max(latest, e.playback->date);
    return latest;
}
} // namespace

QFuture<qint64> RealmSeriesRepository::saveAll(const QList<Series>& items) {
    return RealmHolder::runInWorker(m_store, [items](Realm& realm) {
        // The rows, with their derived fts_name, are built before the write opens, so the write
        // itself has only the storing to do.
        QList<RealmSeries> rows;
        rows.reserve(items.size());
        for (const auto& item : items) rows.append(toRealmSeries(item));
        realm.write([&](Realm& r) { storeAllWithUpdate(r, rows); });
        // Counts the items received, duplicates included, not the rows that changed.
        return qint64(items.size());
    });
}

QFuture<PagedResultPtr<Series>> RealmSeriesRepository::byCategory(const ContentId& category) {
    return RealmHolder::runInWorker(m_store, [key = category.key()](Realm& realm) -> PagedResultPtr<Series> {
        // Held by shared pointer and captured by the converter below, so the map lives as long as
        // the paged result that uses it. It is a snapshot: a favourite set later does not show in
        // pages converted from this result.
        auto userData = std::make_shared<const QHash<QString, RealmSeriesUserData>>(
            byKey(realm.all<RealmSeriesUserData>(), keyOfUserData));
        auto rows = std::make_shared<const QList<RealmSeries>>(realm.objects<RealmSeries>(
            Query().anyEquals(kSeriesClass, QStringLiteral("internal_categories"), key)
                .orderBy(QStringLiteral("\"last_modification_date\" DESC"))));
        return std::make_shared<RealmPagedResult<RealmSeries, Series>>(rows, [userData](const RealmSeries& row) {
            return toSeries(row, lookup(*userData, row.internal_id), std::nullopt);
        });
    });
}

QFuture<QList<Series>> RealmSeriesRepository::history() {
    // A row whose playback__is_deleted is NULL fails the comparison and drops out along with the
    // deleted ones. Equal dates go to the lower rowid, so one row per series gets n = 1: of two
    // episodes played at 1000 and 2000, the second is taken.
    return RealmHolder::runInWorker(m_store, [](Realm& realm) {
        // For each series the user data of its most recently watched episode.
        const auto latest = realm.objects<RealmEpisodeUserData>(Query(QStringLiteral(
            "rowid IN (SELECT rowid FROM (SELECT rowid, row_number() OVER (PARTITION BY \"internal_series_id\" "
            "ORDER BY \"playback__date_ms\" DESC, rowid) AS n FROM \"RealmEpisodeUserData\" "
            "WHERE \"playback__is_deleted\" = ?) WHERE n = 1)"), {false}));
        if (latest.isEmpty()) return QList<Series>();
        QStringList seriesKeys, episodeKeys;
        for (const auto& data : latest) {
            seriesKeys.append(data.internal_series_id);
            episodeKeys.append(data.internal_episode_id);
        }
        // The query above left one episode per series, so episodes and user data can both be keyed
        // by series here.
        const auto episodes = byKey(realm.objects<RealmEpisode>(Query().in(kId, episodeKeys)),
                                    [](const RealmEpisode& e) { return e.internal_series_id; });
        const auto userData = byKey(latest, [](const RealmEpisodeUserData& d) { return d.internal_series_id; });
        const auto details = byKey(realm.objects<RealmSeriesDetails>(Query().in(kSeriesKey, seriesKeys)), keyOfDetails);
        QList<Series> out;
        // Looping over the stored series rows drops watched series that are no longer in the
        // store.
        for (const auto& row : realm.objects<RealmSeries>(Query().in(kId, seriesKeys))) {
            const auto data = lookup(userData, row.internal_id);
            auto episode = lookup(episodes, row.internal_id);
            if (!episode && data) {
                // The episode watched is no longer stored: a placeholder that carries the playback.
                RealmEpisode placeholder;
                placeholder.internal_id = data->internal_episode_id;
                placeholder.internal_series_id = row.internal_id;
                // toEpisode turns a missing number into 0, so -1 keeps the placeholder apart from
                // a stored episode that has no number.
                placeholder.num = -1;
                placeholder.season = -1;
                // Whole minutes, rounded down: 2750000 ms gives 45. The exact length stays in the
                // playback.
                placeholder.duration_minutes = data->playback ? data->playback->duration_ms / 60000 : 0;
                episode = placeholder;
            }
            QList<Episode> list;
            if (episode) list.append(toEpisode(*episode, data));
            // The user data at hand belongs to the episode, so the series goes out without
            // favourite or visibility.
            out.append(toSeries(row, std::nullopt, lookup(details, row.internal_id), list));
        }
        std::stable_sort(out.begin(), out.end(),
                         [](const Series& a, const Series& b) { return latestPlaybackDate(a) > latestPlaybackDate(b); });
        return out;
    });
}

QFuture<QList<Series>> RealmSeriesRepository::favorites() {
    return RealmHolder::runInWorker(m_store, [](Realm& realm) {
        const auto userData = byKey(realm.objects<RealmSeriesUserData>(favouriteItems()), keyOfUserData);
        if (userData.isEmpty()) return QList<Series>();
        // The hash gives its keys in no fixed order, but they only feed the IN condition and do
        // not order the result.
        return withoutDetails(realm.objects<RealmSeries>(Query().in(kId, QStringList(userData.keys()))), userData);
    });
}

QFuture<QList<Series>> RealmSeriesRepository::recentlyAdded() {
    return RealmHolder::runInWorker(m_store, [](Realm& realm) { return withoutDetails(recentRows<RealmSeries>(realm, kSeriesClass), {}); });
}

QFuture<QList<Series>> RealmSeriesRepository::search(qint64 limit, const QString& text) {
    return RealmHolder::runInWorker(m_store, [limit, text](Realm& realm) {
        const QStringList hidden = hiddenItemKeys<RealmSeriesUserData>(realm, keyOfUserData);
        // The empty map leaves favourite and visibility unset on the results, as in recentlyAdded.
        return withoutDetails(searchRows<RealmSeries>(realm, hidden, limit, text), {});
    });
}

QFuture<Series> RealmSeriesRepository::findById(const ContentId& id) {
    return RealmHolder::runInWorker(m_store, [key = id.key()](Realm& realm) { return readSeries(realm, key); });
}

QFuture<Series> RealmSeriesRepository::update(const ContentId& id, const UserDataChange& change) {
    return RealmHolder::runInWorker(m_store, [key = id.key(), change](Realm& realm) {
        realm.write([&](Realm& r) { writeUserData(r, key, change); });
        // Read after the write has returned, so the answer includes the change. For a key without
        // a series row the exception comes only here, past the write.
        return readSeries(realm, key);
    });
}

QFuture<Series> RealmSeriesRepository::update(const ContentId& id, const VodUpdate& update) {
    return RealmHolder::runInWorker(m_store, [key = id.key(), update](Realm& realm) {
        realm.write([&](Realm& r) { writeDetails(r, key, update); });
        return readSeries(realm, key);
    });
}

QFuture<QList<Series>> RealmSeriesRepository::findSimilar(const ContentId& id) {
    return RealmHolder::runInWorker(m_store, [key = id.key()](Realm& realm) {
        const QStringList hidden = hiddenItemKeys<RealmSeriesUserData>(realm, keyOfUserData);
        QList<Series> out;
        for (const auto& row : similarRows<RealmSeries>(realm, kSeriesClass, QStringLiteral("series"), hidden, key)) out.append(toSeries(row, std::nullopt, std::nullopt));
        return out;
    });
}

// Pairs stored series with movie-database items. The details are built in memory for the answer
// and nothing is written.
QFuture<QList<Series>> RealmSeriesRepository::matchExternal(const QList<TmdbItem>& items) {
    return RealmHolder::runInWorker(m_store, [items](Realm& realm) {
        const MatchList matches = matchStoredItems(realm, items, {kSeriesClass, QStringLiteral("RealmSeriesDetails"), kSeriesKey});
        if (matches.isEmpty()) return QList<Series>();
        const qint64 now = nowMs();
        QList<Series> out;
        for (const auto& row : realm.objects<RealmSeries>(Query().in(kId, keysOf(matches)))) {
            // A match is always found, because the rows were queried by these keys. If one key was
            // matched under two ids, the earlier match counts.
            const auto match = std::find_if(matches.begin(), matches.end(), [&](const auto& m) { return m.first == row.internal_id; });
            // positionOf would give items.size() for an unknown id, which at() must not get, but
            // the ids in matches come from items.
            const TmdbItem& item = items.at(positionOf(items, match->second));
            out.append(toSeries(row, std::nullopt, matchedDetails(row.internal_id, item, now)));
        }
        // Puts the series back in the order of items: for ids 30, 10 the series matched to 30
        // comes first, whatever the store order. This works because toSeries prefers the id from
        // the matched details to the one in the row.
        std::stable_sort(out.begin(), out.end(), [&](const Series& a, const Series& b) {
            return positionOf(items, a.tmdbId) < positionOf(items, b.tmdbId);
        });
        return out;
    });
}

} // namespace vireo
