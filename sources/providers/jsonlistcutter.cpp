/*
 * Splits the text of a root-level JSON list into batches of whole objects while it arrives, and
 * parses each batch in a separate step. append stores the bytes and resumes a byte scan whose
 * state survives between calls, so a chunk may end in the middle of a string or an escape. When an
 * element closes with enough text gathered, cutBefore moves that text out with its element ranges,
 * and the scan goes on in the rest. finish hands out what remains and has to come before takeText,
 * which joins the texts again and leaves the cutter at fault.
 */
#include "sources/providers/jsonlistcutter.h"

#include <algorithm>
#include <cstring>

namespace vireo {

namespace {

// The parsers read up to this far past the end of what they are given.
constexpr qsizetype kPadding = qsizetype(simdjson::SIMDJSON_PADDING);
// Deeper elements are left to the whole text's reading (which has its own limit).
constexpr int kMaxDepth = 512;

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// Grows by at least half, so that many small chunks don't copy the text each time: at 1000 bytes,
// 10 more reserve 1500 plus the padding.
void reserveFor(QByteArray& text, qsizetype more) {
    const qsizetype at = text.size();
    if (text.capacity() - at < more + kPadding) text.reserve(std::max(at + more, at + at / 2) + kPadding);
}

} // namespace

bool readJsonListBatch(const JsonListBatch& batch, const std::function<void(qsizetype, JsonObject)>& each) {
    // Reused by all batches of a thread. Each parse overwrites the previous document, so each must
    // not keep its object or call this function again while using it.
    thread_local simdjson::dom::parser parser;
    qsizetype position = batch.firstPosition;
    for (const auto& [start, size] : batch.elements) {
        simdjson::dom::element parsed;
        if (parser.parse(batch.text.constData() + start, size_t(size), false).get(parsed)) return false;
        // The scan starts an element at '{' only, so one that parses is an object and needs no
        // type check.
        each(position++, parsed.get_object().value_unsafe());
    }
    return true;
}

JsonListCutter::JsonListCutter(qsizetype batchBytes, Cut cut) : m_batchBytes(batchBytes), m_cut(std::move(cut)) {}

void JsonListCutter::append(const char* data, qsizetype size) {
    if (size <= 0) return;
    reserveFor(m_text, size);
    m_text.append(data, size);
    // After a fault the bytes are still stored, since takeText has to return the whole text.
    if (m_at != At::Fault) scan();
}

bool JsonListCutter::finish() {
    if (m_at != At::AfterList) return false;
    // The last batch goes out whatever its size; an empty list gives true without any batch.
    if (!m_batch.elements.empty()) cutBefore(m_text.size());
    return true;
}

QByteArray JsonListCutter::takeText() {
    m_at = At::Fault;
    m_cutBytes = 0;
    if (m_cutTexts.empty()) return std::exchange(m_text, {}); // nothing cut: no copy (it keeps its padding)
    qsizetype total = m_text.size();
    for (const auto& [text, size] : m_cutTexts) total += size;
    QByteArray whole;
    whole.reserve(total + kPadding);
    // Takes size bytes, not the whole text: what follows them is padding, which may repeat the
    // start of the next text.
    for (auto& [text, size] : m_cutTexts) whole.append(std::exchange(text, {}).constData(), size);
    whole.append(std::exchange(m_text, {}));
    m_cutTexts.clear();
    return whole;
}

// Hands on the elements before end as one batch; the text after end starts the next one.
void JsonListCutter::cutBefore(qsizetype end) {
    QByteArray rest;
    reserveFor(rest, m_text.size() - end);
    rest.append(m_text.constData() + end, m_text.size() - end);
    m_batch.text = std::exchange(m_text, std::move(rest));
    // Kept until the list ends: trimmed of the room it grew into, down to the padding that its
    // reading needs past end.
    if (m_batch.text.size() < end + kPadding) m_batch.text.append(QByteArray(end + kPadding - m_batch.text.size(), '\0'));
    m_batch.text.truncate(end + kPadding);
    m_batch.text.squeeze();
    m_cutTexts.emplace_back(m_batch.text, end); // shared, not copied
    m_cutBytes += end;
    m_scanned -= end;
    m_cut(std::exchange(m_batch, JsonListBatch{}));
    m_batch.firstPosition = m_position;
}

void JsonListCutter::scan() {
    const char* p = m_text.constData();
    qsizetype n = m_text.size();
    qsizetype i = m_scanned;
    // False when the text runs out; the state then stays as it is for the next append.
    const auto skipSpace = [&] {
        while (i < n && isSpace(p[i])) ++i;
        return i < n;
    };
    while (i < n && m_at != At::Fault) {
        switch (m_at) {
        case At::BeforeList:
            if (!skipSpace()) break;
            if (p[i] != '[') {
                m_at = At::Fault;
                break;
            }
            m_at = At::BeforeFirst;
            ++i;
            break;
        case At::BeforeFirst:
        case At::BeforeElement:
            if (!skipSpace()) break;
            // An end is accepted before the first element but not after a comma: "[]" passes,
            // "[{},]" is a fault.
            if (p[i] == ']' && m_at == At::BeforeFirst) {
                m_at = At::AfterList;
                ++i;
            } else if (p[i] == '{') {
                m_at = At::InElement;
                m_start = i++;
                m_depth = 1;
            } else {
                m_at = At::Fault;
            }
            break;
        case At::AfterElement:
            if (!skipSpace()) break;
            if (p[i] != ',' && p[i] != ']') {
                m_at = At::Fault;
                break;
            }
            m_at = p[i] == ',' ? At::BeforeElement : At::AfterList;
            ++i;
            break;
        case At::AfterList:
            if (skipSpace()) m_at = At::Fault;
            break;
        case At::InElement:
            if (m_stringStart >= 0) {
                const void* quote = std::memchr(p + i, '"', size_t(n - i));
                if (!quote) {
                    i = n;
                    break;
                }
                const qsizetype q = static_cast<const char*>(quote) - p;
                // An odd run of backslashes escapes the quote, an even run is made of escaped
                // backslashes: \" goes on, \\" closes. The count stops at the opening quote.
                qsizetype backslashes = 0;
                while (q - backslashes - 1 > m_stringStart && p[q - backslashes - 1] == '\\') ++backslashes;
                if (backslashes % 2 == 0) m_stringStart = -1;
                i = q + 1;
                break;
            }
            for (; i < n; ++i) {
                const char c = p[i];
                if (c == '"') {
                    m_stringStart = i++;
                    break;
                }
                // Both bracket kinds share one depth: {"a":[1]} goes 1, 2, 1, 0. A mismatched pair
                // passes here and fails when its batch is parsed.
                if (c == '{' || c == '[') {
                    if (++m_depth > kMaxDepth) {
                        m_at = At::Fault;
                        m_tooDeep = true;
                        break;
                    }
                } else if ((c == '}' || c == ']') && --m_depth == 0) {
                    ++i;
                    m_batch.elements.emplace_back(m_start, i - m_start);
                    ++m_position;
                    m_at = At::AfterElement;
                    if (i >= m_batchBytes) {
                        m_scanned = i;
                        cutBefore(i);
                        // cutBefore has replaced m_text and moved m_scanned back, so pointer,
                        // length and index must all be loaded again.
                        p = m_text.constData();
                        n = m_text.size();
                        i = m_scanned;
                    }
                    break;
                }
            }
            break;
        case At::Fault:
            break;
        }
    }
    // A fault leaves i at the byte that broke the frame.
    if (m_at == At::Fault && m_faultAt < 0) m_faultAt = m_cutBytes + i;
    m_scanned = i;
}

} // namespace vireo
