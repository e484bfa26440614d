#pragma once

#include "core/apperror.h"
#include "core/log.h"
#include "core/records/tmdb.h"
#include "core/store/classes.h"
#include "core/store/realm.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QStringList>
#include <algorithm>
#include <utility>

// Store reads shared by the movie and series repositories (run inside a worker's store handle).

namespace vireo::vod {

inline qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// The keys of every hidden category (of any kind and playlist).
QStringList hiddenCategoryKeys(Realm& realm);

// Rows by a key of theirs; a later row with the same key replaces the earlier one.
template <typename Row, typename KeyOf>
QHash<QString, Row> byKey(QList<Row> rows, KeyOf keyOf) {
    QHash<QString, Row> out;
    out.reserve(rows.size());
    for (auto& row : rows) out.insert(keyOf(row), std::move(row));
    return out;
}

template <typename Row>
std::optional<Row> lookup(const QHash<QString, Row>& map, const QString& key) {
    const auto it = map.constFind(key);
    if (it == map.constEnd()) return std::nullopt;
    return *it;
}

// Condition on a user-data class: visibility set and not visible.
inline Query hiddenItems() { return Query(QStringLiteral("\"visibility__is_visible\" = ?"), {false}); }
// Favourite flag set.
inline Query favouriteItems() { return Query(QStringLiteral("\"favorite_data__is_favorite\" = ?"), {true}); }

// One pairing of a stored item (its key) with a movie-database id.
using MatchList = QList<std::pair<QString, qint64>>;

// The names a match needs of one kind.
struct MatchTables {
    QString itemClass;     // "RealmMovie"
    QString detailsClass;  // "RealmMovieDetails"
    QString detailsKey;    // "internal_movie_id"
};

// Pairs stored items with the items given: by id on the provider records, then by id on the
// details, then by matching title; logs the candidates, the title report and what stayed unmatched.
MatchList matchStoredItems(Realm& realm, const QList<TmdbItem>& items, const MatchTables& tables);

// The keys of a match list, in order.
QStringList keysOf(const MatchList& matches);
// The position in items of the first item with the id (items.size() when none).
qsizetype positionOf(const QList<TmdbItem>& items, std::optional<qint64> id);

// The rows of itemClass outside hidden categories and hidden items whose tmdb_id is the given
// one or whose fts_name equals ftsName in any letter case (the text is compared, never a pattern).
Query similarItems(const QString& itemClass, const QStringList& hiddenCategories, const QStringList& hiddenItems,
                   const std::optional<qint64>& tmdbId, const QString& ftsName);

// The keys of the items the user hid, by the user-data key of the kind.
template <typename UserData, typename KeyOf>
QStringList hiddenItemKeys(Realm& realm, KeyOf keyOf) {
    QStringList keys;
    for (const auto& data : realm.objects<UserData>(hiddenItems())) keys.append(keyOf(data));
    return keys;
}

// The 10 newest rows of no hidden category.
template <typename Row>
QList<Row> recentRows(Realm& realm, const QString& itemClass) {
    return realm.objects<Row>(Query()
                                  .noneIn(itemClass, QStringLiteral("internal_categories"), hiddenCategoryKeys(realm))
                                  .orderBy(QStringLiteral("\"last_modification_date\" DESC"))
                                  .limit(10));
}

// At most limit rows whose name contains the text in any letter case, hidden ones left out.
template <typename Row>
QList<Row> searchRows(Realm& realm, const QStringList& hidden, qint64 limit, const QString& text) {
    return realm.objects<Row>(Query()
                                  .notIn(QStringLiteral("internal_id"), hidden)
                                  .containsFolded(QStringLiteral("name"), text)
                                  .limit(std::max<qint64>(limit, 0)));
}

// The rows that are the same title as the stored item with the key (the item itself left out);
// logs "Search <kind> like " and each candidate. Throws when the item is not stored.
template <typename Row>
QList<Row> similarRows(Realm& realm, const QString& itemClass, const QString& kindWord, const QStringList& hidden,
                       const QString& key) {
    const QStringList hiddenCategories = hiddenCategoryKeys(realm);
    const auto item = realm.find<Row>(key);
    if (!item) throw AppError(QStringLiteral("No stored item with id ") + key);
    appLogger().info(QStringLiteral("Search ") + kindWord + QStringLiteral(" like ") + item->fts_name);
    QList<Row> out;
    for (auto& row : realm.objects<Row>(similarItems(itemClass, hiddenCategories, hidden, item->tmdb_id, item->fts_name))) {
        appLogger().info(QStringLiteral("Found candidate ") + row.fts_name);
        if (row.internal_id != key) out.append(std::move(row));
    }
    return out;
}

} // namespace vireo::vod
