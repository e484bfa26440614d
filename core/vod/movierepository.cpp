/*
 * Reads and writes movies in the realm store; the repository methods pass a lambda to a worker and
 * answer a future. A movie is spread over three classes that share its key: the row itself, the
 * user's data about it and its details. A single movie is joined from all three, while most lists
 * leave the details out, and history() and matchExternal() add them. Both update() methods change
 * a stored part inside a write and then read the whole movie again. The lambdas capture keys,
 * texts and lists by value, because they may run after the caller's arguments are gone.
 */
#include "core/vod/vodrepository.h"

#include "core/apperror.h"
#include "core/log.h"
#include "core/store/realmholder.h"
#include "core/vod/realmpagedresult.h"
#include "core/vod/vodmapping.h"
#include "core/vod/vodqueries.h"

#include <algorithm>

namespace vireo {
using namespace vod;

namespace {
const QString kId = QStringLiteral("internal_id");
// The column that holds the movie's key in its user data and details; the movie's own row holds
// the same key in internal_id.
const QString kMovieKey = QStringLiteral("internal_movie_id");
const QString kMovieClass = QStringLiteral("RealmMovie");

QString keyOfUserData(const RealmMovieUserData& d) { return d.internal_movie_id; }
QString keyOfDetails(const RealmMovieDetails& d) { return d.internal_movie_id; }

// Only the row is required: absent user data or details are passed on as none, while an absent row
// throws AppError.
Movie readMovie(Realm& realm, const QString& key) {
    const auto movie = realm.find<RealmMovie>(key);
    if (!movie) throw AppError(QStringLiteral("Cannot find movie with id ") + key);
    return toMovie(*movie, realm.find<RealmMovieUserData>(key), realm.find<RealmMovieDetails>(key));
}

// A movie the user has not touched yet gets a new record with just its key. Nothing is stored
// here; the caller fills the record in and adds it.
RealmMovieUserData userDataOf(Realm& realm, const QString& key) {
    if (auto stored = realm.find<RealmMovieUserData>(key)) return *stored;
    RealmMovieUserData data;
    data.internal_movie_id = key;
    return data;
}

// Replaces one part of the user data and stores the whole record again. Reading the stored record
// first is what keeps the other parts: a favourite change leaves playback and visibility as they
// were. It has to run inside a write, as in update().
void writeUserData(Realm& realm, const QString& key, const UserDataChange& change) {
    std::visit(
        [&](const auto& c) {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, HistoryRemoval>) {
                auto stored = realm.find<RealmMovieUserData>(key);
                if (!stored) return;
                // The playback is replaced by a deleted one stamped with the current time, and
                // history() selects only playbacks that are not deleted. A movie without user data
                // has no history to remove, so no record is made for it.
                stored->playback = RealmPlayback{nowMs(), true, 0, 0};
                realm.add(*stored);
            } else {
                RealmMovieUserData data = userDataOf(realm, key);
                if constexpr (std::is_same_v<C, FavoriteChange>)
                    data.favorite_data = RealmFavorite{c.favorite.date, c.favorite.isFavorite};
                else if constexpr (std::is_same_v<C, VisibilityChange>)
                    data.visibility = RealmVisibility{c.visibility.isVisible, c.visibility.date};
                else
                    data.playback = toRealmPlayback(c.playback);
                realm.add(data);
            }
        },
        change);
}

// Starts from the stored details, so a merge can see the values already there, or from details
// that hold only the key.
void writeDetails(Realm& realm, const QString& key, const VodUpdate& update) {
    RealmMovieDetails details = realm.find<RealmMovieDetails>(key).value_or(RealmMovieDetails{key});
    std::visit(
        [&](const auto& u) {
            const auto* movie = std::get_if<Movie>(&u.item);
            // The update's item can also be a series. The throw comes before realm.add(), so such
            // an update leaves the stored details untouched.
            if (!movie) throw AppError(QStringLiteral("Illegal argument: a series update for movie ") + key);
            if constexpr (std::is_same_v<std::decay_t<decltype(u)>, TmdbDetailsUpdate>)
                mergeTmdbDetails(details, key, *movie, nowMs());
            else
                overwriteWithProvider(details, *movie, nowMs());
        },
        update);
    realm.add(details);
}

// With an empty hash, as from recentlyAdded() and search(), every lookup gives none and the movies
// carry no user data.
QList<Movie> withoutDetails(const QList<RealmMovie>& rows, const QHash<QString, RealmMovieUserData>& userData) {
    QList<Movie> out;
    out.reserve(rows.size());
    for (const auto& row : rows) out.append(toMovie(row, lookup(userData, row.internal_id), std::nullopt));
    return out;
}
} // namespace

// Converts the items before the write begins, so the write itself only stores rows. The answer is
// the number of items given; an item listed twice counts twice.
QFuture<qint64> RealmMovieRepository::saveAll(const QList<Movie>& items) {
    return RealmHolder::runInWorker(m_store, [items](Realm& realm) {
        QList<RealmMovie> rows;
        rows.reserve(items.size());
        for (const auto& item : items) rows.append(toRealmMovie(item));
        realm.write([&](Realm& r) { storeAllWithUpdate(r, rows); });
        return qint64(items.size());
    });
}

QFuture<PagedResultPtr<Movie>> RealmMovieRepository::byCategory(const ContentId& category) {
    return RealmHolder::runInWorker(m_store, [key = category.key()](Realm& realm) -> PagedResultPtr<Movie> {
        // Shared with the mapper below, which runs whenever an element is read and so after this
        // lambda has returned. The user data is that of the moment of the query: a later favourite
        // change shows only in a newly fetched result.
        auto userData = std::make_shared<const QHash<QString, RealmMovieUserData>>(
            byKey(realm.all<RealmMovieUserData>(), keyOfUserData));
        auto rows = std::make_shared<const QList<RealmMovie>>(realm.objects<RealmMovie>(
            Query().anyEquals(kMovieClass, QStringLiteral("internal_categories"), key)
                .orderBy(QStringLiteral("\"last_modification_date\" DESC"))));
        return std::make_shared<RealmPagedResult<RealmMovie, Movie>>(rows, [userData](const RealmMovie& row) {
            return toMovie(row, lookup(*userData, row.internal_id), std::nullopt);
        });
    });
}

QFuture<QList<Movie>> RealmMovieRepository::history() {
    return RealmHolder::runInWorker(m_store, [](Realm& realm) {
        const auto userData = byKey(realm.objects<RealmMovieUserData>(
                                        Query(QStringLiteral("\"playback__is_deleted\" = ?"), {false})
                                            .orderBy(QStringLiteral("\"playback__date_ms\" DESC"))),
                                    keyOfUserData);
        // Without history there is no need to load all details or to query rows for an empty list
        // of keys.
        if (userData.isEmpty()) return QList<Movie>();
        const auto details = byKey(realm.all<RealmMovieDetails>(), keyOfDetails);
        QList<Movie> out;
        for (const auto& row : realm.objects<RealmMovie>(Query().in(kId, QStringList(userData.keys()))))
            out.append(toMovie(row, lookup(userData, row.internal_id), lookup(details, row.internal_id)));
        // The rows come from a query without an order, so the latest playback is brought to the
        // front here. Dates 100, 300 and 200 become 300, 200, 100; equal dates keep the order in
        // which the rows were read.
        std::stable_sort(out.begin(), out.end(), [](const Movie& a, const Movie& b) {
            return (a.playback ? a.playback->date : 0) > (b.playback ? b.playback->date : 0);
        });
        return out;
    });
}

QFuture<QList<Movie>> RealmMovieRepository::favorites() {
    return RealmHolder::runInWorker(m_store, [](Realm& realm) {
        const auto userData = byKey(realm.objects<RealmMovieUserData>(favouriteItems()), keyOfUserData);
        if (userData.isEmpty()) return QList<Movie>();
        // The user data that picked the rows also fills the records, so the favourite state needs
        // no second query.
        return withoutDetails(realm.objects<RealmMovie>(Query().in(kId, QStringList(userData.keys()))), userData);
    });
}

QFuture<QList<Movie>> RealmMovieRepository::recentlyAdded() {
    return RealmHolder::runInWorker(m_store, [](Realm& realm) { return withoutDetails(recentRows<RealmMovie>(realm, kMovieClass), {}); });
}

QFuture<QList<Movie>> RealmMovieRepository::search(qint64 limit, const QString& text) {
    return RealmHolder::runInWorker(m_store, [limit, text](Realm& realm) {
        const QStringList hidden = hiddenItemKeys<RealmMovieUserData>(realm, keyOfUserData);
        return withoutDetails(searchRows<RealmMovie>(realm, hidden, limit, text), {});
    });
}

QFuture<Movie> RealmMovieRepository::findById(const ContentId& id) {
    return RealmHolder::runInWorker(m_store, [key = id.key()](Realm& realm) { return readMovie(realm, key); });
}

QFuture<Movie> RealmMovieRepository::update(const ContentId& id, const UserDataChange& change) {
    return RealmHolder::runInWorker(m_store, [key = id.key(), change](Realm& realm) {
        // The write has ended before readMovie() runs, so the answer holds the change together
        // with the rest of the stored movie.
        realm.write([&](Realm& r) { writeUserData(r, key, change); });
        return readMovie(realm, key);
    });
}

QFuture<Movie> RealmMovieRepository::update(const ContentId& id, const VodUpdate& update) {
    return RealmHolder::runInWorker(m_store, [key = id.key(), update](Realm& realm) {
        realm.write([&](Realm& r) { writeDetails(r, key, update); });
        return readMovie(realm, key);
    });
}

QFuture<QList<Movie>> RealmMovieRepository::findSimilar(const ContentId& id) {
    return RealmHolder::runInWorker(m_store, [key = id.key()](Realm& realm) {
        const QStringList hidden = hiddenItemKeys<RealmMovieUserData>(realm, keyOfUserData);
        QList<Movie> out;
        for (const auto& row : similarRows<RealmMovie>(realm, kMovieClass, QStringLiteral("movies"), hidden, key)) out.append(toMovie(row, std::nullopt, std::nullopt));
        return out;
    });
}

QFuture<QList<Movie>> RealmMovieRepository::matchExternal(const QList<TmdbItem>& items) {
    return RealmHolder::runInWorker(m_store, [items](Realm& realm) {
        // Pairs of a stored movie's key and the id by which positionOf() finds its item in the
        // list.
        const MatchList matches = matchStoredItems(realm, items, {kMovieClass, QStringLiteral("RealmMovieDetails"), kMovieKey});
        if (matches.isEmpty()) return QList<Movie>();
        const QStringList keys = keysOf(matches);
        const auto stored = byKey(realm.objects<RealmMovieDetails>(Query().in(kMovieKey, keys)), keyOfDetails);
        // Taken once, so all movies of one call get the same time.
        const qint64 now = nowMs();
        QList<Movie> out;
        for (const auto& row : realm.objects<RealmMovie>(Query().in(kId, keys))) {
            // The rows were selected by the keys of the matches, so each row has one; with
            // several, the first is used.
            const auto match = std::find_if(matches.begin(), matches.end(), [&](const auto& m) { return m.first == row.internal_id; });
            const TmdbItem& item = items.at(positionOf(items, match->second));
            out.append(toMovie(row, std::nullopt, matchedDetails(row.internal_id, item, lookup(stored, row.internal_id), now)));
        }
        // Back to the order of the given items, which the row query does not promise. If the items
        // have ids 50 and 7, the movie with id 50 comes first even when the other row was read
        // first.
        std::stable_sort(out.begin(), out.end(), [&](const Movie& a, const Movie& b) {
            return positionOf(items, a.tmdbId) < positionOf(items, b.tmdbId);
        });
        return out;
    });
}

} // namespace vireo
