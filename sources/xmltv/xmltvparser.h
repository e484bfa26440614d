#pragma once

#include "core/buildsettings.h"
#include "core/records/epg.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace vireo {

struct XmltvParseStats {
    qint64 kept = 0;    // programmes handed to the handler
    qint64 skipped = 0; // no channel key or no title
    qint64 failed = 0;  // logged as "parse failed "
};

// Streaming XMLTV reader: raw bytes (plain or gzip, any encoding the XML declaration names,
// UTF-8 without one) in, batches of EpgProgram out. Never holds more than one batch.
class XmltvParser {
public:
    // Stores one batch; throws to end the parse.
    using BatchHandler = std::function<void(const QList<EpgProgram>&)>;
    static constexpr int kBatchSize = 10000;
    static constexpr qint64 kTextBytes = AnswerLimits{}.guideTextBytes;

    // A title or description longer than textBytes (UTF-8) is cut there, at a character
    // boundary; the rest of it is never held.
    explicit XmltvParser(BatchHandler handler, int batchSize = kBatchSize, qint64 textBytes = kTextBytes);
    ~XmltvParser();
    XmltvParser(const XmltvParser&) = delete;
    XmltvParser& operator=(const XmltvParser&) = delete;

    // Both throw AppError on read, decompression, encoding or XML errors and on handler errors;
    // batches already handed over stay with the handler.
    void feed(const char* data, qsizetype size);
    void finish(); // end of input: hands the rest (also when empty)

    const XmltvParseStats& stats() const;

    // Parses a whole file as a stream.
    static XmltvParseStats parse(const QString& path, const BatchHandler& handler, qint64 textBytes = kTextBytes);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace vireo
