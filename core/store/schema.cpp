/*
 * Turns class descriptions into the SQL that creates their tables, indexes and triggers, and
 * hashes that SQL into a fingerprint. schemaStatements() walks the properties of a class and sorts
 * what they need into columns, indexes, delete statements and triggers. Child tables are put out
 * during the walk, the class's own table after it, and last the indexes and triggers, which need
 * that table to exist. schemaFingerprint() hashes the output of the same generator, so even a
 * change in the wording or order of a statement counts as another layout.
 */
#include "core/store/schema.h"

#include <QCryptographicHash>

namespace vireo {
namespace {

QString quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

QString sqlType(PropertyType type) {
    switch (type) {
    case PropertyType::Int:
    case PropertyType::Bool: return QStringLiteral("INTEGER");
    case PropertyType::Double: return QStringLiteral("REAL");
    case PropertyType::String: return QStringLiteral("TEXT");
    // schemaStatements() unfolds an object property into the columns of its fields. An object
    // inside an embedded class is not unfolded further and gets the BLOB below.
    case PropertyType::Object: break;
    }
    return QStringLiteral("BLOB");
}

QString columnDef(const QString& name, PropertyType type, bool notNull) {
    return quoted(name) + QLatin1Char(' ') + sqlType(type) + (notNull ? QStringLiteral(" NOT NULL") : QString());
}

} // namespace

// The pointer leads into properties, so it holds only while that list is unchanged. It is null
// when no property is flagged.
const PropertySchema* ClassSchema::primaryKey() const {
    for (const auto& p : properties)
        if (p.primaryKey) return &p;
    return nullptr;
}

const PropertySchema* ClassSchema::property(const QString& propertyName) const {
    for (const auto& p : properties)
        if (p.name == propertyName) return &p;
    return nullptr;
}

QString childTableName(const QString& className, const QString& property) {
    return className + QLatin1Char('_') + property;
}

namespace {
// Removes the value pairs of the set that OLD held.
QString setValuesDelete(const QString& child, const QString& property) {
    // The value table is keyed by (value, _owner), so the values in the old array lead straight to
    // their pairs; searching by owner alone would scan the table. The closing semicolon lets
    // another statement follow in a trigger body.
    return QStringLiteral("DELETE FROM %1 WHERE \"value\" IN (SELECT value FROM json_each(OLD.%2)) AND \"_owner\" = OLD.rowid; ")
        .arg(quoted(child), quoted(property));
}

// The triggers that keep a set's value table in step with the JSON array in its owner's row.
QStringList setTriggers(const QString& cls, const QString& property, const QString& child) {
    const QString t = quoted(cls), c = quoted(child), column = quoted(property);
    // OR IGNORE lets an array with a repeated value through: ["a","a"] leaves one pair instead of
    // breaking the primary key.
    const QString insertNew = QStringLiteral("INSERT OR IGNORE INTO %1 (\"_owner\", \"value\") SELECT NEW.rowid, value FROM "
                                             "json_each(NEW.%2); ")
                                  .arg(c, column);
    // The update trigger runs only if the array really changed, and deletes before it inserts:
    // from ["a","b"] to ["b","c"] it removes a and b, then adds b and c. In the other order the
    // shared b would be lost. Deletion of the owner is handled by the class's delete trigger.
    return {QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN %3END")
                .arg(quoted(child + QStringLiteral("_insert")), t, insertNew),
            QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 WHEN OLD.%2 IS NOT NEW.%2 BEGIN %4%5END")
                .arg(quoted(child + QStringLiteral("_update")), column, t, setValuesDelete(child, property), insertNew)};
}
} // namespace

QStringList schemaStatements(const QList<const ClassSchema*>& classes, SetLayout sets) {
    QStringList out;
    for (const ClassSchema* cls : classes) {
        if (cls->embedded) continue; // stored inside their parents
        QStringList columns;
        QStringList indexes;
        QStringList deletes; // the trigger body that removes an object's collections with it
        QStringList triggers;
        for (const PropertySchema& p : cls->properties) {
            if (p.collection != Collection::None) {
                const QString child = childTableName(cls->name, p.name);
                if (p.collection == Collection::Set && sets == SetLayout::InRow) {
                    // An insert that leaves the set out stores an empty array, for which json_each
                    // gives no rows, so the insert trigger adds no pairs.
                    columns << columnDef(p.name, PropertyType::String, true) + QStringLiteral(" DEFAULT '[]'");
                    out << QStringLiteral("CREATE TABLE %1 (\"_owner\" INTEGER NOT NULL, %2, PRIMARY KEY (\"value\", "
                                          "\"_owner\")) WITHOUT ROWID")
                               .arg(quoted(child), columnDef(QStringLiteral("value"), p.type, true));
                    deletes << setValuesDelete(child, p.name);
                    triggers << setTriggers(cls->name, p.name, child);
                    continue;
                }
                QStringList cols{QStringLiteral("\"_owner\" INTEGER NOT NULL")};
                // The key starts with the owner, so the elements of one object lie together and
                // are read in one range. A list adds its position and may repeat a value; a set of
                // plain values adds the value and may not.
                QString key = QStringLiteral("\"_owner\"");
                if (p.collection == Collection::List) {
                    cols << QStringLiteral("\"pos\" INTEGER NOT NULL");
                    key += QStringLiteral(", \"pos\"");
                }
                if (p.type == PropertyType::Object) {
                    for (const PropertySchema& f : p.objectClass->properties)
                        cols << columnDef(f.name, f.type, !f.optional);
                } else {
                    cols << columnDef(QStringLiteral("value"), p.type, true);
                    if (p.collection == Collection::Set) key += QStringLiteral(", \"value\"");
                }
                out << QStringLiteral("CREATE TABLE %1 (%2, PRIMARY KEY (%3)) WITHOUT ROWID")
                           .arg(quoted(child), cols.join(QStringLiteral(", ")), key);
                // The key of this table leads with the owner, so finding the owners of a value
                // needs an index of its own.
                if (p.collection == Collection::Set)
                    out << QStringLiteral("CREATE INDEX %1 ON %2 (\"value\")")
                               .arg(quoted(child + QStringLiteral("_value")), quoted(child));
                // Child rows refer to their owner by rowid. A class with clusteredBy has no rowid,
                // which is why it cannot have collections.
                deletes << QStringLiteral("DELETE FROM %1 WHERE \"_owner\" = OLD.rowid; ").arg(quoted(child));
                continue;
            }
            // The fields become columns of the parent's row: field city of property address is
            // stored as address__city. They are nullable even for required fields, so a row can
            // hold nulls where it has no such object.
            if (p.type == PropertyType::Object) {
                for (const PropertySchema& f : p.objectClass->properties)
                    columns << columnDef(p.name + QStringLiteral("__") + f.name, f.type, false);
                continue;
            }
            if (p.primaryKey && !cls->clusteredBy.isEmpty()) {
                columns << columnDef(p.name, p.type, true);
                continue;
            }
            if (p.primaryKey) {
                // Keys stay apart from the rowid, so rows keep the order in which they were added
                // (also for hashed integer keys, whose order would scatter every insert).
                columns << quoted(p.name) + QLatin1Char(' ') + sqlType(p.type) + QStringLiteral(" NOT NULL UNIQUE");
                continue;
            }
            columns << columnDef(p.name, p.type, !p.optional);
            if (p.indexed)
                indexes << QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                               .arg(quoted(cls->name + QLatin1Char('_') + p.name), quoted(cls->name), quoted(p.name));
        }
        for (const QStringList& extra : cls->extraIndexes) {
            // An index on the leading key columns would add nothing. With clusteredBy (a, b, c),
            // an extra index on (a, b) is skipped, while one on (b) or (a, c) is made.
            if (!cls->clusteredBy.isEmpty() && cls->clusteredBy.mid(0, extra.size()) == extra) continue; // the table itself
            QStringList cols;
            for (const QString& c : extra) cols << quoted(c);
            indexes << QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                           .arg(quoted(cls->name + QLatin1Char('_') + extra.join(QLatin1Char('_'))), quoted(cls->name),
                                cols.join(QStringLiteral(", ")));
        }
        if (cls->clusteredBy.isEmpty()) {
            out << QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(cls->name), columns.join(QStringLiteral(", ")));
        } else {
            QStringList key;
            for (const QString& c : cls->clusteredBy) key << quoted(c);
            out << QStringLiteral("CREATE TABLE %1 (%2, PRIMARY KEY (%3)) WITHOUT ROWID")
                       .arg(quoted(cls->name), columns.join(QStringLiteral(", ")), key.join(QStringLiteral(", ")));
        }
        out << indexes;
        // One trigger serves all collections of the class. It is left out when there are none,
        // since SQLite does not accept a trigger with an empty body.
        if (!deletes.isEmpty())
            out << QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN %3END")
                       .arg(quoted(cls->name + QStringLiteral("_delete_children")), quoted(cls->name), deletes.join(QString()));
        out << triggers;
    }
    return out;
}

// The order of the classes counts too. setsIntoRows() gets the fingerprint of the OwnerTable
// layout from here, so rewording the statements of that layout would change which stores its
// migration describes.
QString schemaFingerprint(const QList<const ClassSchema*>& classes, SetLayout sets) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& statement : schemaStatements(classes, sets)) {
        hash.addData(statement.toUtf8());
        // The separator keeps statement boundaries in the hash, so text moved from one statement
        // to the next still changes the result.
        hash.addData(QByteArrayView(";\n"));
    }
    // Flags that leave no trace in the tables still belong to the stored format.
    for (const ClassSchema* cls : classes)
        for (const PropertySchema& p : cls->properties)
            if (p.fullText) hash.addData((cls->name + QLatin1Char('.') + p.name + QStringLiteral(":fts\n")).toUtf8());
    // SHA-256 gives 64 hex digits; the first 32 of them, 128 bits, are kept.
    return QString::fromLatin1(hash.result().toHex().left(32));
}

} // namespace vireo
