#pragma once

#include "core/methodchannel/binarymessenger.h"
#include "core/methodchannel/methodcodec.h"
#include "core/result.h"

#include <QFuture>
#include <memory>

namespace vireo {

// The answer to one method call; exactly one of its operations is called, once.
class MethodResult {
public:
    virtual ~MethodResult() = default;
    virtual void success(const QVariant& value = {}) = 0;
    virtual void error(const QString& code, const std::optional<QString>& message = std::nullopt,
                       const QVariant& details = {}) = 0;
    virtual void notImplemented() = 0;
};

using MethodCallHandler = std::function<void(const MethodCall& call, std::unique_ptr<MethodResult> result)>;

// A named method channel over a messenger with the standard method codec.
class MethodChannel {
public:
    MethodChannel(BinaryMessenger& messenger, QString name,
                  const StandardMethodCodec& codec = StandardMethodCodec::instance());

    const QString& name() const { return m_name; }

    // Sends the call; onReply gets the decoded reply (a malformed reply counts as an error
    // with code "malformed-reply").
    void invokeMethod(const QString& method, const QVariant& arguments, std::function<void(const MethodReply&)> onReply);
    // The reply as a Result: an error reply or no implementation is a Failure.
    QFuture<Result<QVariant>> invokeMethod(const QString& method, const QVariant& arguments = {});

    // Serves calls arriving on this channel; an empty handler removes it.
    void setMethodCallHandler(MethodCallHandler handler);

private:
    BinaryMessenger& m_messenger;
    QString m_name;
    const StandardMethodCodec& m_codec;
};

// The AppError of a reply that is not a success.
AppError methodReplyError(const MethodReply& reply, const QString& method, const QString& channel);

} // namespace vireo
