/*
 * Carries method calls and their answers over a messenger as encoded bytes. An outgoing call is
 * encoded and sent, and its reply bytes become a MethodReply; the future form is built on the
 * callback form. An incoming call is decoded and given to the handler with a result object that
 * owns the messenger's reply function. The lambdas capture the codec and not the channel, so a
 * channel may be a temporary but the codec must outlive pending calls.
 */
#include "core/methodchannel/methodchannel.h"

#include <QPromise>
#include <stdexcept>

namespace vireo {

namespace {
class ReplyResult : public MethodResult {
public:
    ReplyResult(BinaryReply reply, const StandardMethodCodec& codec) : m_reply(std::move(reply)), m_codec(codec) {}
    ~ReplyResult() override {
        if (m_reply) notImplemented(); // a handler that never answered
    }
    void success(const QVariant& value) override { answer(m_codec.encodeSuccessEnvelope(value)); }
    void error(const QString& code, const std::optional<QString>& message, const QVariant& details) override {
        answer(m_codec.encodeErrorEnvelope(code, message, details));
    }
    void notImplemented() override { answer(QByteArray()); }

private:
    void answer(const QByteArray& bytes) {
        // The exchange empties m_reply before calling it, so a second answer, even one made from
        // inside reply, is dropped and the destructor stays silent.
        if (auto reply = std::exchange(m_reply, {})) reply(bytes);
    }
    BinaryReply m_reply;
    const StandardMethodCodec& m_codec;
};
} // namespace

MethodChannel::MethodChannel(BinaryMessenger& messenger, QString name, const StandardMethodCodec& codec)
    : m_messenger(messenger), m_name(std::move(name)), m_codec(codec) {}

void MethodChannel::invokeMethod(const QString& method, const QVariant& arguments,
                                 std::function<void(const MethodReply&)> onReply) {
    const QByteArray message = m_codec.encodeMethodCall({method, arguments});
    m_messenger.send(m_name, message, [codec = &m_codec, onReply = std::move(onReply)](const QByteArray& bytes) {
        MethodReply reply;
        try {
            reply = codec->decodeEnvelope(bytes);
        } catch (const std::invalid_argument& e) {
            reply = MethodReply{MethodReply::Kind::error, {}, QStringLiteral("malformed-reply"), QString::fromUtf8(e.what()), {}};
        }
        // Called outside the try, so an exception from onReply is not mistaken for a malformed
        // reply.
        if (onReply) onReply(reply);
    });
}

QFuture<Result<QVariant>> MethodChannel::invokeMethod(const QString& method, const QVariant& arguments) {
    // QPromise can only be moved while std::function needs a copyable callable, hence the shared
    // pointer. If the messenger drops the callback uncalled, the promise's destructor cancels the
    // future, which then has no result.
    auto promise = std::make_shared<QPromise<Result<QVariant>>>();
    promise->start();
    invokeMethod(method, arguments, [promise, method, channel = m_name](const MethodReply& reply) {
        if (reply.kind == MethodReply::Kind::success) promise->addResult(Success(reply.value));
        else promise->addResult(Failure<QVariant>(methodReplyError(reply, method, channel)));
        promise->finish();
    });
    return promise->future();
}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler) {
    if (!handler) {
        m_messenger.setMessageHandler(m_name, {});
        return;
    }
    m_messenger.setMessageHandler(m_name, [codec = &m_codec, handler = std::move(handler)](const QByteArray& message,
                                                                                             BinaryReply reply) {
        // Made before decoding so that a malformed call is answered as well.
        std::unique_ptr<MethodResult> result = std::make_unique<ReplyResult>(std::move(reply), *codec);
        MethodCall call;
        try {
            call = codec->decodeMethodCall(message);
        } catch (const std::invalid_argument& e) {
            result->error(QStringLiteral("malformed-call"), QString::fromUtf8(e.what()));
            return;
        }
        handler(call, std::move(result));
    });
}

AppError methodReplyError(const MethodReply& reply, const QString& method, const QString& channel) {
    if (reply.kind == MethodReply::Kind::notImplemented)
        return AppError(QStringLiteral("No implementation found for method ") + method + QStringLiteral(" on channel ") + channel);
    return AppError(reply.message.value_or(reply.code));
}

} // namespace vireo
