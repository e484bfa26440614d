#pragma once

#include "sources/providers/jsonreaders.h"

#include <QByteArray>
#include <QList>
#include <functional>
#include <vector>

namespace vireo {

// A run of whole elements of a list answer, cut from its text as it arrives.
struct JsonListBatch {
    QByteArray text; // keeps room past its end for the parsers
    std::vector<std::pair<qsizetype, qsizetype>> elements; // start and size in text
    qsizetype firstPosition = 0; // of the first element in the whole list
};

// Parses the batch's elements where they lie and hands each to each with its position (the
// object lives for that call only). False when an element is not valid JSON (each has then had
// the elements before it). Callable on several threads at once.
bool readJsonListBatch(const JsonListBatch& batch, const std::function<void(qsizetype, JsonObject)>& each);

// Cuts the text of a list answer (a list at the root) into batches of whole elements while it
// arrives: a batch is handed to cut once it holds at least batchBytes and an element ends. Only
// the list's frame is checked here (brackets, commas, elements that are objects); the elements
// themselves are checked when their batch is read. The text is kept whole, so that an answer
// that cannot be taken so (a fault anywhere, a text that is not UTF-8) can be read again whole,
// with the errors forEachListObject gives. One thread at a time.
class JsonListCutter {
public:
    using Cut = std::function<void(JsonListBatch)>;
    JsonListCutter(qsizetype batchBytes, Cut cut);

    void append(const char* data, qsizetype size);
    // Hands on the last batch. Whether the text was one list with nothing after it, its frame
    // whole and every element an object (a text that ends early or is at fault gives false).
    bool finish();
    // The whole text appended so far; taking it ends the cutter.
    QByteArray takeText();
    // Whether the text has left the frame of a list of objects (a byte where no list, element,
    // comma or bracket may stand): no reading of it can give a list then. An element nested too
    // deep for the cutter is not such a fault. faultAt is the byte where it was found.
    bool frameBroken() const { return m_at == At::Fault && !m_tooDeep; }
    qsizetype faultAt() const { return m_faultAt; }
    // The bytes held for takeText.
    qsizetype keptBytes() const { return m_cutBytes + m_text.size(); }

private:
    enum class At { BeforeList, BeforeFirst, BeforeElement, InElement, AfterElement, AfterList, Fault };
    void scan();
    void cutBefore(qsizetype end);

    qsizetype m_batchBytes;
    Cut m_cut;
    std::vector<std::pair<QByteArray, qsizetype>> m_cutTexts; // the batches' texts handed on, and their sizes
    QByteArray m_text;            // the text after the last cut
    JsonListBatch m_batch;        // the elements of m_text so far
    qsizetype m_scanned = 0;      // in m_text: where the scan goes on
    qsizetype m_start = 0;        // in m_text: start of the element being scanned
    qsizetype m_stringStart = -1; // in the element: start of the open string, -1 outside strings
    int m_depth = 0;
    qsizetype m_position = 0;
    qsizetype m_cutBytes = 0;     // the size of the texts cut so far
    qsizetype m_faultAt = -1;
    bool m_tooDeep = false;
    At m_at = At::BeforeList;
};

} // namespace vireo
