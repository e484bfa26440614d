#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QVariant>
#include <optional>
#include <utility>

namespace vireo {

// A map that keeps its entries in the order they were written (the wire order).
struct EncodableMap {
    QList<std::pair<QVariant, QVariant>> entries;

    EncodableMap() = default;
    EncodableMap(std::initializer_list<std::pair<QVariant, QVariant>> list) : entries(list) {}

    void insert(const QVariant& key, const QVariant& value) { entries.append({key, value}); }
    bool contains(const QString& key) const;
    QVariant value(const QString& key) const;
    bool operator==(const EncodableMap& other) const { return entries == other.entries; }
};

// The standard binary message codec of the method channels. Values: null (invalid QVariant),
// bool, integers (32-bit when they fit, else 64-bit), double, QString, QByteArray (uint8 list),
// QList<qint32>, QList<qint64>, QList<double>, QList<float>, QVariantList, EncodableMap or
// QVariantMap (string keys). Little-endian; lengths as one byte below 254, else 254 + 16 bits
// or 255 + 32 bits; typed lists and doubles aligned to their element size from the message start.
class StandardCodec {
public:
    // Throws std::invalid_argument for a value the codec cannot write.
    static void writeValue(QByteArray& out, const QVariant& value);
    static QByteArray encode(const QVariant& value);

    // Reads one value at pos; throws std::invalid_argument on malformed input (lists and maps
    // nested more than 512 deep included).
    static QVariant readValue(const QByteArray& in, qsizetype& pos);
    // The single value of a message; empty input decodes to null.
    static QVariant decode(const QByteArray& in);

private:
    static QVariant readNested(const QByteArray& in, qsizetype& pos, int depth);
};

} // namespace vireo

Q_DECLARE_METATYPE(vireo::EncodableMap)
