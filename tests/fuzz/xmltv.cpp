// The guide reader over any bytes (plain or gzip, any declared encoding), fed in pieces whose size
// the first byte gives (0: all at once). It may only fail with AppError, and on success it has
// handed on exactly the programmes it counts as kept.
#include "tests/fuzz/fuzzsupport.h"

#include "core/apperror.h"
#include "sources/xmltv/xmltvparser.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t piece = data[0] == 0 ? size : data[0];
    ++data, --size;
    qint64 handed = 0;
    // Small batches, so that the reader stops and resumes often.
    vireo::XmltvParser parser(
        [&](const QList<vireo::EpgProgram>& batch) { handed += batch.size(); }, 3);
    try {
        for (size_t at = 0; at < size; at += piece)
            parser.feed(reinterpret_cast<const char*>(data + at), qsizetype(std::min(piece, size - at)));
        parser.finish();
    } catch (const vireo::AppError&) {
        return 0;
    }
    FUZZ_CHECK(handed == parser.stats().kept);
    return 0;
}
