#include "player/texture/nativeplayerplatform.h"
