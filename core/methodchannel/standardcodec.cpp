/*
 * Turns a QVariant tree into tagged bytes and back. Writing appends to one growing buffer, reading
 * moves one shared position forward, and both recurse for the contents of lists and maps. Padding
 * is counted from the start of the buffer, so a value must be read at the same offset it was
 * written at, or the two sides skip different amounts. When writing throws, the buffer may already
 * hold the beginning of the value.
 */
#include "core/methodchannel/standardcodec.h"

#include <QString>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace vireo {

namespace {
enum Type : quint8 {
    Null = 0, True = 1, False = 2, Int32 = 3, Int64 = 4, LargeInt = 5, Float64 = 6, String = 7,
    Uint8List = 8, Int32List = 9, Int64List = 10, Float64List = 11, List = 12, Map = 13, Float32List = 14,
};

template <typename T>
void writeRaw(QByteArray& out, T value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T)); // the platforms we build for are little-endian
    out.append(bytes, sizeof(T));
}

// Sizes up to 253 take a single byte, because 254 and 255 announce the longer forms. A size of 300
// goes out as the bytes 254, 44, 1 (300 = 1 * 256 + 44, low byte first).
void writeSize(QByteArray& out, qsizetype size) {
    if (size < 254) {
        out.append(char(size));
    } else if (size <= 0xffff) {
        out.append(char(254));
        writeRaw<quint16>(out, quint16(size));
    } else {
        out.append(char(255));
        writeRaw<quint32>(out, quint32(size));
    }
}

// Pads with zeros until the next byte falls on a multiple of alignment. A double in an empty
// buffer has its tag at offset 0, then seven zeros, and starts at offset 8.
void align(QByteArray& out, int alignment) {
    while (out.size() % alignment) out.append('\0');
}

// The padding comes after the count, not before it, and readTypedList relies on that order. Three
// qint32 in an empty buffer give the tag, the count 3, two zeros, and the first element at offset
// 4.
template <typename T>
void writeTypedList(QByteArray& out, quint8 type, const QList<T>& list) {
    out.append(char(type));
    writeSize(out, list.size());
    align(out, sizeof(T));
    for (T v : list) writeRaw<T>(out, v);
}

// Lists and maps nested deeper than this are refused: reading them would overflow the stack.
constexpr int kMaxNesting = 512;

[[noreturn]] void malformed(const char* what) { throw std::invalid_argument(std::string("Malformed message: ") + what); }

// Has to run before bytes are taken from the message. Ending exactly at in.size() is allowed, so
// the last value may use up the message.
void need(const QByteArray& in, qsizetype pos, qsizetype count) {
    if (count < 0 || pos + count > in.size()) malformed("truncated");
}

template <typename T>
T readRaw(const QByteArray& in, qsizetype& pos) {
    need(in, pos, sizeof(T));
    T value;
    std::memcpy(&value, in.constData() + pos, sizeof(T));
    pos += sizeof(T);
    return value;
}

// The result is only what the message claims; callers must compare it with the bytes that are left
// before using it.
qsizetype readSize(const QByteArray& in, qsizetype& pos) {
    const quint8 first = readRaw<quint8>(in, pos);
    if (first < 254) return first;
    if (first == 254) return readRaw<quint16>(in, pos);
    return qsizetype(readRaw<quint32>(in, pos));
}

// Mirrors align(): at position 5 with alignment 4 the remainder is 1, so three bytes are skipped
// and reading goes on at 8. The skipped bytes must exist, but their values are not looked at.
void readAlign(const QByteArray& in, qsizetype& pos, int alignment) {
    const qsizetype mod = pos % alignment;
    if (mod) {
        need(in, pos, alignment - mod);
        pos += alignment - mod;
    }
}

template <typename T>
QList<T> readTypedList(const QByteArray& in, qsizetype& pos) {
    const qsizetype count = readSize(in, pos);
    readAlign(in, pos, sizeof(T));
    // Checked before reserve(), so a damaged count fails here and does not first allocate room for
    // elements that are not there.
    need(in, pos, count * qsizetype(sizeof(T)));
    QList<T> list;
    list.reserve(count);
    for (qsizetype i = 0; i < count; ++i) list.append(readRaw<T>(in, pos));
    return list;
}

// The value picks the width, not the C++ type it came in: a qlonglong holding 5 is written as
// Int32 and reads back as an int, while 2147483648 needs Int64.
void writeInteger(QByteArray& out, qint64 v) {
    if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max()) {
        out.append(char(Int32));
        writeRaw<qint32>(out, qint32(v));
    } else {
        out.append(char(Int64));
        writeRaw<qint64>(out, v);
    }
}
} // namespace

// Keys may be of other types, so the type is tested before the text: an integer key 1 does not
// match "1", although toString() would make them equal.
bool EncodableMap::contains(const QString& key) const {
    for (const auto& [k, v] : entries)
        if (k.typeId() == QMetaType::QString && k.toString() == key) return true;
    return false;
}

// insert() does not look for duplicates, so the first entry with the key wins. A missing key and a
// stored null both give an invalid QVariant; contains() tells them apart.
QVariant EncodableMap::value(const QString& key) const {
    for (const auto& [k, v] : entries)
        if (k.typeId() == QMetaType::QString && k.toString() == key) return v;
    return {};
}

void StandardCodec::writeValue(QByteArray& out, const QVariant& value) {
    const int type = value.typeId();
    // Only an invalid variant is null here. A variant holding a null QString is valid and goes on
    // to be written as a string of length 0.
    if (!value.isValid()) {
        out.append(char(Null));
        return;
    }
    switch (type) {
    case QMetaType::Bool: out.append(char(value.toBool() ? True : False)); return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong: writeInteger(out, value.toLongLong()); return;
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const quint64 u = value.toULongLong();
        // Beyond this limit the cast below would turn the number negative.
        if (u > quint64(std::numeric_limits<qint64>::max())) throw std::invalid_argument("Integer too large for the codec");
        writeInteger(out, qint64(u));
        return;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // A single float is widened and reads back as a double; only a QList<float> keeps 32-bit
        // elements.
        out.append(char(Float64));
        align(out, 8);
        writeRaw<double>(out, value.toDouble());
        return;
    case QMetaType::QString: {
        // Converted first because the length on the wire counts UTF-8 bytes, not QString
        // characters: "é" has length 2.
        const QByteArray utf8 = value.toString().toUtf8();
        out.append(char(String));
        writeSize(out, utf8.size());
        out.append(utf8);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        out.append(char(Uint8List));
        writeSize(out, bytes.size());
        out.append(bytes);
        return;
    }
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        out.append(char(List));
        writeSize(out, list.size());
        for (const auto& v : list) writeValue(out, v);
        return;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        out.append(char(Map));
        writeSize(out, map.size());
        // QVariantMap iterates in key order, so entries go out sorted. Reading gives an
        // EncodableMap back, whichever map type was written.
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            writeValue(out, it.key());
            writeValue(out, it.value());
        }
        return;
    }
    default: break;
    }
    // The ids of these types are assigned at run time, so they cannot be case labels in the switch
    // above.
    if (type == qMetaTypeId<EncodableMap>()) {
        const auto map = value.value<EncodableMap>();
        out.append(char(Map));
        writeSize(out, map.entries.size());
        for (const auto& [k, v] : map.entries) {
            writeValue(out, k);
            writeValue(out, v);
        }
    } else if (type == qMetaTypeId<QList<qint32>>()) {
        writeTypedList<qint32>(out, Int32List, value.value<QList<qint32>>());
    } else if (type == qMetaTypeId<QList<qint64>>()) {
        writeTypedList<qint64>(out, Int64List, value.value<QList<qint64>>());
    } else if (type == qMetaTypeId<QList<double>>()) {
        writeTypedList<double>(out, Float64List, value.value<QList<double>>());
    } else if (type == qMetaTypeId<QList<float>>()) {
        writeTypedList<float>(out, Float32List, value.value<QList<float>>());
    } else if (type == QMetaType::Nullptr) {
        out.append(char(Null));
    } else {
        throw std::invalid_argument(std::string("The codec cannot write a ") + value.metaType().name());
    }
}

QByteArray StandardCodec::encode(const QVariant& value) {
    QByteArray out;
    writeValue(out, value);
    return out;
}

QVariant StandardCodec::readValue(const QByteArray& in, qsizetype& pos) { return readNested(in, pos, 0); }

// Each container passes depth + 1 to its contents, while pos is shared by all levels and ends just
// past the value.
QVariant StandardCodec::readNested(const QByteArray& in, qsizetype& pos, int depth) {
    const quint8 type = readRaw<quint8>(in, pos);
    switch (type) {
    case Null: return {};
    case True: return true;
    case False: return false;
    case Int32: return readRaw<qint32>(in, pos);
    case Int64: return qlonglong(readRaw<qint64>(in, pos));
    // Shares the string layout and comes back as its text in a QString; writeValue has no path
    // that writes this tag.
    case LargeInt:
    case String: {
        const qsizetype size = readSize(in, pos);
        need(in, pos, size);
        const QString text = QString::fromUtf8(in.constData() + pos, size);
        pos += size;
        return text;
    }
    case Float64: readAlign(in, pos, 8); return readRaw<double>(in, pos);
    case Uint8List: {
        const qsizetype size = readSize(in, pos);
        // mid() would quietly return fewer bytes at the end of the message, so a short message has
        // to fail here.
        need(in, pos, size);
        const QByteArray bytes = in.mid(pos, size);
        pos += size;
        return bytes;
    }
    case Int32List: return QVariant::fromValue(readTypedList<qint32>(in, pos));
    case Int64List: return QVariant::fromValue(readTypedList<qint64>(in, pos));
    case Float64List: return QVariant::fromValue(readTypedList<double>(in, pos));
    case Float32List: return QVariant::fromValue(readTypedList<float>(in, pos));
    case List: {
        // The outermost container has depth 0, so 512 nested ones are accepted and the 513th
        // throws.
        if (depth >= kMaxNesting) malformed("nested too deeply");
        const qsizetype count = readSize(in, pos);
        // Every element takes at least its tag byte, so a count above the remaining bytes cannot
        // be honest and is refused before the loop.
        if (count > in.size() - pos) malformed("list longer than the message");
        QVariantList list;
        for (qsizetype i = 0; i < count; ++i) list.append(readNested(in, pos, depth + 1));
        return list;
    }
    case Map: {
        if (depth >= kMaxNesting) malformed("nested too deeply");
        const qsizetype count = readSize(in, pos);
        if (count > in.size() - pos) malformed("map longer than the message");
        EncodableMap map;
        for (qsizetype i = 0; i < count; ++i) {
            // Read into a variable first: C++ does not fix the order in which arguments are
            // evaluated, and two reads inside one call could swap key and value.
            QVariant key = readNested(in, pos, depth + 1);
            map.insert(key, readNested(in, pos, depth + 1));
        }
        return QVariant::fromValue(map);
    }
    default: malformed("unknown type");
    }
}

QVariant StandardCodec::decode(const QByteArray& in) {
    if (in.isEmpty()) return {};
    qsizetype pos = 0;
    QVariant value = readValue(in, pos);
    // A message is exactly one value. readValue() accepts bytes after it, so the check belongs
    // here: the two bytes 0, 0 read as null and then throw.
    if (pos != in.size()) malformed("trailing bytes");
    return value;
}

} // namespace vireo
