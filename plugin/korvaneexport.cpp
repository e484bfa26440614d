// The shared library's only export.
#include "plugin/korvane.h"

void KorvaneCApiRegisterWithRegistrar(VireoPluginRegistrarRef registrar) { vireo::player::registerKorvane(registrar); }
