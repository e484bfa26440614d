/*
 * Builds the migration step that moves sets from tables of their own into their owners' rows. For
 * each class with sets, convertClass() renames the tables out of the way, creates the current ones
 * with schemaStatements(), copies the rows and drops the renamed tables. It opens no transaction
 * of its own, so whether the steps take effect together depends on the caller.
 */
#include "core/store/setmigration.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace vireo {
namespace {

QString quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }
QString old(const QString& name) { return quoted(QStringLiteral("_old_") + name); }

void exec(SQLite::Database& db, const QString& sql) { db.exec(sql.toStdString()); }

// Rebuilds the tables of one class in the current layout from those of the earlier one.
void convertClass(SQLite::Database& db, const ClassMapping& m) {
    const QString table = m.schema.name;
    QStringList children;
    for (const store::SetIO& set : m.sets) children << set.table;
    for (const store::ChildIO& c : m.children) children << c.table;

    // Indexes and triggers first: they keep their names through a rename and would clash.
    QStringList drops;
    {
        // The indexes SQLite makes itself for UNIQUE and PRIMARY KEY have no sql text and cannot
        // be dropped by name; they go with their table.
        SQLite::Statement named(db, "SELECT type, name FROM sqlite_master WHERE sql IS NOT NULL AND type IN ('index', 'trigger') "
                                    "AND tbl_name IN (SELECT value FROM json_each(?))");
        // One parameter carries all the names as a JSON array, such as ["T","T_tags"].
        named.bind(1, (QStringLiteral("[\"") + (QStringList{table} + children).join(QStringLiteral("\",\"")) + QStringLiteral("\"]"))
                          .toStdString());
        // The drops are only collected here and run once the statement is gone, so the schema does
        // not change while it is being read.
        while (named.executeStep())
            drops << QStringLiteral("DROP %1 %2").arg(QString::fromStdString(named.getColumn(0).getString()).toUpper(),
                                                      quoted(QString::fromStdString(named.getColumn(1).getString())));
    }
    for (const QString& sql : std::as_const(drops)) exec(db, sql);
    for (const QString& name : QStringList{table} + children)
        exec(db, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(name), old(name)));

    for (const QString& sql : schemaStatements({&m.schema})) exec(db, sql);

    // The rows with their rowids; each set becomes the JSON array of its values in value order.
    // The triggers of the new tables fill the value tables.
    QStringList columns{QStringLiteral("rowid")}, values{QStringLiteral("o.rowid")};
    for (const QString& c : m.columns) {
        columns << quoted(c);
        values << quoted(c);
        // A set column takes its array from the renamed child table: values 3 and 1 become [1,3].
        // An owner without values gets [], not null, which the NOT NULL column needs.
        for (const store::SetIO& set : m.sets)
            if (set.column == c)
                values.last() = QStringLiteral("(SELECT json_group_array(value) FROM (SELECT value FROM %1 WHERE \"_owner\" = o.rowid "
                                               "ORDER BY value))")
                                    .arg(old(set.table));
    }
    // The rowid is copied by name because list rows and value pairs point to their owner by it.
    exec(db, QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 AS o ORDER BY o.rowid")
                 .arg(quoted(table), columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), old(table)));
    // schemaStatements() lays out list tables alike in both layouts, so SELECT * matches column
    // for column.
    for (const store::ChildIO& c : m.children)
        exec(db, QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(quoted(c.table), old(c.table)));
    for (const QString& name : QStringList{table} + children) exec(db, QStringLiteral("DROP TABLE ") + old(name));
}

} // namespace

StoreMigration setsIntoRows(qint64 fromVersion, const QList<const ClassMapping*>& classes) {
    QList<const ClassSchema*> schemas;
    for (const ClassMapping* m : classes) schemas << &m->schema;
    // The fingerprint is that of the layout before the conversion. The lambda holds only pointers
    // to the mappings, which must outlive the migration.
    return StoreMigration{fromVersion, schemaFingerprint(schemas, SetLayout::OwnerTable), [classes](SQLite::Database& db) {
                              for (const ClassMapping* m : classes)
                                  if (!m->schema.embedded && !m->sets.isEmpty()) convertClass(db, *m);
                          }};
}

} // namespace vireo
