// The shared library's only export is KorvaneCApiRegisterWithRegistrar (plugin/korvane.cpp);
// this unit keeps it linked into the library.
#include "plugin/korvane.h"

[[maybe_unused]] static const auto kKeepExport = &KorvaneCApiRegisterWithRegistrar;
