/*
 * Supplies the text memory, JSON handling and SQL that carry values between row structs and
 * SQLite. boundUtf8() and boundJsonSet() write into blocks owned by the calling thread, and
 * statements refer to that memory without copying it, so clearBoundTexts() may run only once those
 * statements are done with it. readJsonSet() turns a stored array back into values. SetPairs
 * groups owners by value, and sorted() then orders the groups for bindValue(). finishMapping()
 * comes last in building a mapping, because it derives the SQL from the fields, children and sets
 * gathered before.
 */
#include "core/store/mapping.h"

#include "core/apperror.h"

#include <QStringEncoder>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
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
        // Tested against the requested upper bound, so a text can land here even if its final form
        // would have fitted a block.
        if (n > kBlock) {
            large.push_back(std::make_unique_for_overwrite<char[]>(size_t(n)));
            return large.back().get();
        }
        // A text never spans two blocks. With 65000 bytes used, a request for 900 would pass
        // 65536, so it starts the next block and the tail stays unused.
        if (block < blocks.size() && used + n > kBlock) {
            ++block;
            used = 0;
        }
        // After a clear the index runs over existing blocks again, so memory is allocated only
        // when it passes the last one.
        if (block == blocks.size()) blocks.push_back(std::make_unique_for_overwrite<char[]>(size_t(kBlock)));
        return blocks[block].get() + used;
    }
    // Must follow room() before the next request, or that request gets the same bytes and
    // overwrites this text. Memory from the large list doesn't match the current position, so it
    // leaves the count alone.
    void commit(const char* start, qsizetype n) {
        if (block < blocks.size() && start == blocks[block].get() + used) used += n;
    }
};

// One per thread, so clearing on one thread leaves texts bound on another intact.
thread_local BoundTexts t_boundTexts;

} // namespace

const char* boundUtf8(QStringView text, qsizetype* size) {
    *size = 0;
    if (text.isEmpty()) return ""; // an empty text, never NULL
    BoundTexts& texts = t_boundTexts;
    // requiredSpace() is an upper bound for the encoding; only the bytes really written are
    // committed below, and the rest goes to the next text.
    char* out = texts.room(texts.encoder.requiredSpace(text.size()));
    *size = texts.encoder.appendToBuffer(out, text) - out;
    texts.commit(out, *size);
    return out;
}

// Rewinds to the first block and keeps the blocks for reuse, but frees the oversized texts.
// Pointers handed out earlier on this thread must no longer be used.
void clearBoundTexts() {
    BoundTexts& texts = t_boundTexts;
    texts.block = 0;
    texts.used = 0;
    texts.large.clear();
}

// ---- sets as JSON arrays --------------------------------------------------------------------------

namespace {

// What JSON writes for a byte of a string: itself, a two-character escape, or \u00XX.
int escapedSize(unsigned char c) {
    if (c == '"' || c == '\\' || c == '\n' || c == '\r' || c == '\t' || c == '\b' || c == '\f') return 2;
    return c < 0x20 ? 6 : 1;
}

char* writeEscaped(char* out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': *out++ = '\\'; *out++ = '"'; break;
        case '\\': *out++ = '\\'; *out++ = '\\'; break;
        case '\n': *out++ = '\\'; *out++ = 'n'; break;
        case '\r': *out++ = '\\'; *out++ = 'r'; break;
        case '\t': *out++ = '\\'; *out++ = 't'; break;
        case '\b': *out++ = '\\'; *out++ = 'b'; break;
        case '\f': *out++ = '\\'; *out++ = 'f'; break;
        default:
            if (c < 0x20) {
                *out++ = '\\'; *out++ = 'u'; *out++ = '0'; *out++ = '0';
                *out++ = kHex[c >> 4]; *out++ = kHex[c & 15];
            } else {
                *out++ = ch;
            }
        }
    }
    return out;
}

[[noreturn]] void malformedSet() { throw StoreError(QStringLiteral("A stored set is not a JSON array")); }

struct JsonReader {
    const char* p;
    const char* end;
    void skipSpace() {
        while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
    }
    // Skips whitespace, then consumes c only if it comes next. On false that character is still
    // unread, so the caller can try another.
    bool take(char c) {
        skipSpace();
        if (p < end && *p == c) {
            ++p;
            return true;
        }
        return false;
    }
    // Reads exactly four hex digits of either case, most significant first, and leaves p after
    // them: "00e9" gives 0xe9.
    unsigned hex4() {
        if (end - p < 4) malformedSet();
        unsigned v = 0;
        for (int k = 0; k < 4; ++k, ++p) {
            const char c = *p;
            v <<= 4;
            if (c >= '0' && c <= '9') v |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f') v |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') v |= unsigned(c - 'A' + 10);
            else malformedSet();
        }
        return v;
    }
    // Picks the sequence length from the code point's size. For 0xe9 the two-byte branch gives
    // 0xc3 (0xc0 | 3) and 0xa9 (0x80 | 0x29).
    static void appendUtf8(std::string& out, char32_t u) {
        if (u < 0x80) {
            out += char(u);
        } else if (u < 0x800) {
            out += char(0xc0 | (u >> 6));
            out += char(0x80 | (u & 0x3f));
        } else if (u < 0x10000) {
            out += char(0xe0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3f));
            out += char(0x80 | (u & 0x3f));
        } else {
            out += char(0xf0 | (u >> 18));
            out += char(0x80 | ((u >> 12) & 0x3f));
            out += char(0x80 | ((u >> 6) & 0x3f));
            out += char(0x80 | (u & 0x3f));
        }
    }
    // A string after its opening quote.
    QString string() {
        const char* start = p;
        while (p < end && *p != '"' && *p != '\\') ++p;
        if (p == end) malformedSet();
        // Without escapes the text converts straight from the input. p++ yields the quote's
        // position for the length and leaves p just past it.
        if (*p == '"') return QString::fromUtf8(start, p++ - start);
        // The first backslash switches to a copy, which starts with the plain part already
        // scanned.
        std::string text(start, p);
        while (p < end && *p != '"') {
            if (*p != '\\') {
                text += *p++;
                continue;
            }
            // A backslash as the last byte has nothing to escape, and reading on would pass the
            // end.
            if (++p == end) malformedSet();
            const char c = *p++;
            switch (c) {
            case '"': case '\\': case '/': text += c; break;
            case 'n': text += '\n'; break;
            case 'r': text += '\r'; break;
            case 't': text += '\t'; break;
            case 'b': text += '\b'; break;
            case 'f': text += '\f'; break;
            case 'u': {
                char32_t u = hex4();
                if (u >= 0xd800 && u < 0xdc00 && end - p >= 6 && p[0] == '\\' && p[1] == 'u') {
                    p += 2;
                    const char32_t low = hex4();
                    u = 0x10000 + ((u - 0xd800) << 10) + (low - 0xdc00);
                }
                appendUtf8(text, u);
                break;
            }
            default: malformedSet();
            }
        }
        // The loop also ends when the input runs out, which means the closing quote never came.
        if (p == end) malformedSet();
        ++p;
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    }
    // Calls element() for each element, with p at its first character.
    template <typename Element>
    void array(Element element) {
        if (!take('[')) malformedSet();
        // Handles "[]" here because the loop below expects at least one element.
        if (take(']')) return;
        do {
            skipSpace();
            // After a comma an element is required: for "[1,]" the callback meets the bracket and
            // throws.
            element();
        } while (take(','));
        if (!take(']')) malformedSet();
        skipSpace();
        // Anything but whitespace after the closing bracket makes the whole text malformed.
        if (p != end) malformedSet();
    }
};

} // namespace

const char* boundJsonSet(const QList<QString>& values, qsizetype* size) {
    // Keeps its capacity between calls. The views point into this thread's bound texts, which stay
    // in place while the array is written after them.
    thread_local std::vector<std::string_view> utf8;
    utf8.clear();
    for (const QString& v : values) {
        qsizetype n = 0;
        const char* data = boundUtf8(v, &n);
        utf8.emplace_back(data, size_t(n));
    }
    // Comparing the UTF-16 strings instead would differ above U+FFFF: U+1F600 starts with unit
    // 0xd83d, below U+FF5E, but its first UTF-8 byte 0xf0 is above 0xef.
    std::sort(utf8.begin(), utf8.end()); // byte order, as the store compares texts
    utf8.erase(std::unique(utf8.begin(), utf8.end()), utf8.end());
    // Starts with the two brackets. Counting a comma for each value leaves one byte spare: "a" and
    // "b" reserve 10 bytes and ["a","b"] fills 9.
    qsizetype total = 2;
    for (const std::string_view text : utf8) {
        total += 3; // quotes and comma
        for (const char c : text) total += escapedSize(static_cast<unsigned char>(c));
    }
    BoundTexts& texts = t_boundTexts;
    char* const start = texts.room(total);
    char* out = start;
    *out++ = '[';
    for (size_t i = 0; i < utf8.size(); ++i) {
        if (i) *out++ = ',';
        *out++ = '"';
        out = writeEscaped(out, utf8[i]);
        *out++ = '"';
    }
    *out++ = ']';
    *size = out - start;
    texts.commit(start, *size);
    return start;
}

const char* boundJsonSet(const QList<qint64>& values, qsizetype* size) {
    thread_local std::vector<qint64> sorted;
    sorted.assign(values.begin(), values.end());
    std::sort(sorted.begin(), sorted.end());
    // unique() drops only neighbouring repeats, hence the sort first: 3, 1, 3 becomes [1,3].
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    BoundTexts& texts = t_boundTexts;
    // A qint64 takes at most 20 characters, as the lowest value does with its sign; the 21st is
    // for the comma. That bound also means to_chars() can't run out of room.
    char* const start = texts.room(2 + qsizetype(sorted.size()) * 21);
    char* out = start;
    *out++ = '[';
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (i) *out++ = ',';
        out = std::to_chars(out, out + 20, sorted[i]).ptr;
    }
    *out++ = ']';
    *size = out - start;
    texts.commit(start, *size);
    return start;
}

namespace {
// Compares with the last owner only, which is enough while one row's values are added together.
// Owners 5, 5, 7, 5 leave 5, 7, 5, and sorted() removes the later repeat.
void addOwner(SetPairs::Value& value, sqlite3_int64 owner) {
    // A value twice in one row's set comes twice in a row.
    if (value.owners.empty() || value.owners.back() != owner) value.owners.push_back(owner);
}
} // namespace

void SetPairs::addText(const QString& value, sqlite3_int64 owner) {
    auto it = textSlots.constFind(value);
    if (it == textSlots.constEnd()) {
        // Slots hold indexes rather than pointers, because values may move its elements as it
        // grows.
        it = textSlots.insert(value, qsizetype(values.size()));
        const QByteArray utf8 = value.toUtf8();
        values.push_back({std::string(utf8.constData(), size_t(utf8.size())), 0, {}});
    }
    addOwner(values[size_t(*it)], owner);
}

// One SetPairs takes either texts or numbers, not both: sorted() and bindValue() treat all values
// as texts once textSlots has an entry.
void SetPairs::addNumber(qint64 value, sqlite3_int64 owner) {
    auto it = numberSlots.constFind(value);
    if (it == numberSlots.constEnd()) {
        it = numberSlots.insert(value, qsizetype(values.size()));
        values.push_back({{}, value, {}});
    }
    addOwner(values[size_t(*it)], owner);
}

// Puts the owners in order in place, then returns pointers into values. Adding a new value
// afterwards can invalidate them, so gathering must be finished first.
std::vector<const SetPairs::Value*> SetPairs::sorted() {
    std::vector<const Value*> out;
    out.reserve(values.size());
    for (Value& v : values) {
        // Rows added in a batch get rising rowids; an owner may still come back (a key twice).
        if (!std::is_sorted(v.owners.begin(), v.owners.end())) {
            std::sort(v.owners.begin(), v.owners.end());
            v.owners.erase(std::unique(v.owners.begin(), v.owners.end()), v.owners.end());
        }
        out.push_back(&v);
    }
    const bool texts = !textSlots.isEmpty();
    std::sort(out.begin(), out.end(), [texts](const Value* a, const Value* b) {
        return texts ? a->utf8 < b->utf8 : a->number < b->number;
    });
    return out;
}

// The text is bound without a copy, so v must stay alive and unchanged until the statement is done
// with it. An empty text is still bound as text, not as NULL.
void SetPairs::bindValue(sqlite3_stmt* s, int i, const Value& v) const {
    if (textSlots.isEmpty()) sqlite3_bind_int64(s, i, v.number);
    else sqlite3_bind_text64(s, i, v.utf8.data(), sqlite3_uint64(v.utf8.size()), SQLITE_STATIC, SQLITE_UTF8);
}

void readJsonSet(const char* text, qsizetype size, QList<QString>& out) {
    // A NULL column is an error rather than an empty set, which is stored as "[]".
    if (!text) malformedSet();
    JsonReader json{text, text + size};
    json.array([&] {
        if (!json.take('"')) malformedSet();
        // Elements go straight into out, so values read before a malformed one remain there when
        // the exception leaves.
        out.append(json.string());
    });
}

void readJsonSet(const char* text, qsizetype size, QList<qint64>& out) {
    if (!text) malformedSet();
    JsonReader json{text, text + size};
    json.array([&] {
        qint64 v = 0;
        // Accepts whole numbers within qint64 and reports overflow as an error. For "1.5" it stops
        // after 1, and array() then rejects the dot because it is neither comma nor bracket.
        const auto [next, error] = std::from_chars(json.p, json.end, v);
        if (error != std::errc()) malformedSet();
        json.p = next;
        out.append(v);
    });
}

namespace {
QString quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// Gives "?, ?, ?" for 3 and an empty string for 0.
QString placeholders(qsizetype n) {
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i) marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}
} // namespace

// Expects the schema, key column, fields, children and sets to be complete. The child and set
// statements are appended in the order of children and sets, so an index into one list fits the
// other.
void finishMapping(ClassMapping& m) {
    m.columns.clear();
    for (const FieldIO& f : m.fields) m.columns << f.columns;
    // An embedded class has no table of its own; its owner needs just the column list, to build
    // flattened or child-table columns.
    if (m.schema.embedded) return;

    const QString table = quoted(m.schema.name);
    QStringList quotedColumns;
    for (const QString& c : m.columns) quotedColumns << quoted(c);
    const QStringList& cluster = m.schema.clusteredBy;
    // Child rows point at their owner's rowid, and a clustered class is read and addressed without
    // one.
    Q_ASSERT(cluster.isEmpty() || m.children.isEmpty());
    QStringList conflictColumns;
    // Uniqueness rests on the clustering columns if there are any, otherwise on the key column
    // alone.
    for (const QString& c : cluster.isEmpty() ? QStringList{m.keyColumn} : cluster) conflictColumns << quoted(c);
    const QString conflict = conflictColumns.join(QStringLiteral(", "));
    // The NULL stands in for the rowid so that the first field is at result column 1 in both
    // cases.
    m.selectColumns = (cluster.isEmpty() ? QStringLiteral("rowid, ") : QStringLiteral("NULL, "))
        + quotedColumns.join(QStringLiteral(", "));
    m.storeOrder = cluster.isEmpty() ? QStringLiteral("rowid") : conflict;
    // With clustering columns a and b this is ("a", "b"), which compares as one row value.
    m.storeKey = cluster.isEmpty() ? QStringLiteral("rowid") : QLatin1Char('(') + conflict + QLatin1Char(')');

    QStringList updates;
    for (const QString& c : m.columns)
        if (!conflictColumns.contains(quoted(c))) updates << QStringLiteral("%1 = excluded.%1").arg(quoted(c));
    // Updating in place keeps the row's rowid, and with it the "_owner" links of its child rows; a
    // delete and insert could change it.
    m.upsertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) DO UPDATE SET %5")
                      .arg(table, quotedColumns.join(QStringLiteral(", ")), placeholders(m.columns.size()), conflict,
                           updates.join(QStringLiteral(", ")));
    m.insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, quotedColumns.join(QStringLiteral(", ")), placeholders(m.columns.size()));
    m.rowidSql = QStringLiteral("SELECT rowid FROM %1 WHERE %2 = ?").arg(table, quoted(m.keyColumn));
    m.findSql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(m.selectColumns, table, quoted(m.keyColumn));
    m.deleteByKeySql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, quoted(m.keyColumn));

    for (const ChildIO& c : m.children) {
        QStringList cols{QStringLiteral("\"_owner\"")};
        // "pos" comes right after "_owner", so the element's values start at parameter 3 for a
        // list and at 2 otherwise.
        if (c.ordered) cols << QStringLiteral("\"pos\"");
        QStringList valueCols;
        for (const QString& col : c.columns) valueCols << quoted(col);
        m.childInsertSql << QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
                                .arg(quoted(c.table), (cols + valueCols).join(QStringLiteral(", ")),
                                     placeholders(cols.size() + valueCols.size()));
        m.childSelectSql << QStringLiteral("SELECT %1 FROM %2 WHERE \"_owner\" = ?%3")
                                .arg(valueCols.join(QStringLiteral(", ")), quoted(c.table),
                                     c.ordered ? QStringLiteral(" ORDER BY \"pos\"") : QString());
        // The %1%2 passed as an argument survives this call, since arg() with several strings
        // doesn't expand markers inside them. The table and clauses are filled in later, and rows
        // of one owner come out together.
        m.childSelectManySql << QStringLiteral("SELECT \"_owner\", %1 FROM %2 WHERE \"_owner\" IN (SELECT rowid FROM %3) "
                                               "ORDER BY \"_owner\", %4")
                                    .arg(valueCols.join(QStringLiteral(", ")), quoted(c.table), QStringLiteral("%1%2"),
                                         c.ordered ? QStringLiteral("\"pos\"") : valueCols.join(QStringLiteral(", ")));
        m.childDeleteSql << QStringLiteral("DELETE FROM %1 WHERE \"_owner\" = ?").arg(quoted(c.table));
    }
    for (const SetIO& set : m.sets) {
        // Parameter 1 is a single value and parameter 2 a JSON array of owner rowids: 'x' with
        // [3,8] inserts the pairs (3, 'x') and (8, 'x').
        m.setInsertSql << QStringLiteral("INSERT OR IGNORE INTO %1 (\"_owner\", \"value\") SELECT j.value, ?1 FROM json_each(?2) AS j")
                              .arg(quoted(set.table));
        // The order matters: the table is emptied first, then filled from each row's JSON column,
        // sorted by value and then by owner.
        m.setRebuildSql << QStringList{
            QStringLiteral("DELETE FROM %1").arg(quoted(set.table)),
            QStringLiteral("INSERT OR IGNORE INTO %1 (\"_owner\", \"value\") SELECT t.rowid, j.value FROM %2 AS t, "
                           "json_each(t.%3) AS j ORDER BY j.value, t.rowid")
                .arg(quoted(set.table), table, quoted(set.column))};
    }
}

} // namespace vireo::store
