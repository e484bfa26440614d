/*
 * Joins an application end and a native end inside one process, and offers the native end to
 * plug-in libraries as a C function table. A message sent at one end is queued on the host object
 * and given to the other end's handler from its event loop; the reply is queued back in the same
 * way. Each plug-in registration gets its own registrar, whose destruction handler runs before it
 * is freed. The HostMessenger must outlive the PluginHost, since registrars point at its native
 * end.
 */
#include "core/methodchannel/pluginhost.h"

#include <QPointer>

namespace vireo {

// One end of the pair. Sending looks in the peer's handler table, so a handler set on app()
// receives what native() sends, and the reverse.
class HostMessenger::Endpoint : public BinaryMessenger {
public:
    Endpoint(HostMessenger* host) : m_host(host) {}
    void setPeer(Endpoint* peer) { m_peer = peer; }

    void send(const QString& channel, const QByteArray& message, BinaryReply reply) override {
        QPointer<HostMessenger> host(m_host);
        Endpoint* peer = m_peer;
        QMetaObject::invokeMethod(
            m_host,
            [host, peer, channel, message, reply = std::move(reply)] {
                if (!host) return;
                // Replies come back later too, never inside the sender's call.
                BinaryReply deliver = [host, reply](const QByteArray& bytes) {
                    if (!reply) return;
                    QMetaObject::invokeMethod(host.data(), [host, reply, bytes] { if (host) reply(bytes); },
                                              Qt::QueuedConnection);
                };
                // Looked up at delivery, not at sending, so a handler installed before the event
                // loop gets here still receives the message.
                auto handler = peer->m_handlers.value(channel);
                if (handler) (*handler)(message, deliver);
                else deliver(QByteArray());
            },
            Qt::QueuedConnection);
    }

    void setMessageHandler(const QString& channel, BinaryMessageHandler handler) override {
        if (handler) m_handlers.insert(channel, std::make_shared<BinaryMessageHandler>(std::move(handler)));
        else m_handlers.remove(channel);
    }

private:
    HostMessenger* m_host;
    Endpoint* m_peer = nullptr;
    // Has no lock, and lookups run on the host object's thread, so handlers must be set on that
    // thread too.
    QHash<QString, std::shared_ptr<BinaryMessageHandler>> m_handlers;
};

HostMessenger::HostMessenger(QObject* parent)
    : QObject(parent), m_app(std::make_unique<Endpoint>(this)), m_native(std::make_unique<Endpoint>(this)) {
    // Both ends must exist before either can point at the other, so the peers are set here and not
    // in the constructor of Endpoint.
    m_app->setPeer(m_native.get());
    m_native->setPeer(m_app.get());
}

// Defined here because destroying the unique pointers needs the complete Endpoint type.
HostMessenger::~HostMessenger() = default;
BinaryMessenger& HostMessenger::app() { return *m_app; }
BinaryMessenger& HostMessenger::native() { return *m_native; }

} // namespace vireo

// The C side of the registrar: a function table over the native end of the host messenger.
struct VireoMessenger {
    vireo::BinaryMessenger* endpoint;
};

// Holds the reply function of one message while the plug-in works on it: setCallback allocates it
// and sendResponse deletes it.
struct VireoMessageResponseHandle {
    vireo::BinaryReply reply;
};

namespace vireo {

// The state behind one registrar handle. It lives on the heap, so the handles to base and
// messenger stay valid while m_registrars grows.
struct PluginHost::Registrar {
    VireoPluginRegistrar base; // first, so the registrar handle points here
    VireoMessenger messenger;
    VireoRegistrarDestructionHandler onDestroy = nullptr;
};

namespace {
VireoMessengerRef getMessenger(VireoPluginRegistrarRef registrar) {
    return &reinterpret_cast<PluginHost::Registrar*>(registrar)->messenger;
}

void setDestructionHandler(VireoPluginRegistrarRef registrar, VireoRegistrarDestructionHandler handler) {
    reinterpret_cast<PluginHost::Registrar*>(registrar)->onDestroy = handler;
}

int sendMessage(VireoMessengerRef messenger, const char* channel, const uint8_t* message, size_t size) {
    // The bytes are copied, so the plug-in may free its buffer on return. The result 1 means
    // queued, not handled.
    messenger->endpoint->send(QString::fromUtf8(channel), QByteArray(reinterpret_cast<const char*>(message), qsizetype(size)));
    return 1;
}

int sendResponse(VireoMessengerRef, const VireoMessageResponseHandle* handle, const uint8_t* data, size_t size) {
    if (!handle) return 0;
    // Takes ownership and frees the handle on return, so a plug-in must not use it again after
    // answering.
    std::unique_ptr<const VireoMessageResponseHandle> owned(handle);
    if (owned->reply) owned->reply(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 1;
}

void setCallback(VireoMessengerRef messenger, const char* channel, VireoMessageCallback callback, void* userData) {
    const QString name = QString::fromUtf8(channel);
    if (!callback) {
        messenger->endpoint->setMessageHandler(name, {});
        return;
    }
    // An owned copy, so the plug-in's channel string need only last until setCallback returns.
    const QByteArray channelBytes(channel);
    // Keeps raw pointers to the messenger and the user data, so the callback must be cleared
    // before either goes; PluginMessenger does this in its destructor.
    messenger->endpoint->setMessageHandler(name, [messenger, callback, userData, channelBytes](const QByteArray& message,
                                                                                             BinaryReply reply) {
        auto* handle = new VireoMessageResponseHandle{std::move(reply)};
        // The message bytes are only lent for the duration of the callback, while the handle stays
        // valid until it is answered.
        callback(messenger, channelBytes.constData(), reinterpret_cast<const uint8_t*>(message.constData()),
                 size_t(message.size()), handle, userData);
    });
}

const VireoPluginApi kApi{sizeof(VireoPluginApi), getMessenger, setDestructionHandler, sendMessage, sendResponse, setCallback};
} // namespace

PluginHost::PluginHost(HostMessenger& messenger) : m_messenger(messenger) {}

PluginHost::~PluginHost() {
    // The handlers run while the registrars still exist, because plug-in destructors call back
    // through the table to clear their callbacks.
    for (auto& registrar : m_registrars)
        if (registrar->onDestroy) registrar->onDestroy(&registrar->base);
    m_registrars.clear();
    // Libraries stay loaded for the life of the process: types they registered with Qt point into them.
}

void PluginHost::registerPlugin(VireoPluginRegisterFunction registerFunction) {
    auto registrar = std::make_unique<Registrar>();
    registrar->base.api = &kApi;
    registrar->messenger.endpoint = &m_messenger.native();
    auto* ref = &registrar->base;
    // Stored before the plug-in's function runs. Moving the unique pointer does not move the
    // object, so ref stays valid.
    m_registrars.push_back(std::move(registrar));
    registerFunction(ref);
}

Result<Unit> PluginHost::load(const QString& libraryPath, const QString& registerFunction) {
    auto library = std::make_unique<QLibrary>(libraryPath);
    if (!library->load())
        return Failure<Unit>(AppError(QStringLiteral("Cannot load plug-in ") + libraryPath + QStringLiteral(": ") +
                                      library->errorString()));
    auto fn = reinterpret_cast<VireoPluginRegisterFunction>(library->resolve(registerFunction.toUtf8().constData()));
    if (!fn) {
        const QString error = library->errorString();
        return Failure<Unit>(AppError(QStringLiteral("Plug-in ") + libraryPath + QStringLiteral(" has no ") +
                                      registerFunction + QStringLiteral(": ") + error));
    }
    m_libraries.push_back(std::move(library));
    // The registration function returns nothing, so success means that it was found and called,
    // not that the plug-in set itself up.
    registerPlugin(fn);
    return Success();
}

} // namespace vireo
