#pragma once

// Every stored class of the data store and the guide store.
#include "core/store/contentclasses.h"
#include "core/store/groupclasses.h"
#include "core/store/playlistclasses.h"
#include "core/store/userdataclasses.h"
