#pragma once

// The provider interfaces are declared in core, whose services call them.
#include "core/providers/datasources.h"
