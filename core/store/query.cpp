/*
 * Builds the text and the arguments of a store query and binds those arguments to a prepared
 * statement. Each helper adds one parenthesised condition together with its arguments, so the n-th
 * "?" in the joined text belongs to the n-th entry of the argument list. Realm takes the text from
 * clauses() or whereClause() and passes args() to bindArgs, which must see them in that same
 * order.
 */
#include "core/store/query.h"

#include "core/apperror.h"
#include "core/store/schema.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace vireo {
namespace {
QString jsonOf(const QStringList& list) {
    QJsonArray a;
    for (const QString& s : list) a.append(s);
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}
// The digits are written directly, so 64-bit values keep full precision: 3 and 5 give [3,5], and
// an empty list gives [].
QString jsonOf(const QList<qint64>& list) {
    QString out = QStringLiteral("[");
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i) out += QLatin1Char(',');
        out += QString::number(list[i]);
    }
    return out + QLatin1Char(']');
}
void bindText(sqlite3_stmt* s, int i, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes before returning; utf8 is gone when this
    // function ends.
    sqlite3_bind_text(s, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}
// Checked while the query is built: plain text would otherwise fail as malformed JSON only when
// the statement runs.
void requireList(const SqlArg& value) {
    if (!std::holds_alternative<QStringList>(value) && !std::holds_alternative<QList<qint64>>(value))
        throw StoreError(QStringLiteral("A list argument is required for IN"));
}
} // namespace

QString quotedColumn(const QString& column) {
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // rowid is SQLite's built-in row number rather than a declared column, so it is passed on
    // unquoted.
    if (column == QLatin1String("rowid")) return column;
    if (!identifier.match(column).hasMatch())
        throw StoreError(QStringLiteral("Not a column name: ") + column);
    return QLatin1Char('"') + column + QLatin1Char('"');
}

void bindArgs(sqlite3_stmt* s, const QList<SqlArg>& args, int first) {
    int i = first;
    for (const SqlArg& arg : args) {
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                // Both list types fall through to the last branch, where the matching jsonOf
                // overload turns them into a single text parameter.
                if constexpr (std::is_same_v<V, std::nullptr_t>) sqlite3_bind_null(s, i);
                else if constexpr (std::is_same_v<V, qint64>) sqlite3_bind_int64(s, i, v);
                else if constexpr (std::is_same_v<V, double>) sqlite3_bind_double(s, i, v);
                else if constexpr (std::is_same_v<V, bool>) sqlite3_bind_int(s, i, v ? 1 : 0);
                else if constexpr (std::is_same_v<V, QString>) bindText(s, i, v);
                else bindText(s, i, jsonOf(v));
            },
            arg);
        ++i;
    }
}

// For "XC_1" the bounds are "XC_1#" and "XC_1$". "XC_1#55" lies between them, while "XC_12#7" lies
// above the upper one because '2' sorts after '$'.
KeyRange keyRangeOfPlaylist(const QString& playlistId) {
    // '$' is the character right after '#', so the range holds exactly the keys "id#…".
    return {playlistId + QLatin1Char('#'), playlistId + QLatin1Char('$')};
}

Query::Query(QString condition, QList<SqlArg> args) {
    // The parentheses keep an OR inside one condition from mixing with the AND that joins the
    // conditions.
    m_conditions << QLatin1Char('(') + condition + QLatin1Char(')');
    m_args = std::move(args);
}

Query& Query::where(const QString& condition, const QList<SqlArg>& args) {
    m_conditions << QLatin1Char('(') + condition + QLatin1Char(')');
    m_args << args;
    return *this;
}

Query& Query::equals(const QString& column, SqlArg value) {
    // In SQL "= NULL" is never true, so a null value becomes IS NULL and adds no argument.
    if (std::holds_alternative<std::nullptr_t>(value)) return isNull(column);
    return where(quotedColumn(column) + QStringLiteral(" = ?"), {std::move(value)});
}

Query& Query::isNull(const QString& column) { return where(quotedColumn(column) + QStringLiteral(" IS NULL")); }
Query& Query::isNotNull(const QString& column) {
    return where(quotedColumn(column) + QStringLiteral(" IS NOT NULL"));
}

Query& Query::keyRangeOfPlaylist(const QString& column, const QString& playlistId) {
    const KeyRange range = vireo::keyRangeOfPlaylist(playlistId);
    const QString c = quotedColumn(column);
    return where(c + QStringLiteral(" >= ? AND ") + c + QStringLiteral(" < ?"), {range.lower, range.upper});
}

Query& Query::in(const QString& column, SqlArg list) {
    requireList(list);
    // json_each returns one row per element, so the SQL text is the same for any list length and
    // the statement cache can reuse it. An empty list matches no row.
    return where(quotedColumn(column) + QStringLiteral(" IN (SELECT value FROM json_each(?))"), {std::move(list)});
}

Query& Query::notIn(const QString& column, SqlArg list) {
    requireList(list);
    // A row whose column is NULL is left out unless the list is empty, in which case every row
    // passes.
    return where(quotedColumn(column) + QStringLiteral(" NOT IN (SELECT value FROM json_each(?))"),
                 {std::move(list)});
}

Query& Query::anyEquals(const QString& className, const QString& property, SqlArg value) {
    const QString child = quotedColumn(childTableName(className, property));
    return where(QStringLiteral("rowid IN (SELECT \"_owner\" FROM %1 WHERE \"value\" = ?)").arg(child),
                 {std::move(value)});
}

Query& Query::noneIn(const QString& className, const QString& property, SqlArg list) {
    requireList(list);
    const QString child = quotedColumn(childTableName(className, property));
    // Rows without any values pass too, since they have no "_owner" entry in the child table.
    return where(QStringLiteral("rowid NOT IN (SELECT \"_owner\" FROM %1 WHERE \"value\" IN "
                                "(SELECT value FROM json_each(?)))")
                     .arg(child),
                 {std::move(list)});
}

Query& Query::containsFolded(const QString& column, const QString& text) {
    // instr counts from 1 and returns 0 when the text is absent.
    return where(QStringLiteral("instr(vireo_fold(%1), vireo_fold(?)) > 0").arg(quotedColumn(column)), {text});
}

Query& Query::likeFolded(const QString& column, const QString& pattern) {
    QString like;
    like.reserve(pattern.size() + 8);
    for (const QChar c : pattern) {
        // The pattern 50%_a* becomes 50\%\_a% here: the user's wildcards turn into SQL ones, and
        // characters special to LIKE are escaped.
        if (c == QLatin1Char('*')) like += QLatin1Char('%');
        else if (c == QLatin1Char('?')) like += QLatin1Char('_');
        else if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\')) like += QLatin1Char('\\') + c;
        else like += c;
    }
    return where(QStringLiteral("vireo_fold(%1) LIKE vireo_fold(?) ESCAPE '\\'").arg(quotedColumn(column)), {like});
}

Query& Query::orderBy(const QString& order) {
    // Replaces an earlier order instead of adding to it.
    m_order = order;
    return *this;
}

Query& Query::limit(qint64 count) {
    m_limit = count;
    return *this;
}

QString Query::whereClause() const {
    if (m_conditions.isEmpty()) return {};
    return QStringLiteral(" WHERE ") + m_conditions.join(QStringLiteral(" AND "));
}

QString Query::clauses(const QString& storeOrder) const {
    QString out = whereClause();
    // An order of "num" ASC gives ORDER BY "num" ASC, rowid, so rows with equal values come back
    // in a fixed order, which also makes a LIMIT repeatable.
    out += QStringLiteral(" ORDER BY ") + (m_order.isEmpty() ? storeOrder : m_order + QStringLiteral(", ") + storeOrder);
    if (m_limit) out += QStringLiteral(" LIMIT ") + QString::number(*m_limit);
    return out;
}

} // namespace vireo
