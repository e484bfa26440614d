#pragma once

#include "core/registry/servicelocator.h"
#include "sources/addresses/streamurlbuilder.h"

namespace vireo {

// The stream address of a channel, movie or episode, through the StreamUrlBuilder registered
// under its provider kind ("oneStream" for text external ids, "xtream" for integer ones).
FutureResult<QUrl> resolveStreamUrl(const StreamItem& item, ServiceLocator& registry);

} // namespace vireo
