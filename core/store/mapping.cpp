#include "core/store/mapping.h"

#include <QStringEncoder>

#include <memory>
#include <vector>

namespace vireo::store {
namespace {

// Blocks reused from object to object; a text larger than a block gets memory of its own.
struct BoundTexts {
    static constexpr qsizetype kBlock = 64 * 1024;
    std::vector<std::unique_ptr<char[]>> blocks;
    std::vector<std::unique_ptr<char[]>> large;
    size_t block = 0;
    qsizetype used = 0;
    QStringEncoder encoder{QStringConverter::Utf8, QStringConverter::Flag::Stateless};

    // Room for n bytes; commit() then takes what was written.
    char* room(qsizetype n) {
        if (n > kBlock) {
            large.push_back(std::make_unique_for_overwrite<char[]>(size_t(n)));
            return large.back().get();
        }
        if (block < blocks.size() && used + n > kBlock) {
            ++block;
            used = 0;
        }
        if (block == blocks.size()) blocks.push_back(std::make_unique_for_overwrite<char[]>(size_t(kBlock)));
        return blocks[block].get() + used;
    }
    void commit(const char* start, qsizetype n) {
        if (block < blocks.size() && start == blocks[block].get() + used) used += n;
    }
};

thread_local BoundTexts t_boundTexts;

} // namespace

const char* boundUtf8(QStringView text, qsizetype* size) {
    *size = 0;
    if (text.isEmpty()) return ""; // an empty text, never NULL
    BoundTexts& texts = t_boundTexts;
    char* out = texts.room(texts.encoder.requiredSpace(text.size()));
    *size = texts.encoder.appendToBuffer(out, text) - out;
    texts.commit(out, *size);
    return out;
}

void clearBoundTexts() {
    BoundTexts& texts = t_boundTexts;
    texts.block = 0;
    texts.used = 0;
    texts.large.clear();
}

namespace {
QString quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

QString placeholders(qsizetype n) {
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i) marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}
} // namespace

void finishMapping(ClassMapping& m) {
    m.columns.clear();
    for (const FieldIO& f : m.fields) m.columns << f.columns;
    if (m.schema.embedded) return;

    const QString table = quoted(m.schema.name);
    QStringList quotedColumns;
    for (const QString& c : m.columns) quotedColumns << quoted(c);
    const QStringList& cluster = m.schema.clusteredBy;
    Q_ASSERT(cluster.isEmpty() || m.children.isEmpty());
    QStringList conflictColumns;
    for (const QString& c : cluster.isEmpty() ? QStringList{m.keyColumn} : cluster) conflictColumns << quoted(c);
    const QString conflict = conflictColumns.join(QStringLiteral(", "));
    m.selectColumns = (cluster.isEmpty() ? QStringLiteral("rowid, ") : QStringLiteral("NULL, "))
        + quotedColumns.join(QStringLiteral(", "));
    m.storeOrder = cluster.isEmpty() ? QStringLiteral("rowid") : conflict;
    m.storeKey = cluster.isEmpty() ? QStringLiteral("rowid") : QLatin1Char('(') + conflict + QLatin1Char(')');

    QStringList updates;
    for (const QString& c : m.columns)
        if (!conflictColumns.contains(quoted(c))) updates << QStringLiteral("%1 = excluded.%1").arg(quoted(c));
    m.upsertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) DO UPDATE SET %5")
                      .arg(table, quotedColumns.join(QStringLiteral(", ")), placeholders(m.columns.size()), conflict,
                           updates.join(QStringLiteral(", ")));
    m.rowidSql = QStringLiteral("SELECT rowid FROM %1 WHERE %2 = ?").arg(table, quoted(m.keyColumn));
    m.findSql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(m.selectColumns, table, quoted(m.keyColumn));
    m.deleteByKeySql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, quoted(m.keyColumn));

    for (const ChildIO& c : m.children) {
        QStringList cols{QStringLiteral("\"_owner\"")};
        if (c.ordered) cols << QStringLiteral("\"pos\"");
        QStringList valueCols;
        for (const QString& col : c.columns) valueCols << quoted(col);
        m.childInsertSql << QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
                                .arg(quoted(c.table), (cols + valueCols).join(QStringLiteral(", ")),
                                     placeholders(cols.size() + valueCols.size()));
        m.childSelectSql << QStringLiteral("SELECT %1 FROM %2 WHERE \"_owner\" = ?%3")
                                .arg(valueCols.join(QStringLiteral(", ")), quoted(c.table),
                                     c.ordered ? QStringLiteral(" ORDER BY \"pos\"") : QString());
        m.childSelectManySql << QStringLiteral("SELECT \"_owner\", %1 FROM %2 WHERE \"_owner\" IN (SELECT rowid FROM %3) "
                                               "ORDER BY \"_owner\", %4")
                                    .arg(valueCols.join(QStringLiteral(", ")), quoted(c.table), QStringLiteral("%1%2"),
                                         c.ordered ? QStringLiteral("\"pos\"") : valueCols.join(QStringLiteral(", ")));
        m.childDeleteSql << QStringLiteral("DELETE FROM %1 WHERE \"_owner\" = ?").arg(quoted(c.table));
    }
}

} // namespace vireo::store
