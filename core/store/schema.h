#pragma once

#include <QList>
#include <QString>

namespace vireo {

enum class PropertyType { Int, Double, Bool, String, Object };
enum class Collection { None, Set, List };

struct ClassSchema;

// One stored property of a class, by its stored name.
struct PropertySchema {
    QString name;
    PropertyType type = PropertyType::String;
    bool optional = false;
    bool primaryKey = false;
    bool indexed = false;
    bool fullText = false;
    Collection collection = Collection::None;
    const ClassSchema* objectClass = nullptr; // for Object properties: the embedded class
};

// A stored class: an object class (one table) or an embedded class (stored inside its parent).
struct ClassSchema {
    QString name;
    bool embedded = false;
    QList<PropertySchema> properties;
    // Indexes beyond the flagged properties, each a list of column names (for our queries).
    QList<QStringList> extraIndexes;
    // When set, rows are stored in a table without rowid, in the order of these columns, and
    // "add with update" matches on them. The primary key property must be a function of them
    // (it stays a plain column, unique because its inputs are); no sets or lists.
    QStringList clusteredBy;

    const PropertySchema* primaryKey() const;
    const PropertySchema* property(const QString& name) const;
};

// Name of the child table that holds a set or list property of a class: the elements of a list,
// or the (value, owner) pairs that find the objects whose set holds a value.
QString childTableName(const QString& className, const QString& property);

// Where sets are kept. InRow (the current layout): a JSON array in a column of the object's row,
// read with the row; a table keyed by (value, owner), kept by triggers, answers which objects hold
// a value. OwnerTable (schema version 0 of the data store): only a table keyed by (owner, value)
// with an index on the value.
enum class SetLayout { InRow, OwnerTable };

// The SQL that creates the tables, indexes and triggers of the given object classes.
QStringList schemaStatements(const QList<const ClassSchema*>& classes, SetLayout sets = SetLayout::InRow);

// A short text that changes whenever the stored layout of the classes changes.
QString schemaFingerprint(const QList<const ClassSchema*>& classes, SetLayout sets = SetLayout::InRow);

} // namespace vireo
