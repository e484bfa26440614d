// The STOMP frame reader over any bytes. Fed in pieces whose size the first byte gives, it reads
// the frames that it reads from the whole at once, and fails where that fails (only with
// AppError); each frame read back from its own encoding is the same frame.
#include "tests/fuzz/fuzzsupport.h"

#include "cloud/stomp/stompframe.h"
#include "core/apperror.h"

#include <algorithm>

namespace {

using namespace vireo;

// Frames that a peer can send as they were read: the command and, in the frames whose headers
// are not escaped, the header values end at the first of two carriage returns before the end
// of the line.
bool canBeSent(const StompFrame& frame) {
    if (frame.command.endsWith('\r')) return false;
    if (frame.command != "CONNECT" && frame.command != "CONNECTED") return true;
    return std::none_of(frame.headers.begin(), frame.headers.end(),
                        [](const auto& header) { return header.second.endsWith('\r'); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const qsizetype piece = data[0] == 0 ? qsizetype(size) : data[0];
    const QByteArray bytes = fuzz::bytesOf(data + 1, size - 1);

    QList<StompFrame> whole;
    bool wholeFailed = false;
    try {
        whole = StompFrameReader().feed(bytes);
    } catch (const AppError&) {
        wholeFailed = true;
    }
    QList<StompFrame> inPieces;
    bool piecesFailed = false;
    StompFrameReader reader;
    try {
        for (qsizetype at = 0; at < bytes.size(); at += piece) inPieces += reader.feed(bytes.mid(at, piece));
    } catch (const AppError&) {
        piecesFailed = true;
    }
    FUZZ_CHECK(wholeFailed == piecesFailed);
    if (!wholeFailed) FUZZ_CHECK(whole == inPieces);

    for (const StompFrame& frame : whole) {
        if (!canBeSent(frame)) continue;
        StompFrame expected = frame;
        if (!frame.body.isEmpty() && !frame.header("content-length"))
            expected.headers.append({"content-length", QByteArray::number(frame.body.size())});
        const QList<StompFrame> again = StompFrameReader().feed(frame.encode());
        FUZZ_CHECK(again.size() == 1 && again.first() == expected);
    }
    return 0;
}
