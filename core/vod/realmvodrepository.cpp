/*
 * Keeps movies and series in the realm store through one repository template, while a VodTraits
 * specialization supplies the stored classes, the names and the steps that differ for each kind.
 * Apart from newFeed(), the repository methods pass a lambda to the store and answer a future:
 * those that write go through runOnWriter, the others through runInWorker. A record is joined from
 * its row, user data and details, which share one key. A movie's playback sits in its own user
 * data, a series' playbacks in the user data of its episodes, so history and playback changes are
 * left to the traits. Both update() methods write first and then read the record again.
 */
#include "core/vod/vodrepository.h"

#include "core/apperror.h"
#include "core/log.h"
#include "core/store/fedwrite.h"
#include "core/store/realmholder.h"
#include "core/vod/realmpagedresult.h"
#include "core/vod/vodmapping.h"
#include "core/vod/vodqueries.h"

#include <algorithm>

namespace vireo {
using namespace vod;

namespace {
const QString kId = QStringLiteral("internal_id");

// The names of one kind's classes and texts.
struct KindNames {
    // The traits fill these fields by position, so a new or moved field has to be matched in both
    // kNames initializers.
    QString itemClass;   // "RealmMovie"
    QString detailsClass;
    QString key;         // the key column of its user data and details
    QString kindWord;    // in "Search movies like …"
    QString noun;        // in "a series update for movie …"
    QString otherNoun;
};

// What a kind stores and how its records are read and written where movies and series differ.
template <typename T> struct VodTraits;

// T stands only inside a nested type here, so it cannot be deduced: callers must name it, as in
// userDataKeyOf<Movie>. The member pointer from the traits lets one function read a key column
// whose name differs by kind.
template <typename T>
QString userDataKeyOf(const typename VodTraits<T>::UserData& d) {
    return d.*VodTraits<T>::kUserDataKey;
}
// The same for details, whose key member has its own pointer because it belongs to another class.
template <typename T>
QString detailsKeyOf(const typename VodTraits<T>::Details& d) {
    return d.*VodTraits<T>::kDetailsKey;
}
// User data with only its key set, for a first change to an item the user has not touched yet. It
// is not stored until the caller adds it.
template <typename T>
typename VodTraits<T>::UserData newUserData(const QString& key) {
    typename VodTraits<T>::UserData data;
    data.*VodTraits<T>::kUserDataKey = key;
    return data;
}

// The stored classes of a kind.
template <typename R, typename U, typename D>
struct VodClasses {
    using Row = R;
    using UserData = U;
    using Details = D;
};

// Movies keep their single playback in their own user data, so reading, removing and writing it
// needs just the movie's key.
template <>
struct VodTraits<Movie> : VodClasses<RealmMovie, RealmMovieUserData, RealmMovieDetails> {
    static inline const KindNames kNames{"RealmMovie", "RealmMovieDetails", "internal_movie_id", "movies", "movie", "series"};
    // Only the row is required; absent user data or details are passed on as none.
    static Movie read(Realm& realm, const QString& key) {
        const auto movie = realm.find<Row>(key);
        if (!movie) throw AppError(QStringLiteral("Cannot find movie with id ") + key);
        return toMovie(*movie, realm.find<UserData>(key), realm.find<Details>(key));
    }
    static constexpr auto kUserDataKey = &UserData::internal_movie_id;
    static constexpr auto kDetailsKey = &Details::internal_movie_id;
    static constexpr auto toRealm = &toRealmMovie;
    // Leaves a deleted playback stamped with the current time, which history() filters out. A
    // movie without user data has nothing to remove, and no record is made for it.
    static void removeHistory(Realm& realm, const QString& key) {
        auto stored = realm.find<UserData>(key);
        if (!stored) return;
        stored->playback = RealmPlayback{nowMs(), true, 0, 0};
        realm.add(*stored);
    }
    static Movie toRecord(const Row& row, const std::optional<UserData>& data, const std::optional<Details>& details) {
        return toMovie(row, data, details);
    }
    static void writePlayback(Realm& realm, const QString& key, const PlaybackChange& c);
    static void mergeTmdb(Details& details, const QString& key, const Movie& item, qint64 now) {
        mergeTmdbDetails(details, key, item, now);
    }
    // A movie has no parts of its own; this empty step lets writeDetails() treat both kinds alike.
    static void storeParts(Realm&, const Movie&) {}
    static QList<Movie> history(Realm& realm);
    // A match merges the movie database's values over the stored details.
    static QHash<QString, Details> storedDetails(Realm& realm, const QStringList& keys) {
        return byKey(realm.objects<Details>(Query().in(kNames.key, keys)), &detailsKeyOf<Movie>);
    }
    static Details matched(const QString& key, const TmdbItem& item, const QHash<QString, Details>& stored, qint64 now) {
        return matchedDetails(key, item, lookup(stored, key), now);
    }
};

// A series is stored over five classes: its row, user data and details, and its episodes with
// their user data. The episode classes also carry the series key, so one query on that column
// finds them all.
template <>
struct VodTraits<Series> : VodClasses<RealmSeries, RealmSeriesUserData, RealmSeriesDetails> {
    static inline const KindNames kNames{"RealmSeries", "RealmSeriesDetails", "internal_series_id", "series", "series", "movie"};
    // With all its episodes, each with its user data.
    static Series read(Realm& realm, const QString& key) {
        const auto userData = realm.find<UserData>(key);
        const auto details = realm.find<Details>(key);
        // Loaded in one query and looked up by episode key, rather than one query for each
        // episode. An episode never watched finds nothing here and gets no user data.
        const auto episodeData = byKey(realm.objects<RealmEpisodeUserData>(Query().equals(kNames.key, key)),
                                       [](const RealmEpisodeUserData& d) { return d.internal_episode_id; });
        QList<Episode> episodes;
        for (const auto& row : realm.objects<RealmEpisode>(Query().equals(kNames.key, key)))
            episodes.append(toEpisode(row, lookup(episodeData, row.internal_id)));
        const auto series = realm.find<Row>(key);
        // The row alone is required. A series without stored episodes is still read, with an empty
        // episode list.
        if (!series) throw AppError(QStringLiteral("Cannot find series with id ") + key);
        return toSeries(*series, userData, details, episodes);
    }
    static constexpr auto kUserDataKey = &UserData::internal_series_id;
    static constexpr auto kDetailsKey = &Details::internal_series_id;
    static constexpr auto toRealm = &toRealmSeries;
    static Series toRecord(const Row& row, const std::optional<UserData>& data, const std::optional<Details>& details) {
        return toSeries(row, data, details);
    }
    // The playbacks are the episodes'.
    static void removeHistory(Realm& realm, const QString& key) {
        // Made once, so all episodes get the same removal time.
        const RealmPlayback deleted{nowMs(), true, 0, 0};
        // Each record is a copy: changing it has no effect on the store until realm.add() puts it
        // back. Only episodes that have user data are touched.
        for (auto data : realm.objects<RealmEpisodeUserData>(Query().equals(kNames.key, key))) {
            data.playback = deleted;
            realm.add(data);
        }
    }
    // Stores the playback under the key of the episode it belongs to; the series' own user data is
    // not changed. Without an episode there is no key to store under, so the call throws before
    // anything is added.
    static void writePlayback(Realm& realm, const QString& key, const PlaybackChange& c) {
        if (!c.episode)
            throw AppError(QStringLiteral("Illegal argument: a playback of series ") + key + QStringLiteral(" without episode"));
        const QString episodeKey = c.episode->key();
        // A first playback creates the episode's user data with both keys. The series key must be
        // there, since read(), removeHistory() and history() find or group episode data by it.
        RealmEpisodeUserData data =
            realm.find<RealmEpisodeUserData>(episodeKey).value_or(RealmEpisodeUserData{episodeKey, key});
        data.playback = toRealmPlayback(c.playback);
        realm.add(data);
    }
    // Takes the key only to share its signature with the movie version, so that writeDetails() can
    // call either.
    static void mergeTmdb(Details& details, const QString&, const Series& item, qint64 now) {
        mergeTmdbDetails(details, item, now);
    }
    // Stores the episodes that came with an update in the same write as the series' details.
    static void storeParts(Realm& realm, const Series& series) {
        QList<RealmEpisode> episodes;
        for (const auto& episode : series.episodes) episodes.append(toRealmEpisode(episode));
        storeAllWithUpdate(realm, episodes);
    }
    static QList<Series> history(Realm& realm);
    // A match builds its details from the movie database alone.
    static QHash<QString, Details> storedDetails(Realm&, const QStringList&) { return {}; }
    static Details matched(const QString& key, const TmdbItem& item, const QHash<QString, Details>&, qint64 now) {
        return matchedDetails(key, item, now);
    }
};

// Reads the stored user data first, so the favourite and visibility already kept there survive the
// new playback.
void VodTraits<Movie>::writePlayback(Realm& realm, const QString& key, const PlaybackChange& c) {
    UserData data = realm.find<UserData>(key).value_or(newUserData<Movie>(key));
    data.playback = toRealmPlayback(c.playback);
    realm.add(data);
}

QList<Movie> VodTraits<Movie>::history(Realm& realm) {
    const auto userData = byKey(realm.objects<UserData>(Query(QStringLiteral("\"playback__is_deleted\" = ?"), {false})
                                                            .orderBy(QStringLiteral("\"playback__date_ms\" DESC"))),
                                &userDataKeyOf<Movie>);
    // Without history there is no need to load all details or to query rows for an empty list of
    // keys.
    if (userData.isEmpty()) return {};
    const auto details = byKey(realm.all<Details>(), &detailsKeyOf<Movie>);
    QList<Movie> out;
    for (const auto& row : realm.objects<Row>(Query().in(kId, QStringList(userData.keys()))))
        out.append(toMovie(row, lookup(userData, row.internal_id), lookup(details, row.internal_id)));
    // The rows come from a query without an order, so the latest playback is brought to the front
    // here; equal dates keep the order in which they were read.
    std::stable_sort(out.begin(), out.end(), [](const Movie& a, const Movie& b) {
        return (a.playback ? a.playback->date : 0) > (b.playback ? b.playback->date : 0);
    });
    return out;
}

// Gives 0 when no episode has a playback, which places such a series after the ones with a later
// date. Episodes with dates 100, 300 and 200 give 300.
qint64 latestPlaybackDate(const Series& s) {
    qint64 latest = 0;
    for (const auto& e : s.episodes)
        if (e.playback) latest = std::max(latest, e.playback->date);
    return latest;
}

// Each series with the episode watched last.
QList<Series> VodTraits<Series>::history(Realm& realm) {
    // For each series the user data of its most recently watched episode.
    const auto latest = realm.objects<RealmEpisodeUserData>(Query(QStringLiteral(
        "rowid IN (SELECT rowid FROM (SELECT rowid, row_number() OVER (PARTITION BY \"internal_series_id\" "
        "ORDER BY \"playback__date_ms\" DESC, rowid) AS n FROM \"RealmEpisodeUserData\" "
        "WHERE \"playback__is_deleted\" = ?) WHERE n = 1)"), {false}));
    // From here on the lists of keys are not empty. The query numbers the playbacks of each series
    // from the newest down and keeps number 1; deleted ones are left out before numbering. With
    // dates 100, 200 and 300 where 300 is deleted, the one of 200 is kept, and of equal dates the
    // lowest rowid wins.
    if (latest.isEmpty()) return {};
    QStringList seriesKeys, episodeKeys;
    for (const auto& data : latest) {
        seriesKeys.append(data.internal_series_id);
        episodeKeys.append(data.internal_episode_id);
    }
    // Keyed by series instead of episode: the query above gives one episode for each series, so no
    // two compete for a key.
    const auto episodes = byKey(realm.objects<RealmEpisode>(Query().in(kId, episodeKeys)),
                                [](const RealmEpisode& e) { return e.internal_series_id; });
    const auto userData = byKey(latest, [](const RealmEpisodeUserData& d) { return d.internal_series_id; });
    const auto details = byKey(realm.objects<Details>(Query().in(kNames.key, seriesKeys)), &detailsKeyOf<Series>);
    QList<Series> out;
    // Goes by the stored series rows, so user data whose series is gone adds nothing to the
    // history.
    for (const auto& row : realm.objects<Row>(Query().in(kId, seriesKeys))) {
        const auto data = lookup(userData, row.internal_id);
        auto episode = lookup(episodes, row.internal_id);
        if (!episode && data) {
            // The episode watched is no longer stored: a placeholder that carries the playback.
            RealmEpisode placeholder;
            placeholder.internal_id = data->internal_episode_id;
            placeholder.internal_series_id = row.internal_id;
            // Number and season are unknown without the episode's row, so both get -1.
            placeholder.num = -1;
            placeholder.season = -1;
            // From milliseconds to minutes: 5,400,000 ms give 90. Without a playback the duration
            // is 0.
            placeholder.duration_minutes = data->playback ? data->playback->duration_ms / 60000 : 0;
            episode = placeholder;
        }
        QList<Episode> list;
        if (episode) list.append(toEpisode(*episode, data));
        // The series carries just this one episode and none of its own user data, so favourite and
        // visibility are absent from history records.
        out.append(toSeries(row, std::nullopt, lookup(details, row.internal_id), list));
    }
    // Rows come back in no promised order. Each list holds at most one episode, so the date
    // compared is that of the playback picked above.
    std::stable_sort(out.begin(), out.end(),
                     [](const Series& a, const Series& b) { return latestPlaybackDate(a) > latestPlaybackDate(b); });
    return out;
}

// ---- what both kinds share ----------------------------------------------------------------------

template <typename T>
void writeUserData(Realm& realm, const QString& key, const UserDataChange& change) {
    using K = VodTraits<T>;
    // Playback changes and removals go to the traits, because each kind keeps playbacks in a
    // different place. Favourite and visibility are stored alike for both kinds: the record is
    // read, one part is replaced and the rest stays. The last else takes any type that is left and
    // reads c.visibility, so a new kind of change needs its own branch.
    std::visit(
        [&](const auto& c) {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, HistoryRemoval>) {
                K::removeHistory(realm, key);
            } else if constexpr (std::is_same_v<C, PlaybackChange>) {
                K::writePlayback(realm, key, c);
            } else {
                auto data = realm.find<typename K::UserData>(key).value_or(newUserData<T>(key));
                if constexpr (std::is_same_v<C, FavoriteChange>)
                    data.favorite_data = RealmFavorite{c.favorite.date, c.favorite.isFavorite};
                else
                    data.visibility = RealmVisibility{c.visibility.isVisible, c.visibility.date};
                realm.add(data);
            }
        },
        change);
}

// Starts from the stored details, so a merge can see earlier values, or from details that hold
// only the key. It belongs inside a write, because a series update stores episodes as well as
// details.
template <typename T>
void writeDetails(Realm& realm, const QString& key, const VodUpdate& update) {
    using K = VodTraits<T>;
    auto details = realm.find<typename K::Details>(key).value_or(typename K::Details{key});
    std::visit(
        [&](const auto& u) {
            const auto* item = std::get_if<T>(&u.item);
            // An item of the other kind is refused before anything is stored. For a movie the text
            // reads "a series update for movie" and its key, for a series "a movie update for
            // series" and its key.
            if (!item)
                throw AppError(QStringLiteral("Illegal argument: a ") + K::kNames.otherNoun + QStringLiteral(" update for ")
                               + K::kNames.noun + QLatin1Char(' ') + key);
            // Values from the movie database are merged into the details, while a provider's
            // update overwrites them.
            if constexpr (std::is_same_v<std::decay_t<decltype(u)>, TmdbDetailsUpdate>)
                K::mergeTmdb(details, key, *item, nowMs());
            else
                overwriteWithProvider(details, *item, nowMs());
            K::storeParts(realm, *item);
        },
        update);
    realm.add(details);
}

// An empty hash is allowed, as from recentlyAdded() and search(): every lookup gives none and the
// records carry no user data.
template <typename T>
QList<T> withoutDetails(const QList<typename VodTraits<T>::Row>& rows,
                        const QHash<QString, typename VodTraits<T>::UserData>& userData) {
    QList<T> out;
    out.reserve(rows.size());
    for (const auto& row : rows) out.append(VodTraits<T>::toRecord(row, lookup(userData, row.internal_id), std::nullopt));
    return out;
}

} // namespace

template <typename T>
QFuture<qint64> RealmVodRepository<T>::saveAll(const QList<T>& items) {
    return RealmHolder::runOnWriter(m_store, [items](Realm& realm) {
        // Each row is made just before it is stored, so the list is not held a second time.
        realm.write([&](Realm& r) {
            // The captured list is const inside the lambda, so items[i] reads it without making a
            // deep copy of the shared data.
            r.addMany<typename VodTraits<T>::Row>(items.size(), [&](qsizetype i) { return VodTraits<T>::toRealm(items[i]); });
        });
        // The number of items given; an item listed twice counts twice.
        return qint64(items.size());
    });
}

// A feed whose items are turned into rows by the kind's toRealm, ready to be handed to saveFed().
template <typename T>
std::shared_ptr<BatchFeed<T>> RealmVodRepository<T>::newFeed() {
    return rowFeed<typename VodTraits<T>::Row, T>([](const T& item) { return VodTraits<T>::toRealm(item); },
                                                  StoreWorkers::pathOf(m_store));
}

template <typename T>
QFuture<qint64> RealmVodRepository<T>::saveFed(std::shared_ptr<BatchFeed<T>> feed) {
    // Holding the shared pointer in the lambda keeps the feed alive until the write is over, even
    // if the caller lets go of it.
    return RealmHolder::runOnWriter(m_store, [feed](Realm& realm) {
        return writeFed(realm, rowFeedOf<T, typename VodTraits<T>::Row>(feed));
    });
}

template <typename T>
QFuture<PagedResultPtr<T>> RealmVodRepository<T>::byCategory(const ContentId& category) {
    using K = VodTraits<T>;
    return RealmHolder::runInWorker(m_store, [key = category.key()](Realm& realm) -> PagedResultPtr<T> {
        // Shared with the mapper below, which runs at each read of an element and so after this
        // lambda has returned. It holds the user data of the moment of the query, so later changes
        // show only in a newly fetched result.
        auto userData = std::make_shared<const QHash<QString, typename K::UserData>>(
            byKey(realm.all<typename K::UserData>(), &userDataKeyOf<T>));
        auto rows = std::make_shared<const QList<typename K::Row>>(realm.objects<typename K::Row>(
            Query().anyEquals(K::kNames.itemClass, QStringLiteral("internal_categories"), key)
                .orderBy(QStringLiteral("\"last_modification_date\" DESC"))));
        return std::make_shared<RealmPagedResult<typename K::Row, T>>(rows, [userData](const typename K::Row& row) {
            return K::toRecord(row, lookup(*userData, row.internal_id), std::nullopt);
        });
    });
}

template <typename T>
QFuture<QList<T>> RealmVodRepository<T>::history() {
    return RealmHolder::runInWorker(m_store, [](Realm& realm) { return VodTraits<T>::history(realm); });
}

template <typename T>
QFuture<QList<T>> RealmVodRepository<T>::favorites() {
    using K = VodTraits<T>;
    return RealmHolder::runInWorker(m_store, [](Realm& realm) {
        const auto userData = byKey(realm.objects<typename K::UserData>(favouriteItems()), &userDataKeyOf<T>);
        // Ends here without favourites, so no row query is made for an empty list of keys.
        if (userData.isEmpty()) return QList<T>();
        return withoutDetails<T>(realm.objects<typename K::Row>(Query().in(kId, QStringList(userData.keys()))), userData);
    });
}

template <typename T>
QFuture<QList<T>> RealmVodRepository<T>::recentlyAdded() {
    using K = VodTraits<T>;
    return RealmHolder::runInWorker(m_store, [](Realm& realm) {
        return withoutDetails<T>(recentRows<typename K::Row>(realm, K::kNames.itemClass), {});
    });
}

template <typename T>
QFuture<QList<T>> RealmVodRepository<T>::search(qint64 limit, const QString& text) {
    using K = VodTraits<T>;
    return RealmHolder::runInWorker(m_store, [limit, text](Realm& realm) {
        const QStringList hidden = hiddenItemKeys<typename K::UserData>(realm, &userDataKeyOf<T>);
        return withoutDetails<T>(searchRows<typename K::Row>(realm, hidden, limit, text), {});
    });
}

template <typename T>
QFuture<T> RealmVodRepository<T>::findById(const ContentId& id) {
    return RealmHolder::runInWorker(m_store, [key = id.key()](Realm& realm) { return VodTraits<T>::read(realm, key); });
}

template <typename T>
QFuture<T> RealmVodRepository<T>::update(const ContentId& id, const UserDataChange& change) {
    // The read comes after the write has ended, in the same task, so the answer shows the stored
    // state with the change in it.
    return RealmHolder::runOnWriter(m_store, [key = id.key(), change](Realm& realm) {
        realm.write([&](Realm& r) { writeUserData<T>(r, key, change); });
        return VodTraits<T>::read(realm, key);
    });
}

template <typename T>
QFuture<T> RealmVodRepository<T>::update(const ContentId& id, const VodUpdate& update) {
    return RealmHolder::runOnWriter(m_store, [key = id.key(), update](Realm& realm) {
        // Details and, for a series, its episodes are stored in one write; the read that follows
        // then joins both into the answer.
        realm.write([&](Realm& r) { writeDetails<T>(r, key, update); });
        return VodTraits<T>::read(realm, key);
    });
}

template <typename T>
QFuture<QList<T>> RealmVodRepository<T>::findSimilar(const ContentId& id) {
    using K = VodTraits<T>;
    return RealmHolder::runInWorker(m_store, [key = id.key()](Realm& realm) {
        const QStringList hidden = hiddenItemKeys<typename K::UserData>(realm, &userDataKeyOf<T>);
        QList<T> out;
        for (const auto& row : similarRows<typename K::Row>(realm, K::kNames.itemClass, K::kNames.kindWord, hidden, key))
            out.append(K::toRecord(row, std::nullopt, std::nullopt));
        return out;
    });
}

template <typename T>
QFuture<QList<T>> RealmVodRepository<T>::matchExternal(const QList<TmdbItem>& items) {
    using K = VodTraits<T>;
    return RealmHolder::runInWorker(m_store, [items](Realm& realm) {
        const MatchList matches = matchStoredItems(realm, items, {K::kNames.itemClass, K::kNames.detailsClass, K::kNames.key});
        if (matches.isEmpty()) return QList<T>();
        const QStringList keys = keysOf(matches);
        // For movies the details already stored, to be merged with the match; for series an empty
        // hash, since their matched details do not use them.
        const auto stored = K::storedDetails(realm, keys);
        // One time for all matched details of this call.
        const qint64 now = nowMs();
        QList<T> out;
        for (const auto& row : realm.objects<typename K::Row>(Query().in(kId, keys))) {
            // The rows were selected by the keys of the matches, so the search finds one for each
            // row; with several for the same key, the first is used.
            const auto match =
                std::find_if(matches.begin(), matches.end(), [&](const auto& m) { return m.first == row.internal_id; });
            const TmdbItem& item = items.at(positionOf(items, match->second));
            // The matched details go into the answered record and are not added to the realm here.
            out.append(K::toRecord(row, std::nullopt, K::matched(row.internal_id, item, stored, now)));
        }
        // Restores the order of the given items. If they have ids 50 and 7, the record with id 50
        // comes first even when the other row was read first.
        std::stable_sort(out.begin(), out.end(),
                         [&](const T& a, const T& b) { return positionOf(items, a.tmdbId) < positionOf(items, b.tmdbId); });
        return out;
    });
}

// The member templates are defined in a .cpp, so other sources can link only to the kinds
// instantiated here. A further kind needs its VodTraits specialization and a line of its own.
template class RealmVodRepository<Movie>;
template class RealmVodRepository<Series>;

} // namespace vireo
