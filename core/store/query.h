#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <sqlite3.h>
#include <variant>

namespace vireo {

// A value bound to a "?" of a query. Lists are bound as one JSON array for json_each.
using SqlArg = std::variant<std::nullptr_t, qint64, double, bool, QString, QStringList, QList<qint64>>;

// Binds args to the parameters 1..n of a statement (texts are copied).
void bindArgs(sqlite3_stmt* statement, const QList<SqlArg>& args, int first = 1);

// The key range of everything stored for one playlist: keys are playlistId + "#" + external id, so
// the range is [id + "#", id + "$"). A bare prefix would also match "XC_12" for "XC_1".
struct KeyRange {
    QString lower; // inclusive
    QString upper; // exclusive
};
KeyRange keyRangeOfPlaylist(const QString& playlistId);

// The filter, order and limit of a store query, written as SQL over the class's columns with
// "?" parameters. The helpers quote column names and bind every outside value as a parameter,
// so no outside text ever becomes part of the SQL.
class Query {
public:
    Query() = default;
    // A raw condition; its "?" are bound to args in order.
    explicit Query(QString condition, QList<SqlArg> args = {});

    // Each of these adds a condition joined with AND.
    Query& where(const QString& condition, const QList<SqlArg>& args = {});
    Query& equals(const QString& column, SqlArg value);
    Query& isNull(const QString& column);
    Query& isNotNull(const QString& column);
    Query& keyRangeOfPlaylist(const QString& column, const QString& playlistId);
    Query& in(const QString& column, SqlArg list);    // column IN list (QStringList / QList<qint64>)
    Query& notIn(const QString& column, SqlArg list); // column NONE of list
    // ANY value of a set or list property (child table of className) equals value.
    Query& anyEquals(const QString& className, const QString& property, SqlArg value);
    // NONE of the values of a set property is in list.
    Query& noneIn(const QString& className, const QString& property, SqlArg list);
    // Case-insensitive (Unicode case folding) substring match; NULL never matches.
    Query& containsFolded(const QString& column, const QString& text);
    // Case-insensitive LIKE with the wildcards * (any run) and ? (one character); every other
    // character of pattern, "%" and "_" included, matches only itself.
    Query& likeFolded(const QString& column, const QString& pattern);

    // "ORDER BY" text, e.g. "\"num\" ASC"; the store order (rowid) breaks ties.
    Query& orderBy(const QString& order);
    Query& limit(qint64 count);

    bool hasCondition() const { return !m_conditions.isEmpty(); }
    bool hasOrderOrLimit() const { return !m_order.isEmpty() || m_limit.has_value(); }
    bool hasLimit() const { return m_limit.has_value(); }
    // " WHERE … ORDER BY … LIMIT …" (empty parts left out); the store order (rowid, or a
    // clustered table's key columns) is the default order and breaks ties.
    QString clauses(const QString& storeOrder = QStringLiteral("rowid")) const;
    QString whereClause() const;
    const QList<SqlArg>& args() const { return m_args; }

private:
    QStringList m_conditions;
    QList<SqlArg> m_args;
    QString m_order;
    std::optional<qint64> m_limit;
};

// A column name checked to be a plain identifier, in double quotes (throws StoreError otherwise).
QString quotedColumn(const QString& column);

} // namespace vireo
