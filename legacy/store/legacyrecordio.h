#pragma once

#include "legacy/engine/legacyschema.h"

#include <QDateTime>
#include <QString>
#include <cstring>
#include <optional>

namespace vireo {

// The largest value of a 24-bit reference, byte count or element count, and so of a record.
inline constexpr quint32 kLegacyMax24 = 0xFFFFFF;
inline constexpr qint64 kLegacyNullLong = std::numeric_limits<qint64>::min();

// Bytes of the UTF-8 form of a text as the legacy store writes it. A lone surrogate is written
// as U+FFFD (3 bytes, as the estimate allows) so that every stored text reads back.
qsizetype legacyUtf8Size(QStringView text);
// Writes the UTF-8 form to out (legacyUtf8Size bytes).
void legacyUtf8Write(QStringView text, uchar* out);
// Strict UTF-8: malformed bytes throw LegacyStoreError ("format"), nothing is replaced.
QString legacyUtf8Read(const uchar* data, size_t size);

// The buffer of one record being written and its dynamic end D.
class LegacyRecordWriter {
public:
    // Over buffer[0, capacity): writes S into bytes 0-1, zeroes bytes 2 to S - 1, sets D to S.
    LegacyRecordWriter(uchar* buffer, size_t capacity, quint32 staticSize);

    uchar* buffer() const { return m_buffer; }
    size_t capacity() const { return m_capacity; }
    quint32 dynamicEnd() const { return m_end; }
    quint32 staticSize() const { return m_static; }

    void writeBool(quint32 offset, std::optional<bool> value);
    void writeLong(quint32 offset, qint64 value);
    void writeDouble(quint32 offset, double value);
    void writeDateTime(quint32 offset, const QDateTime& value);
    void writeNullRef(quint32 offset) { writeSlot24(offset, 0); }
    void writeString(quint32 offset, QStringView text);
    void writeLongList(quint32 offset, const QList<qint64>& items);
    void writeStringList(quint32 offset, const QList<QString>& items);

    // A block holding one nested record: the slot gets D, then fill(nested) runs on a writer at
    // D + 3 with the nested type's static size; the block's byte count is the nested length.
    template <typename Fill>
    void writeObject(quint32 offset, quint32 nestedStatic, Fill&& fill) {
        const quint32 start = m_end;
        writeSlot24(offset, start);
        LegacyRecordWriter nested = nestedAt(start + 3, nestedStatic);
        fill(nested);
        put24(start, nested.dynamicEnd());
        advance(3 + quint64(nested.dynamicEnd()));
    }

    // Object list of count c: entries of element byte count + 1 (0 for a missing element).
    // element(i) answers whether element i exists; fill(i, nested) writes it.
    template <typename Has, typename Fill>
    void writeObjectList(quint32 offset, qsizetype count, quint32 nestedStatic, Has&& has, Fill&& fill) {
        const quint32 start = m_end;
        writeSlot24(offset, start);
        put24(start, count24(count));
        advance(3 + 3 * quint64(count));
        std::memset(m_buffer + start + 3, 0, 3 * size_t(count)); // a missing element's entry is 0
        for (qsizetype i = 0; i < count; ++i) {
            if (!has(i)) continue; // entry stays 0
            LegacyRecordWriter nested = nestedAt(m_end, nestedStatic);
            fill(i, nested);
            put24(start + 3 + 3 * quint32(i), entry24(nested.dynamicEnd()));
            advance(nested.dynamicEnd());
        }
    }

private:
    LegacyRecordWriter nestedAt(quint64 at, quint32 nestedStatic);
    void require(quint64 end) const;
    void advance(quint64 by);
    void writeSlot24(quint32 offset, quint32 value);
    void put24(quint32 at, quint32 value);
    static quint32 count24(qsizetype n);
    static quint32 entry24(quint32 n);
    uchar* m_buffer;
    size_t m_capacity;
    quint32 m_static;
    quint32 m_end;
};

// The bytes of one record and its static size S (bytes 0-1). A slot at S or beyond is Outside;
// a slot or block that would reach past the bytes throws a range error.
class LegacyRecordReader {
public:
    LegacyRecordReader(const uchar* data, size_t size);

    const uchar* data() const { return m_data; }
    size_t size() const { return m_size; }
    quint32 staticSize() const { return m_static; }
    bool outside(quint32 offset) const { return offset >= m_static; }

    // The raw slot contents (callers check outside() first).
    uchar byteAt(quint32 offset) const;
    qint64 longAt(quint32 offset) const;
    double doubleAt(quint32 offset) const;
    quint32 refAt(quint32 offset) const;
    // The date-time rule: the null marker and Outside read as the epoch; local time.
    QDateTime dateTimeAt(quint32 offset) const;

    // Blocks by reference (ref != 0).
    QString stringAt(quint32 ref) const;
    QList<qint64> longListAt(quint32 ref) const;
    QList<QString> stringListAt(quint32 ref) const;
    // The nested record of an object block.
    LegacyRecordReader objectAt(quint32 ref) const;
    // Elements of an object list: each a reader, or none for entry 0.
    QList<std::optional<LegacyRecordReader>> objectListAt(quint32 ref) const;

private:
    void require(quint64 offset, quint64 width) const;
    quint32 get24(quint64 at) const;
    const uchar* m_data;
    size_t m_size;
    quint32 m_static;
};

} // namespace vireo
