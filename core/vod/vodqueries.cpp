/*
 * Holds the queries shared by the repositories, chiefly the matching of movie-database items to
 * stored rows. matchStoredItems keeps a list of items still without a row and passes it through
 * three steps: the id in the item class, the id in the details class, then the title. An item
 * leaves the list as soon as it is matched, so a later step sees only what the earlier ones left
 * and each id is matched at most once. The title step needs fts_name and the items' titles in the
 * same matching form.
 */
#include "core/vod/vodqueries.h"

#include "core/log.h"
#include "core/vod/titlenormaliser.h"

#include <sqlite3.h>

namespace vireo::vod {
namespace {

// The item given, in matching form.
struct Pending {
    // Identifies the item: matchStoredItems keeps at most one entry per id.
    qint64 id = 0;
    QString title;
    QString originalTitle;
};

// The first row of each tmdb_id among the ids, in store order: (key, tmdb_id).
QList<std::pair<QString, qint64>> firstRowsByTmdbId(Realm& realm, const QString& table, const QString& keyColumn,
                                                    const QList<qint64>& ids) {
    QList<std::pair<QString, qint64>> out;
    if (ids.isEmpty()) return out;
    // The ids are bound as one JSON array, so the statement has a single parameter however many
    // there are. If rows 3 and 8 both have id 42, min(rowid) keeps row 3.
    const QString sql = QStringLiteral("SELECT \"%2\", \"tmdb_id\" FROM \"%1\" WHERE rowid IN (SELECT min(rowid) FROM \"%1\" "
                                       "WHERE \"tmdb_id\" IS NOT NULL AND \"tmdb_id\" IN (SELECT value FROM json_each(?)) "
                                       "GROUP BY \"tmdb_id\") ORDER BY rowid")
                            .arg(table, keyColumn);
    realm.forEachRow(sql, {ids}, [&out](sqlite3_stmt* s) {
        // fromUtf8 copies the text, which is necessary because SQLite's pointer does not outlive
        // the current row.
        out.append({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))), sqlite3_column_int64(s, 1)});
    });
    return out;
}

// Turns found rows into matches and removes their items from pending, which is what keeps the next
// step from matching them again.
void takeById(QList<Pending>& pending, const QList<std::pair<QString, qint64>>& rows, MatchList& matches) {
    for (const auto& [key, id] : rows) {
        // The init capture copies the id, since a C++17 lambda cannot capture a structured binding
        // by name.
        const auto it = std::find_if(pending.begin(), pending.end(), [id = id](const Pending& p) { return p.id == id; });
        if (it == pending.end()) continue;
        pending.erase(it);
        matches.append({key, id});
    }
}

QList<qint64> idsOf(const QList<Pending>& pending) {
    QList<qint64> ids;
    for (const auto& p : pending) ids.append(p.id);
    return ids;
}

} // namespace

QStringList hiddenCategoryKeys(Realm& realm) {
    QStringList keys;
    for (const auto& data : realm.objects<RealmCategoryUserData>(Query().equals(QStringLiteral("is_hidden"), true)))
        keys.append(data.internal_category_id);
    return keys;
}

MatchList matchStoredItems(Realm& realm, const QList<TmdbItem>& items, const MatchTables& tables) {
    // The pending map: by id, in the order given; a repeated id keeps its place and the later item.
    QList<Pending> pending;
    for (const auto& item : items) {
        Pending p{item.id, matchingForm(item.title), matchingForm(item.originalTitle)};
        const auto it = std::find_if(pending.begin(), pending.end(), [&](const Pending& q) { return q.id == p.id; });
        if (it != pending.end()) *it = p;
        else pending.append(p);
    }
    MatchList matches;
    takeById(pending, firstRowsByTmdbId(realm, tables.itemClass, QStringLiteral("internal_id"), idsOf(pending)), matches);
    // idsOf has to run again after the first call, which has shortened pending. An id found in the
    // item class is thus not looked up in the details.
    takeById(pending, firstRowsByTmdbId(realm, tables.detailsClass, tables.detailsKey, idsOf(pending)), matches);

    // Both titles of each item still pending, without repeats, since the two are often the same.
    QStringList candidates;
    for (const auto& p : pending)
        for (const QString& title : {p.title, p.originalTitle})
            if (!candidates.contains(title)) candidates.append(title);
    appLogger().info(QStringLiteral("Full text on \n") + candidates.join(u'\n'));

    QString report;
    if (!candidates.isEmpty()) {
        const QString sql = QStringLiteral("SELECT \"internal_id\", \"fts_name\" FROM \"%1\" WHERE \"fts_name\" IN "
                                           "(SELECT value FROM json_each(?)) ORDER BY rowid")
                                .arg(tables.itemClass);
        realm.forEachRow(sql, {candidates}, [&](sqlite3_stmt* s) {
            const QString key = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
            const QString fts = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
            report += u'\n';
            // The first fitting item in the given order takes the row. Once it is erased, another
            // row with the same fts_name goes unmatched, unless a second pending item shares that
            // title.
            const auto it = std::find_if(pending.begin(), pending.end(),
                                         [&](const Pending& p) { return p.originalTitle == fts || p.title == fts; });
            report += (it != pending.end() ? QStringLiteral("✅") : QStringLiteral("❌")) + QStringLiteral(" Found ") + fts;
            if (it == pending.end()) {
                report += QStringLiteral(" but is not matching any");
                return;
            }
            report += QStringLiteral(" matches [") + it->title + QStringLiteral(", ") + it->originalTitle + QStringLiteral("]\n");
            // The id has to be read before the erase below, which invalidates the iterator.
            matches.append({key, it->id});
            pending.erase(it);
        });
    }
    appLogger().info(report);

    QStringList missing;
    for (const auto& p : pending) missing.append(u'[' + p.title + QStringLiteral(", ") + p.originalTitle + u']');
    appLogger().warning(QStringLiteral("Items not founds: \n ") + missing.join(u'\n') + u'\n');
    return matches;
}

QStringList keysOf(const MatchList& matches) {
    QStringList keys;
    for (const auto& m : matches) keys.append(m.first);
    return keys;
}

// A missing or unknown id gives items.size(), one past the last position, so sorting by this value
// puts such entries at the end.
qsizetype positionOf(const QList<TmdbItem>& items, std::optional<qint64> id) {
    for (qsizetype i = 0; i < items.size(); ++i)
        if (id && items[i].id == *id) return i;
    return items.size();
}

// Builds the query without running it. Rows in hidden categories and hidden rows are left out, and
// what remains must share the tmdb id or the name.
Query similarItems(const QString& itemClass, const QStringList& hiddenCategories, const QStringList& hiddenItems,
                   const std::optional<qint64>& tmdbId, const QString& ftsName) {
    Query query;
    query.noneIn(itemClass, QStringLiteral("internal_categories"), hiddenCategories)
        .notIn(QStringLiteral("internal_id"), hiddenItems);
    // Without an id only the name can decide. Both sides go through vireo_fold so that they are
    // compared in the same form, and the values have to follow the order of the question marks.
    if (tmdbId)
        query.where(QStringLiteral("\"tmdb_id\" = ? OR vireo_fold(\"fts_name\") = vireo_fold(?)"), {*tmdbId, ftsName});
    else
        query.where(QStringLiteral("vireo_fold(\"fts_name\") = vireo_fold(?)"), {ftsName});
    return query;
}

} // namespace vireo::vod
