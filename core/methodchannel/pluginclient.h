#pragma once

#include "core/methodchannel/binarymessenger.h"
#include "core/methodchannel/pluginapi.h"

#include <QHash>
#include <memory>
#include <vector>

namespace vireo {

// Base of the plug-in objects a registrar owns.
class Plugin {
public:
    virtual ~Plugin() = default;
};

// The plug-in side of the host's messenger, over the registrar's function table.
class PluginMessenger : public BinaryMessenger {
public:
    explicit PluginMessenger(VireoPluginRegistrarRef registrar);
    ~PluginMessenger() override;
    // Replies to messages sent from here are not delivered.
    void send(const QString& channel, const QByteArray& message, BinaryReply reply = {}) override;
    void setMessageHandler(const QString& channel, BinaryMessageHandler handler) override;

private:
    static void onMessage(VireoMessengerRef messenger, const char* channel, const uint8_t* message, size_t size,
                          const VireoMessageResponseHandle* handle, void* userData);

    const VireoPluginApi* m_api;
    VireoMessengerRef m_messenger;
    QHash<QString, std::shared_ptr<BinaryMessageHandler>> m_handlers;
};

// The plug-in's view of one host registrar: its messenger and the plug-ins it owns.
class PluginRegistrar {
public:
    explicit PluginRegistrar(VireoPluginRegistrarRef registrar);
    ~PluginRegistrar();
    BinaryMessenger* messenger() { return &m_messenger; }
    void addPlugin(std::unique_ptr<Plugin> plugin) { m_plugins.push_back(std::move(plugin)); }
    VireoPluginRegistrarRef ref() const { return m_ref; }

private:
    VireoPluginRegistrarRef m_ref;
    PluginMessenger m_messenger;
    std::vector<std::unique_ptr<Plugin>> m_plugins;
};

// One PluginRegistrar per host registrar, made on first request and dropped when the host
// drops its registrar.
class PluginRegistrarManager {
public:
    static PluginRegistrarManager& instance();
    PluginRegistrar* getRegistrar(VireoPluginRegistrarRef registrar);
    qsizetype count() const { return m_registrars.size(); }

private:
    static void onRegistrarDestroyed(VireoPluginRegistrarRef registrar);
    QHash<VireoPluginRegistrarRef, std::shared_ptr<PluginRegistrar>> m_registrars;
};

} // namespace vireo
