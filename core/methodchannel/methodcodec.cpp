/*
 * Translates calls and replies between structs and bytes, leaving the encoding of single values to
 * StandardCodec. Encoders append values to one buffer; decoders read them back in the same order
 * through a shared position and then require it to be at the end. The class has no data members,
 * so one instance can serve different channels.
 */
#include "core/methodchannel/methodcodec.h"

#include <stdexcept>

namespace vireo {

const StandardMethodCodec& StandardMethodCodec::instance() {
    static const StandardMethodCodec codec;
    return codec;
}

QByteArray StandardMethodCodec::encodeMethodCall(const MethodCall& call) const {
    QByteArray out;
    StandardCodec::writeValue(out, call.method);
    StandardCodec::writeValue(out, call.arguments);
    return out;
}

MethodCall StandardMethodCodec::decodeMethodCall(const QByteArray& message) const {
    qsizetype pos = 0;
    const QVariant name = StandardCodec::readValue(message, pos);
    // readValue returns whatever value comes first, so the type is checked: an integer 5 would
    // otherwise convert to the method name "5".
    if (name.typeId() != QMetaType::QString) throw std::invalid_argument("Malformed method call: no method name");
    MethodCall call{name.toString(), StandardCodec::readValue(message, pos)};
    if (pos != message.size()) throw std::invalid_argument("Malformed method call: trailing bytes");
    return call;
}

QByteArray StandardMethodCodec::encodeSuccessEnvelope(const QVariant& value) const {
    QByteArray out(1, '\0');
    StandardCodec::writeValue(out, value);
    return out;
}

QByteArray StandardMethodCodec::encodeErrorEnvelope(const QString& code, const std::optional<QString>& message,
                                                    const QVariant& details) const {
    QByteArray out(1, '\1');
    StandardCodec::writeValue(out, code);
    // An absent message is written as an invalid QVariant, which decodeEnvelope turns back into no
    // message rather than an empty string.
    StandardCodec::writeValue(out, message ? QVariant(*message) : QVariant());
    StandardCodec::writeValue(out, details);
    return out;
}

MethodReply StandardMethodCodec::decodeEnvelope(const QByteArray& reply) const {
    MethodReply out;
    // The default kind is notImplemented, so an empty reply needs no further decoding.
    if (reply.isEmpty()) return out;
    qsizetype pos = 1;
    if (reply.at(0) == 0) {
        out.kind = MethodReply::Kind::success;
        out.value = StandardCodec::readValue(reply, pos);
    } else if (reply.at(0) == 1) {
        out.kind = MethodReply::Kind::error;
        const QVariant code = StandardCodec::readValue(reply, pos);
        const QVariant message = StandardCodec::readValue(reply, pos);
        out.details = StandardCodec::readValue(reply, pos);
        // Read only to move pos past it; the value is dropped, and without this step the end check
        // below would reject the reply.
        if (pos < reply.size()) StandardCodec::readValue(reply, pos); // an optional stack trace
        if (code.typeId() != QMetaType::QString) throw std::invalid_argument("Malformed error reply: no code");
        out.code = code.toString();
        if (message.isValid()) out.message = message.toString();
    } else {
        throw std::invalid_argument("Malformed reply envelope");
    }
    if (pos != reply.size()) throw std::invalid_argument("Malformed reply: trailing bytes");
    return out;
}

} // namespace vireo
