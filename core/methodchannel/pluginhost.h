#pragma once

#include "core/methodchannel/binarymessenger.h"
#include "core/methodchannel/pluginapi.h"
#include "core/result.h"

#include <QHash>
#include <QLibrary>
#include <QObject>
#include <memory>
#include <vector>

namespace vireo {

// The host's messenger between the application and native code. Messages are delivered
// later on the thread of this object, as a platform's messages are.
class HostMessenger : public QObject {
    Q_OBJECT
public:
    explicit HostMessenger(QObject* parent = nullptr);
    ~HostMessenger() override;

    // The application's end and the native end.
    BinaryMessenger& app();
    BinaryMessenger& native();

private:
    class Endpoint;
    std::unique_ptr<Endpoint> m_app;
    std::unique_ptr<Endpoint> m_native;
};

// The host runner's plug-in loader: loads plug-in libraries and registers each with a registrar
// of its own whose messenger is the native end of the host messenger.
class PluginHost {
public:
    explicit PluginHost(HostMessenger& messenger);
    ~PluginHost(); // tells every registrar's plug-ins to go; the libraries stay loaded

    // Loads the library and calls its registration export.
    Result<Unit> load(const QString& libraryPath, const QString& registerFunction);
    // Registers a plug-in whose registration function is linked in.
    void registerPlugin(VireoPluginRegisterFunction registerFunction);
    qsizetype registrarCount() const { return qsizetype(m_registrars.size()); }

    struct Registrar;

private:
    HostMessenger& m_messenger;
    std::vector<std::unique_ptr<Registrar>> m_registrars;
    std::vector<std::unique_ptr<QLibrary>> m_libraries;
};

} // namespace vireo
