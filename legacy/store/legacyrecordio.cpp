/*
 * Encodes and decodes the bytes of one record. A record starts with its static size S in two
 * bytes, followed by fixed slots up to S and then by variable-length blocks. A slot for a text,
 * list or nested record holds a 24-bit offset from the record's start to its block. The writer
 * appends blocks at a growing end mark, so blocks lie in the order of the write calls; the reader
 * follows the offsets and checks each access against the record's length. Numbers are
 * little-endian and built byte by byte, so neither alignment nor host byte order matters.
 */
#include "legacy/store/legacyrecordio.h"

#include <QTimeZone>
#include <bit>
#include <cmath>

namespace vireo {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

[[noreturn]] void rangeError(quint64 at, quint64 width, size_t size) {
    throw LegacyStoreError(QStringLiteral("RangeError: %1 bytes at offset %2 lie outside the record of %3 bytes")
                               .arg(width).arg(at).arg(size));
}

[[noreturn]] void formatError(size_t at) {
    throw LegacyStoreError(QStringLiteral("FormatException: invalid UTF-8 byte at offset %1").arg(at));
}

// 1000 microseconds per millisecond; floor division keeps instants before the epoch exact.
constexpr qint64 kMicrosPerMs = 1000;
// The product is 8.64e18, below the qint64 maximum of about 9.22e18, so it can be negated and
// rounded without overflow.
constexpr qint64 kMaxMicros = 8'640'000'000'000'000LL * kMicrosPerMs;

} // namespace

// Must count exactly what legacyUtf8Write emits, because writers reserve space by this number. For
// example "aé€" gives 1 + 2 + 3 = 6.
qsizetype legacyUtf8Size(QStringView text) {
    qsizetype n = 0;
    const qsizetype len = text.size();
    for (qsizetype i = 0; i < len; ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) n += 1;
        else if (u < 0x800) n += 2;
        else if (QChar::isHighSurrogate(u) && i + 1 < len && QChar::isLowSurrogate(text[i + 1].unicode())) {
            // The pair is one code point of four bytes, so the low half is skipped here and not
            // counted again.
            n += 4;
            ++i;
        } else n += 3; // other BMP units, and a lone surrogate as U+FFFD
    }
    return n;
}

// Does no bounds check of its own; the caller must have secured legacyUtf8Size(text) bytes at out.
void legacyUtf8Write(QStringView text, uchar* out) {
    const qsizetype len = text.size();
    for (qsizetype i = 0; i < len; ++i) {
        char32_t c = text[i].unicode();
        if (c < 0x80) {
            *out++ = uchar(c);
            continue;
        }
        if (c < 0x800) {
            *out++ = uchar(0xC0 | (c >> 6));
            *out++ = uchar(0x80 | (c & 0x3F));
            continue;
        }
        if (QChar::isSurrogate(c)) {
            if (QChar::isHighSurrogate(c) && i + 1 < len && QChar::isLowSurrogate(text[i + 1].unicode())) {
                // The ++i inside the index also consumes the low half. D83D DE00 becomes U+1F600,
                // written as F0 9F 98 80.
                c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
                *out++ = uchar(0xF0 | (c >> 18));
                *out++ = uchar(0x80 | ((c >> 12) & 0x3F));
                *out++ = uchar(0x80 | ((c >> 6) & 0x3F));
                *out++ = uchar(0x80 | (c & 0x3F));
                continue;
            }
            // Falls through to the three-byte form below and comes out as EF BF BD, matching the 3
            // that legacyUtf8Size counted.
            c = kReplacement;
        }
        *out++ = uchar(0xE0 | (c >> 12));
        *out++ = uchar(0x80 | ((c >> 6) & 0x3F));
        *out++ = uchar(0x80 | (c & 0x3F));
    }
}

QString legacyUtf8Read(const uchar* data, size_t size) {
    // Validate strictly (no overlong forms, no surrogates, nothing above U+10FFFF), then convert.
    size_t i = 0;
    bool ascii = true;
    while (i < size) {
        const uchar b = data[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        ascii = false;
        int extra;
        char32_t min, c;
        // The lead byte gives the number of continuation bytes and the smallest code point that
        // needs this length. A stray continuation byte such as 0x80 matches no pattern and is
        // rejected.
        if ((b & 0xE0) == 0xC0) { extra = 1; min = 0x80; c = b & 0x1F; }
        else if ((b & 0xF0) == 0xE0) { extra = 2; min = 0x800; c = b & 0x0F; }
        else if ((b & 0xF8) == 0xF0) { extra = 3; min = 0x10000; c = b & 0x07; }
        else formatError(i);
        // Written as a subtraction so that a sequence cut off by the end is caught before its
        // bytes are read: a three-byte lead with two bytes left gives 2 <= 2 and throws.
        if (size - i <= size_t(extra)) formatError(i);
        for (int k = 1; k <= extra; ++k) {
            const uchar cb = data[i + k];
            if ((cb & 0xC0) != 0x80) formatError(i + k);
            c = (c << 6) | (cb & 0x3F);
        }
        // C0 80 decodes to 0, below its minimum of 0x80, and ED A0 80 decodes to the surrogate
        // D800; both throw at the lead byte.
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) formatError(i);
        i += extra + 1;
    }
    // Bytes below 0x80 mean the same in Latin-1, so pure ASCII needs no UTF-8 decoding.
    if (ascii) return QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

// ---- writer ------------------------------------------------------------------------------------

LegacyRecordWriter::LegacyRecordWriter(uchar* buffer, size_t capacity, quint32 staticSize)
    : m_buffer(buffer), m_capacity(capacity), m_static(staticSize), m_end(staticSize) {
    // S counts its own two bytes and must fit into them, hence 2 to 0xFFFF.
    if (staticSize < 2 || staticSize > 0xFFFF)
        throw LegacyStoreError(QStringLiteral("Invalid legacy static size %1").arg(staticSize));
    require(staticSize);
    m_buffer[0] = uchar(staticSize);
    m_buffer[1] = uchar(staticSize >> 8);
    // The buffer may hold bytes of an earlier record, since LegacyCollection reuses its scratch
    // buffer. Zero also means none for a bool slot and null for a reference slot, but a long slot
    // left untouched reads as 0, not as the null marker.
    std::memset(m_buffer + 2, 0, staticSize - 2);
}

// Takes the end position in 64 bits so that sums of offsets and lengths cannot wrap. The format
// limit is tested before the buffer's capacity, so each failure gets its own message.
void LegacyRecordWriter::require(quint64 end) const {
    if (end > kLegacyMax24)
        throw LegacyStoreError(QStringLiteral("A legacy record cannot exceed %1 bytes").arg(kLegacyMax24));
    if (end > m_capacity)
        throw LegacyStoreError(QStringLiteral("A legacy record outgrew its estimated size of %1 bytes").arg(m_capacity));
}

void LegacyRecordWriter::advance(quint64 by) {
    require(quint64(m_end) + by);
    m_end = quint32(m_end + by);
}

// The nested writer shares this buffer but counts offsets from its own start. This writer's end
// does not move until the caller advances it by the nested length. The check comes first so that
// m_capacity - at cannot wrap below zero.
LegacyRecordWriter LegacyRecordWriter::nestedAt(quint64 at, quint32 nestedStatic) {
    require(at + nestedStatic);
    return LegacyRecordWriter(m_buffer + at, std::min<quint64>(m_capacity - at, kLegacyMax24), nestedStatic);
}

void LegacyRecordWriter::put24(quint32 at, quint32 value) {
    if (value > kLegacyMax24)
        throw LegacyStoreError(QStringLiteral("A legacy record cannot exceed %1 bytes").arg(kLegacyMax24));
    m_buffer[at] = uchar(value);
    m_buffer[at + 1] = uchar(value >> 8);
    m_buffer[at + 2] = uchar(value >> 16);
}

// The three bytes must lie wholly below S, or they would overwrite the first block. With S = 10,
// offset 7 is the last that fits.
void LegacyRecordWriter::writeSlot24(quint32 offset, quint32 value) {
    if (offset + 3 > m_static) throw LegacyStoreError(QStringLiteral("Slot %1 lies outside the static part").arg(offset));
    put24(offset, value);
}

quint32 LegacyRecordWriter::count24(qsizetype n) {
    if (n < 0 || quint64(n) > kLegacyMax24)
        throw LegacyStoreError(QStringLiteral("A legacy list cannot hold %1 elements").arg(n));
    return quint32(n);
}

// Entry 0 is reserved for a missing element, so lengths are stored plus one: an empty element
// gives 1. The longest element is therefore one byte shorter than the 24-bit limit.
quint32 LegacyRecordWriter::entry24(quint32 n) {
    if (n >= kLegacyMax24) throw LegacyStoreError(QStringLiteral("A legacy record cannot exceed %1 bytes").arg(kLegacyMax24));
    return n + 1;
}

// Three states in one byte: 0 for none, 1 for false, 2 for true.
void LegacyRecordWriter::writeBool(quint32 offset, std::optional<bool> value) {
    if (offset + 1 > m_static) throw LegacyStoreError(QStringLiteral("Slot %1 lies outside the static part").arg(offset));
    m_buffer[offset] = value ? (*value ? 2 : 1) : 0;
}

void LegacyRecordWriter::writeLong(quint32 offset, qint64 value) {
    if (offset + 8 > m_static) throw LegacyStoreError(QStringLiteral("Slot %1 lies outside the static part").arg(offset));
    const quint64 v = static_cast<quint64>(value);
    for (int i = 0; i < 8; ++i) m_buffer[offset + i] = uchar(v >> (8 * i));
}

// Copies the bit pattern, so negative zero and NaN survive unchanged.
void LegacyRecordWriter::writeDouble(quint32 offset, double value) {
    writeLong(offset, std::bit_cast<qint64>(value));
}

void LegacyRecordWriter::writeDateTime(quint32 offset, const QDateTime& value) {
    const qint64 ms = value.toMSecsSinceEpoch(); // the instant, whatever the zone it is given in
    // The bound is tested in milliseconds because the multiplication below could overflow for a
    // larger value.
    if (ms > kMaxMicros / kMicrosPerMs || ms < -kMaxMicros / kMicrosPerMs)
        throw LegacyStoreError(QStringLiteral("RangeError: date-time %1 ms lies outside the legacy range").arg(ms));
    writeLong(offset, ms * kMicrosPerMs);
}

// The slot gets the block's offset; the block is a 3-byte length and the text. With the end at 12,
// "aé" puts 12 in the slot, the length 3 at bytes 12 to 14 and the text at 15 to 17, and the end
// moves to 18.
void LegacyRecordWriter::writeString(quint32 offset, QStringView text) {
    const qsizetype bytes = legacyUtf8Size(text);
    const quint32 start = m_end;
    writeSlot24(offset, start);
    // Checked before the text is written, since legacyUtf8Write trusts its caller for the space.
    require(quint64(start) + 3 + quint64(bytes));
    put24(start, count24(bytes));
    legacyUtf8Write(text, m_buffer + start + 3);
    advance(3 + quint64(bytes));
}

void LegacyRecordWriter::writeLongList(quint32 offset, const QList<qint64>& items) {
    const quint32 start = m_end;
    writeSlot24(offset, start);
    require(quint64(start) + 3 + 8 * quint64(items.size()));
    put24(start, count24(items.size()));
    uchar* at = m_buffer + start + 3;
    for (qint64 item : items) {
        const quint64 v = static_cast<quint64>(item);
        for (int i = 0; i < 8; ++i) *at++ = uchar(v >> (8 * i));
    }
    advance(3 + 8 * quint64(items.size()));
}

// The block is a count, a table of 3-byte entries, then the texts without gaps. The items "ab" and
// "" give the count 2, the entries 3 and 1 and two text bytes, 11 bytes in all.
void LegacyRecordWriter::writeStringList(quint32 offset, const QList<QString>& items) {
    const quint32 start = m_end;
    writeSlot24(offset, start);
    put24(start, count24(items.size()));
    // Claims the whole table at once so that the end stands where the first text goes.
    advance(3 + 3 * quint64(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i) {
        const qsizetype bytes = legacyUtf8Size(items[i]);
        require(quint64(m_end) + quint64(bytes));
        legacyUtf8Write(items[i], m_buffer + m_end);
        put24(start + 3 + 3 * quint32(i), entry24(quint32(bytes)));
        advance(quint64(bytes));
    }
}

// ---- reader ------------------------------------------------------------------------------------

LegacyRecordReader::LegacyRecordReader(const uchar* data, size_t size) : m_data(data), m_size(size) {
    // S is taken as stored and decides which slots count as outside; the slot reads themselves
    // check against the real length.
    require(0, 2);
    m_static = quint32(data[0]) | (quint32(data[1]) << 8);
}

void LegacyRecordReader::require(quint64 offset, quint64 width) const {
    if (offset + width > m_size) rangeError(offset, width, m_size);
}

quint32 LegacyRecordReader::get24(quint64 at) const {
    require(at, 3);
    return quint32(m_data[at]) | (quint32(m_data[at + 1]) << 8) | (quint32(m_data[at + 2]) << 16);
}

uchar LegacyRecordReader::byteAt(quint32 offset) const {
    require(offset, 1);
    return m_data[offset];
}

// Starts at the highest byte and shifts down to the lowest, the reverse of writeLong.
qint64 LegacyRecordReader::longAt(quint32 offset) const {
    require(offset, 8);
    quint64 v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | m_data[offset + i];
    return static_cast<qint64>(v);
}

double LegacyRecordReader::doubleAt(quint32 offset) const { return std::bit_cast<double>(longAt(offset)); }

quint32 LegacyRecordReader::refAt(quint32 offset) const { return get24(offset); }

// Unlike the other slot reads, this one tests outside() itself.
QDateTime LegacyRecordReader::dateTimeAt(quint32 offset) const {
    qint64 micros = outside(offset) ? kLegacyNullLong : longAt(offset);
    if (micros == kLegacyNullLong) micros = 0;
    if (micros > kMaxMicros || micros < -kMaxMicros)
        throw LegacyStoreError(QStringLiteral("RangeError: date-time of %1 microseconds lies outside the date range").arg(micros));
    // Plain division rounds towards zero, so negative values are rounded up in size first: -1500
    // gives -(2499 / 1000) = -2, while 1500 gives 1. A value that is not a whole millisecond loses
    // that part when it is written again.
    const qint64 ms = micros >= 0 ? micros / kMicrosPerMs : -((-micros + kMicrosPerMs - 1) / kMicrosPerMs);
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
}

QString LegacyRecordReader::stringAt(quint32 ref) const {
    const quint32 n = get24(ref);
    require(quint64(ref) + 3, n);
    return legacyUtf8Read(m_data + ref + 3, n);
}

QList<qint64> LegacyRecordReader::longListAt(quint32 ref) const {
    const quint32 c = get24(ref);
    // The whole list is checked before reserve, so a count larger than the record throws instead
    // of allocating for up to 16,777,215 elements.
    require(quint64(ref) + 3, 8 * quint64(c));
    QList<qint64> out;
    out.reserve(c);
    for (quint32 i = 0; i < c; ++i) out.append(longAt(ref + 3 + 8 * i));
    return out;
}

QList<QString> LegacyRecordReader::stringListAt(quint32 ref) const {
    const quint32 c = get24(ref);
    require(quint64(ref) + 3, 3 * quint64(c));
    QList<QString> out;
    out.reserve(c);
    // Texts carry no offsets of their own; this cursor starts behind the table and finds each one
    // by adding up the lengths before it.
    quint64 at = quint64(ref) + 3 + 3 * quint64(c);
    for (quint32 i = 0; i < c; ++i) {
        const quint32 entry = get24(quint64(ref) + 3 + 3 * i);
        // A missing element has no bytes, so the cursor stays. It becomes a null QString, which
        // still compares equal to an empty one.
        if (entry == 0) {
            out.append(QString());
            continue;
        }
        require(at, entry - 1);
        out.append(legacyUtf8Read(m_data + at, entry - 1));
        at += entry - 1;
    }
    return out;
}

// The result points into the same bytes without owning them, so they must outlive it. Its offsets
// count from the nested record's own start.
LegacyRecordReader LegacyRecordReader::objectAt(quint32 ref) const {
    const quint32 n = get24(ref);
    require(quint64(ref) + 3, n);
    return LegacyRecordReader(m_data + ref + 3, n);
}

QList<std::optional<LegacyRecordReader>> LegacyRecordReader::objectListAt(quint32 ref) const {
    const quint32 c = get24(ref);
    require(quint64(ref) + 3, 3 * quint64(c));
    QList<std::optional<LegacyRecordReader>> out;
    out.reserve(c);
    quint64 at = quint64(ref) + 3 + 3 * quint64(c);
    for (quint32 i = 0; i < c; ++i) {
        const quint32 entry = get24(quint64(ref) + 3 + 3 * i);
        if (entry == 0) {
            out.append(std::nullopt);
            continue;
        }
        require(at, entry - 1);
        // Each element needs its own two-byte S, so an element of 0 or 1 bytes throws in the
        // constructor.
        out.append(LegacyRecordReader(m_data + at, entry - 1));
        at += entry - 1;
    }
    return out;
}

} // namespace vireo
