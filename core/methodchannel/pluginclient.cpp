/*
 * Gives plug-in code a messenger and a registrar object on top of the host's C function table. The
 * manager makes one PluginRegistrar for a host handle and drops it when the host calls the
 * destruction handler. Incoming messages enter through a static callback, which finds its object
 * in the user data and the handler by channel name. The host's registrar and table must stay valid
 * until the destruction handler returns, since the destructors still call through them.
 */
#include "core/methodchannel/pluginclient.h"

namespace vireo {

PluginMessenger::PluginMessenger(VireoPluginRegistrarRef registrar)
    : m_api(registrar->api), m_messenger(registrar->api->registrar_get_messenger(registrar)) {}

PluginMessenger::~PluginMessenger() {
    // The host holds a raw pointer to this object as user data, so the callbacks are cleared
    // before it goes.
    for (auto it = m_handlers.cbegin(); it != m_handlers.cend(); ++it)
        m_api->messenger_set_callback(m_messenger, it.key().toUtf8().constData(), nullptr, nullptr);
}

void PluginMessenger::send(const QString& channel, const QByteArray& message, BinaryReply /*reply*/) {
    m_api->messenger_send(m_messenger, channel.toUtf8().constData(), reinterpret_cast<const uint8_t*>(message.constData()),
                          size_t(message.size()));
}

void PluginMessenger::setMessageHandler(const QString& channel, BinaryMessageHandler handler) {
    const QByteArray name = channel.toUtf8();
    if (!handler) {
        m_handlers.remove(channel);
        m_api->messenger_set_callback(m_messenger, name.constData(), nullptr, nullptr);
        return;
    }
    auto held = std::make_shared<BinaryMessageHandler>(std::move(handler));
    m_handlers.insert(channel, held);
    m_api->messenger_set_callback(m_messenger, name.constData(), &PluginMessenger::onMessage, this);
}

void PluginMessenger::onMessage(VireoMessengerRef messenger, const char* channel, const uint8_t* message, size_t size,
                                const VireoMessageResponseHandle* handle, void* userData) {
    auto* self = static_cast<PluginMessenger*>(userData);
    const VireoPluginApi* api = self->m_api;
    // Captures the table, messenger and handle but not self, so a handler can keep it and answer
    // later.
    auto reply = [api, messenger, handle](const QByteArray& bytes) {
        api->messenger_send_response(messenger, handle, reinterpret_cast<const uint8_t*>(bytes.constData()),
                                     size_t(bytes.size()));
    };
    // The copied shared pointer keeps the handler alive even if it replaces or removes itself
    // while running.
    auto handler = self->m_handlers.value(QString::fromUtf8(channel));
    if (!handler) return reply(QByteArray());
    (*handler)(QByteArray(reinterpret_cast<const char*>(message), qsizetype(size)), reply);
}

PluginRegistrar::PluginRegistrar(VireoPluginRegistrarRef registrar) : m_ref(registrar), m_messenger(registrar) {}

PluginRegistrar::~PluginRegistrar() {
    m_plugins.clear(); // plug-ins go before the messenger they use
}

PluginRegistrarManager& PluginRegistrarManager::instance() {
    static PluginRegistrarManager manager;
    return manager;
}

PluginRegistrar* PluginRegistrarManager::getRegistrar(VireoPluginRegistrarRef registrar) {
    auto it = m_registrars.find(registrar);
    if (it != m_registrars.end()) return it->get();
    auto made = std::make_shared<PluginRegistrar>(registrar);
    m_registrars.insert(registrar, made);
    registrar->api->registrar_set_destruction_handler(registrar, &PluginRegistrarManager::onRegistrarDestroyed);
    return made.get();
}

void PluginRegistrarManager::onRegistrarDestroyed(VireoPluginRegistrarRef registrar) {
    // Destroys the PluginRegistrar, so pointers handed out by getRegistrar for this handle are
    // dangling afterwards.
    instance().m_registrars.remove(registrar);
}

} // namespace vireo
