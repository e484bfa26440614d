#pragma once

#include "core/apperror.h"
#include "core/methodchannel/binarymessenger.h"
#include "core/methodchannel/methodcodec.h"

namespace vireo {

// Receives a stream of events sent by native code on a named channel: each event is a
// success envelope, an error envelope is an error event, an empty message ends the stream.
class EventChannel {
public:
    using OnEvent = std::function<void(const QVariant& event)>;
    using OnError = std::function<void(const AppError& error)>;
    using OnDone = std::function<void()>;

    EventChannel(BinaryMessenger& messenger, QString name,
                 const StandardMethodCodec& codec = StandardMethodCodec::instance());
    ~EventChannel();

    const QString& name() const { return m_name; }

    // Starts listening: installs the event handler, then calls "listen" on the channel.
    // A failed "listen" is reported through onError.
    void listen(OnEvent onEvent, OnError onError = {}, OnDone onDone = {});
    // Calls "cancel" and removes the handler.
    void cancel();

private:
    BinaryMessenger& m_messenger;
    QString m_name;
    const StandardMethodCodec& m_codec;
    bool m_listening = false;
};

} // namespace vireo
