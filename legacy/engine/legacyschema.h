#pragma once

#include <QList>
#include <QString>
#include <stdexcept>
#include <vector>

namespace vireo {

// Error of the legacy store: its engine, its records and its schema steps.
class LegacyStoreError : public std::runtime_error {
public:
    explicit LegacyStoreError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The nine property types of a legacy record.
enum class LegacyPropertyType { Bool, Long, Double, DateTime, String, Object, StringList, LongList, ObjectList };

// Width of the type's slot in the static part of a record: 1, 8 or 3 bytes.
int legacySlotWidth(LegacyPropertyType type);

struct LegacyPropertySchema {
    QString name;
    LegacyPropertyType type;
    QString target; // embedded type of an object or object list; empty otherwise
};

struct LegacyIndexSchema {
    enum class Kind { Value, Hash };
    qint64 id;
    QString property;
    Kind kind;
    bool unique;
    bool replace;
    bool caseSensitive;
};

struct LegacyLinkSchema {
    qint64 id;
    QString name;
    QString target; // collection name
    bool single;
};

// An embedded record type: no key, no index, no link.
struct LegacyEmbeddedSchema {
    qint64 id;
    QString name;
    QList<LegacyPropertySchema> properties; // in property id order
};

struct LegacyCollectionSchema {
    qint64 id;
    QString name;
    QString idName;
    QList<LegacyPropertySchema> properties; // in property id order
    QList<LegacyIndexSchema> indexes;
    QList<LegacyLinkSchema> links;
    QList<const LegacyEmbeddedSchema*> embedded;
    QString version;
};

// Entry n: the byte offset of the slot of property n in a record; the last entry: the static size.
using LegacyOffsets = std::vector<quint32>;

// The offsets that the engine gives a type: a two-byte header, then the slots in property id
// order, back to back.
LegacyOffsets legacyOffsetsOf(const QList<LegacyPropertySchema>& properties);

} // namespace vireo
