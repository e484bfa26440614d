#pragma once

#include "core/methodchannel/methodchannel.h"

namespace vireo {

// The holder of the method channel "player" shared by the texture controllers.
class NativePlayerPlatform {
public:
    explicit NativePlayerPlatform(BinaryMessenger& messenger)
        : m_messenger(messenger), m_channel(messenger, QStringLiteral("player")) {}

    BinaryMessenger& messenger() { return m_messenger; }
    MethodChannel& channel() { return m_channel; }

private:
    BinaryMessenger& m_messenger;
    MethodChannel m_channel;
};

} // namespace vireo
