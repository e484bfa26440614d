#pragma once

// Typed mapping between row structs and their tables: each field knows how to bind itself to a
// statement parameter and how to read itself back from a result column.

#include "core/store/schema.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <type_traits>
#include <vector>

namespace vireo {

namespace store {

template <typename V> struct ValueIO;

// The UTF-8 form of a text bound to a statement. The store keeps text as UTF-8, so binding it so
// spares SQLite a conversion and an allocation of its own per text. It stays valid until
// clearBoundTexts(), which Realm calls before it binds the next object.
const char* boundUtf8(QStringView text, qsizetype* size);
void clearBoundTexts();

// A set as the JSON array its row keeps: in the store's order (the values' UTF-8 bytes, or
// numbers), each value once. Bound like boundUtf8's texts.
const char* boundJsonSet(const QList<QString>& values, qsizetype* size);
const char* boundJsonSet(const QList<qint64>& values, qsizetype* size);
// Appends the values of a stored JSON array; throws StoreError when the text is none.
void readJsonSet(const char* text, qsizetype size, QList<QString>& out);
void readJsonSet(const char* text, qsizetype size, QList<qint64>& out);

template <> struct ValueIO<qint64> {
    static constexpr PropertyType type = PropertyType::Int;
    static constexpr bool optional = false;
    static void bind(sqlite3_stmt* s, int i, qint64 v) { sqlite3_bind_int64(s, i, v); }
    static qint64 read(sqlite3_stmt* s, int i) { return sqlite3_column_int64(s, i); }
};
template <> struct ValueIO<bool> {
    static constexpr PropertyType type = PropertyType::Bool;
    static constexpr bool optional = false;
    static void bind(sqlite3_stmt* s, int i, bool v) { sqlite3_bind_int(s, i, v ? 1 : 0); }
    static bool read(sqlite3_stmt* s, int i) { return sqlite3_column_int(s, i) != 0; }
};
template <> struct ValueIO<double> {
    static constexpr PropertyType type = PropertyType::Double;
    static constexpr bool optional = false;
    static void bind(sqlite3_stmt* s, int i, double v) { sqlite3_bind_double(s, i, v); }
    static double read(sqlite3_stmt* s, int i) { return sqlite3_column_double(s, i); }
};
template <> struct ValueIO<QString> {
    static constexpr PropertyType type = PropertyType::String;
    static constexpr bool optional = false;
    static void bind(sqlite3_stmt* s, int i, const QString& v) {
        qsizetype size = 0;
        const char* data = boundUtf8(v, &size);
        sqlite3_bind_text64(s, i, data, sqlite3_uint64(size), SQLITE_STATIC, SQLITE_UTF8);
    }
    static QString read(sqlite3_stmt* s, int i) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
        return QString::fromUtf8(text ? text : "", sqlite3_column_bytes(s, i));
    }
};
template <typename V> struct ValueIO<std::optional<V>> {
    static constexpr PropertyType type = ValueIO<V>::type;
    static constexpr bool optional = true;
    static void bind(sqlite3_stmt* s, int i, const std::optional<V>& v) {
        if (v) ValueIO<V>::bind(s, i, *v);
        else sqlite3_bind_null(s, i);
    }
    static std::optional<V> read(sqlite3_stmt* s, int i) {
        if (sqlite3_column_type(s, i) == SQLITE_NULL) return std::nullopt;
        return ValueIO<V>::read(s, i);
    }
};

// Flat columns of one property (one column, or several for a flattened embedded object).
struct FieldIO {
    QStringList columns;
    std::function<void(sqlite3_stmt*, int first, const void* obj)> bind;
    std::function<void(sqlite3_stmt*, int first, void* obj)> read;
};

// (value, owner) pairs of one set gathered over a bulk write, written at its end in value order:
// each distinct value once, with its owners in the order they were added.
struct SetPairs {
    struct Value {
        std::string utf8; // for a text
        qint64 number = 0;
        std::vector<sqlite3_int64> owners;
    };
    std::vector<Value> values;
    QHash<QString, qsizetype> textSlots;
    QHash<qint64, qsizetype> numberSlots;
    void addText(const QString& value, sqlite3_int64 owner);
    void addNumber(qint64 value, sqlite3_int64 owner);
    // The values as the store orders them (bytes of texts, numbers), each with its owners sorted
    // and once.
    std::vector<const Value*> sorted();
    void bindValue(sqlite3_stmt* s, int i, const Value& v) const;
};

// A set property: a JSON array in the column named after it, and a table of (value, owner) pairs
// that triggers keep in step with it.
struct SetIO {
    QString column;
    QString table;
    std::function<void(const void* obj, sqlite3_int64 owner, SetPairs& out)> collect;
};

// A list property, stored in a child table.
struct ChildIO {
    QString property;
    QString table;
    bool ordered = false;        // lists keep a "pos" column
    QStringList columns;         // columns after "_owner" (and "pos")
    std::function<qsizetype(const void* obj)> count;
    std::function<void(sqlite3_stmt*, int first, const void* obj, qsizetype index)> bindElement;
    std::function<void(sqlite3_stmt*, int first, void* obj)> appendElement;
    std::function<void(void* obj)> clear;
};

} // namespace store

// How one row struct is stored: its class description and the code that moves its values.
struct ClassMapping {
    ClassSchema schema;
    QList<store::FieldIO> fields;     // in column order
    QList<store::ChildIO> children;   // lists
    QList<store::SetIO> sets;
    QString keyColumn;                // empty for embedded classes
    int keyField = -1;                // index of the key in fields
    QStringList columns;              // every flat column, in order

    // SQL made once from the description.
    QString selectColumns;            // "rowid" (NULL when clustered), then every flat column, quoted
    QString storeOrder;               // "rowid", or the clustering columns
    QString storeKey;                 // what names one row: "rowid", or the clustering columns as a row value
    QString upsertSql;
    QString insertSql;                // a plain INSERT: fails on a stored key instead of updating
    QString findSql;
    QString rowidSql;
    QString deleteByKeySql;
    QList<QString> childInsertSql, childSelectSql, childDeleteSql;
    // The elements of every row a query finds: %1 the table, %2 the query's clauses; "_owner" first.
    QList<QString> childSelectManySql;
    // Per set: the statements that fill its value table anew from the rows, and the insert of one pair.
    QList<QStringList> setRebuildSql;
    QList<QString> setInsertSql;

    int columnCount() const { return int(columns.size()); }
};

namespace store {

template <typename T>
class MappingBuilder {
public:
    MappingBuilder(QString className, bool embedded) {
        m_mapping.schema.name = std::move(className);
        m_mapping.schema.embedded = embedded;
    }

    struct Flags {
        bool primaryKey = false;
        bool indexed = false;
        bool fullText = false;
    };
    static Flags pk() { return {true, false, false}; }
    static Flags index() { return {false, true, false}; }
    static Flags fullText() { return {false, false, true}; }

    // A single value (possibly optional).
    template <typename V>
    MappingBuilder& prop(const QString& name, V T::*member, Flags flags = {}) {
        using IO = ValueIO<V>;
        PropertySchema p{name, IO::type, IO::optional, flags.primaryKey, flags.indexed, flags.fullText};
        m_mapping.schema.properties << p;
        if (flags.primaryKey) {
            m_mapping.keyColumn = name;
            m_mapping.keyField = int(m_mapping.fields.size());
        }
        m_mapping.fields << FieldIO{{name},
                                    [member](sqlite3_stmt* s, int i, const void* o) {
                                        IO::bind(s, i, static_cast<const T*>(o)->*member);
                                    },
                                    [member](sqlite3_stmt* s, int i, void* o) {
                                        static_cast<T*>(o)->*member = IO::read(s, i);
                                    }};
        return *this;
    }

    // A single embedded object, flattened into "name__field" columns (all NULL = none).
    template <typename E>
    MappingBuilder& object(const QString& name, std::optional<E> T::*member) {
        const ClassMapping& inner = E::mapping();
        PropertySchema p{name, PropertyType::Object, true};
        p.objectClass = &inner.schema;
        m_mapping.schema.properties << p;
        QStringList cols;
        for (const QString& c : inner.columns) cols << name + QStringLiteral("__") + c;
        const int n = int(inner.columns.size());
        m_mapping.fields << FieldIO{cols,
                                    [member, &inner, n](sqlite3_stmt* s, int first, const void* o) {
                                        const auto& value = static_cast<const T*>(o)->*member;
                                        if (!value) {
                                            for (int k = 0; k < n; ++k) sqlite3_bind_null(s, first + k);
                                            return;
                                        }
                                        int i = first;
                                        for (const FieldIO& f : inner.fields) { f.bind(s, i, &*value); i += 1; }
                                    },
                                    [member, &inner, n](sqlite3_stmt* s, int first, void* o) {
                                        auto& value = static_cast<T*>(o)->*member;
                                        bool any = false;
                                        for (int k = 0; k < n && !any; ++k)
                                            any = sqlite3_column_type(s, first + k) != SQLITE_NULL;
                                        if (!any) { value.reset(); return; }
                                        value.emplace();
                                        int i = first;
                                        for (const FieldIO& f : inner.fields) { f.read(s, i, &*value); i += 1; }
                                    }};
        return *this;
    }

    // A set of values: duplicates are stored once.
    template <typename V>
    MappingBuilder& setOf(const QString& name, QList<V> T::*member) {
        PropertySchema p{name, ValueIO<V>::type, false};
        p.collection = Collection::Set;
        m_mapping.schema.properties << p;
        m_mapping.fields << FieldIO{{name},
                                    [member](sqlite3_stmt* s, int i, const void* o) {
                                        qsizetype size = 0;
                                        const char* json = boundJsonSet(static_cast<const T*>(o)->*member, &size);
                                        sqlite3_bind_text64(s, i, json, sqlite3_uint64(size), SQLITE_STATIC, SQLITE_UTF8);
                                    },
                                    [member](sqlite3_stmt* s, int i, void* o) {
                                        auto& values = static_cast<T*>(o)->*member;
                                        values.clear();
                                        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
                                        readJsonSet(text, sqlite3_column_bytes(s, i), values);
                                    }};
        m_mapping.sets << SetIO{name, childTableName(m_mapping.schema.name, name),
                                [member](const void* o, sqlite3_int64 owner, SetPairs& out) {
                                    for (const V& v : static_cast<const T*>(o)->*member) {
                                        if constexpr (std::is_same_v<V, QString>) out.addText(v, owner);
                                        else out.addNumber(v, owner);
                                    }
                                }};
        return *this;
    }

    // An ordered list of embedded objects.
    template <typename E>
    MappingBuilder& listOf(const QString& name, QList<E> T::*member) {
        const ClassMapping& inner = E::mapping();
        PropertySchema p{name, PropertyType::Object, false};
        p.collection = Collection::List;
        p.objectClass = &inner.schema;
        m_mapping.schema.properties << p;
        ChildIO c;
        c.property = name;
        c.table = childTableName(m_mapping.schema.name, name);
        c.ordered = true;
        c.columns = inner.columns;
        c.count = [member](const void* o) { return (static_cast<const T*>(o)->*member).size(); };
        c.bindElement = [member, &inner](sqlite3_stmt* s, int first, const void* o, qsizetype k) {
            const E& e = (static_cast<const T*>(o)->*member).at(k);
            int i = first;
            for (const FieldIO& f : inner.fields) { f.bind(s, i, &e); i += 1; }
        };
        c.appendElement = [member, &inner](sqlite3_stmt* s, int first, void* o) {
            auto& list = static_cast<T*>(o)->*member;
            list.append(E{});
            int i = first;
            for (const FieldIO& f : inner.fields) { f.read(s, i, &list.back()); i += 1; }
        };
        c.clear = [member](void* o) { (static_cast<T*>(o)->*member).clear(); };
        m_mapping.children << c;
        return *this;
    }

    // An index for our own queries (not a flag of any single property).
    MappingBuilder& extraIndex(QStringList columns) {
        m_mapping.schema.extraIndexes << std::move(columns);
        return *this;
    }

    // Stores the rows clustered by these columns (see ClassSchema::clusteredBy).
    MappingBuilder& clusteredBy(QStringList columns) {
        m_mapping.schema.clusteredBy = std::move(columns);
        return *this;
    }

    ClassMapping build();

private:
    ClassMapping m_mapping;
};

// Fills the column list and the SQL texts of a mapping.
void finishMapping(ClassMapping& mapping);

template <typename T>
ClassMapping MappingBuilder<T>::build() {
    finishMapping(m_mapping);
    return std::move(m_mapping);
}

} // namespace store
} // namespace vireo
