#pragma once

#include "core/methodchannel/standardcodec.h"

#include <QString>

namespace vireo {

struct MethodCall {
    QString method;
    QVariant arguments;
};

// A reply to a method call: a value, an error, or no implementation (an empty reply).
struct MethodReply {
    enum class Kind { success, error, notImplemented };
    Kind kind = Kind::notImplemented;
    QVariant value;           // success
    QString code;             // error
    std::optional<QString> message;
    QVariant details;
};

// The standard method codec: a call is the method name then the arguments; a success reply
// is 0 and the value; an error reply is 1, the code, the message and the details.
class StandardMethodCodec {
public:
    static const StandardMethodCodec& instance();

    QByteArray encodeMethodCall(const MethodCall& call) const;
    MethodCall decodeMethodCall(const QByteArray& message) const; // throws std::invalid_argument
    QByteArray encodeSuccessEnvelope(const QVariant& value) const;
    QByteArray encodeErrorEnvelope(const QString& code, const std::optional<QString>& message,
                                   const QVariant& details = {}) const;
    MethodReply decodeEnvelope(const QByteArray& reply) const; // throws std::invalid_argument
};

} // namespace vireo
