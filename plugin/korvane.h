#pragma once

#include "core/methodchannel/methodchannel.h"
#include "core/methodchannel/pluginclient.h"
#include "plugin/versionprobe.h"

#include <memory>

namespace vireo::player {

// The plug-in behind the method channel "player": answers "getPlatformVersion", and every
// other method as not implemented.
class Korvane : public Plugin {
public:
    static void RegisterWithRegistrar(PluginRegistrar* registrar);

    void HandleMethodCall(const MethodCall& call, std::unique_ptr<MethodResult> result);

    // "Windows " and the first of "10+", "8", "7" whose version test passes.
    static QString platformVersionText(const VersionTest& test);
    // The version test of every registration from now on (the system's by default).
    static void setVersionTest(VersionTest test);
};

// Registers the plug-in with the client registrar of a host registrar (the library's export calls it).
void registerKorvane(VireoPluginRegistrarRef registrar);

} // namespace vireo::player

extern "C" VIREO_PLUGIN_EXPORT void KorvaneCApiRegisterWithRegistrar(VireoPluginRegistrarRef registrar);
