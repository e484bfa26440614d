// The list cutter over any text, fed in pieces whose size the first byte gives (0: all at once),
// cutting small batches. It keeps the text whole; and a text that it takes as a list whose batches
// all read must read the same, element for element, as the whole text's reading.
#include "tests/fuzz/fuzzsupport.h"

#include "core/apperror.h"
#include "sources/providers/jsonlist.h"
#include "sources/providers/jsonlistcutter.h"

#include <algorithm>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t piece = data[0] == 0 ? size : data[0];
    const QByteArray text = vireo::fuzz::bytesOf(data + 1, size - 1);

    std::vector<std::string> cut;
    bool batchesRead = true;
    qsizetype next = 0;
    vireo::JsonListCutter cutter(64, [&](vireo::JsonListBatch batch) {
        FUZZ_CHECK(batch.firstPosition == next);
        next += qsizetype(batch.elements.size());
        if (!batchesRead) return;
        batchesRead = vireo::readJsonListBatch(batch, [&](qsizetype position, vireo::JsonObject item) {
            FUZZ_CHECK(position == qsizetype(cut.size()));
            cut.push_back(simdjson::minify(item));
        });
    });
    for (qsizetype at = 0; at < text.size(); at += qsizetype(piece))
        cutter.append(text.constData() + at, std::min(qsizetype(piece), text.size() - at));
    const bool framed = cutter.finish();
    FUZZ_CHECK(cutter.takeText() == text);

    std::vector<std::string> whole;
    try {
        vireo::forEachListObject(
            text, vireo::JsonListPlace::root(), [](qsizetype) {},
            [&](qsizetype, vireo::JsonObject item) { whole.push_back(simdjson::minify(item)); });
    } catch (const vireo::AppError&) {
        FUZZ_CHECK(!(framed && batchesRead));
        return 0;
    }
    if (framed && batchesRead) FUZZ_CHECK(cut == whole);
    return 0;
}
