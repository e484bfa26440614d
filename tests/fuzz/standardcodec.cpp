// The method channels' standard codec over any message: read as a value, a method call and a
// reply envelope. Reading may only fail with std::invalid_argument, and what is read writes
// bytes that read back to the same bytes when written again.
#include "tests/fuzz/fuzzsupport.h"

#include "core/methodchannel/methodcodec.h"
#include "core/methodchannel/standardcodec.h"

#include <stdexcept>

namespace {

using namespace vireo;

// The value's bytes are stable after one writing (reading may widen a type or drop alignment
// padding, so the first writing may differ from the input).
void checkStable(const QVariant& value) {
    QByteArray once, twice;
    try {
        once = StandardCodec::encode(value);
        twice = StandardCodec::encode(StandardCodec::decode(once));
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "%s\n", e.what());
        FUZZ_CHECK(!"a value that was read is written and read again");
    }
    FUZZ_CHECK(twice == once);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray message = fuzz::bytesOf(data, size);
    const StandardMethodCodec& codec = StandardMethodCodec::instance();
    try {
        checkStable(StandardCodec::decode(message));
    } catch (const std::invalid_argument&) {
    }
    try {
        const MethodCall call = codec.decodeMethodCall(message);
        FUZZ_CHECK(codec.decodeMethodCall(codec.encodeMethodCall(call)).method == call.method);
        checkStable(call.arguments);
    } catch (const std::invalid_argument&) {
    }
    try {
        const MethodReply reply = codec.decodeEnvelope(message);
        if (reply.kind == MethodReply::Kind::success) checkStable(reply.value);
        if (reply.kind == MethodReply::Kind::error) {
            const MethodReply again = codec.decodeEnvelope(codec.encodeErrorEnvelope(reply.code, reply.message, reply.details));
            FUZZ_CHECK(again.code == reply.code && again.message == reply.message);
            checkStable(reply.details);
        }
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
