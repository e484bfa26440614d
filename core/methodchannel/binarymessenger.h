#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace vireo {

// Receives the reply of a message; an empty reply means no handler (or not implemented).
using BinaryReply = std::function<void(const QByteArray& reply)>;
// Handles a message arriving on a channel and answers through reply (exactly once).
using BinaryMessageHandler = std::function<void(const QByteArray& message, BinaryReply reply)>;

// Carries binary messages between the application and native code by channel name.
class BinaryMessenger {
public:
    virtual ~BinaryMessenger() = default;
    virtual void send(const QString& channel, const QByteArray& message, BinaryReply reply = {}) = 0;
    // Replaces the handler of channel; an empty handler removes it.
    virtual void setMessageHandler(const QString& channel, BinaryMessageHandler handler) = 0;
};

} // namespace vireo
