/*
 * Turns messages arriving on one named channel into event, error and end callbacks. Listening
 * installs a message handler and then invokes "listen" on the same channel; cancelling undoes both
 * in the same order. The handler holds copies of the callbacks and a pointer to the codec, which
 * must outlive it.
 */
#include "core/methodchannel/eventchannel.h"

#include "core/methodchannel/methodchannel.h"

#include <stdexcept>

namespace vireo {

EventChannel::EventChannel(BinaryMessenger& messenger, QString name, const StandardMethodCodec& codec)
    : m_messenger(messenger), m_name(std::move(name)), m_codec(codec) {}

EventChannel::~EventChannel() {
    if (m_listening) m_messenger.setMessageHandler(m_name, {});
}

void EventChannel::listen(OnEvent onEvent, OnError onError, OnDone onDone) {
    m_listening = true;
    // Installed before "listen" is sent, so an event that follows at once finds its handler.
    m_messenger.setMessageHandler(m_name, [codec = &m_codec, onEvent, onError, onDone](const QByteArray& message,
                                                                                        BinaryReply reply) {
        // Acknowledged before decoding, so the sender gets its answer whatever the callbacks do.
        if (reply) reply(QByteArray());
        if (message.isEmpty()) {
            if (onDone) onDone();
            return;
        }
        // The try also covers the callbacks: an invalid_argument thrown by onEvent ends up in
        // onError too.
        try {
            const MethodReply event = codec->decodeEnvelope(message);
            if (event.kind == MethodReply::Kind::success) {
                if (onEvent) onEvent(event.value);
            } else if (onError) {
                onError(AppError(event.message.value_or(event.code)));
            }
        } catch (const std::invalid_argument& e) {
            if (onError) onError(AppError(QString::fromUtf8(e.what())));
        }
    });
    MethodChannel(m_messenger, m_name, m_codec).invokeMethod(QStringLiteral("listen"), {},
                                                             [name = m_name, onError](const MethodReply& reply) {
        if (reply.kind != MethodReply::Kind::success && onError)
            onError(methodReplyError(reply, QStringLiteral("listen"), name));
    });
}

void EventChannel::cancel() {
    if (!m_listening) return;
    m_listening = false;
    m_messenger.setMessageHandler(m_name, {});
    MethodChannel(m_messenger, m_name, m_codec).invokeMethod(QStringLiteral("cancel"), {}, [](const MethodReply&) {});
}

} // namespace vireo
