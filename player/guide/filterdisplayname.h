#pragma once

#include "core/records/channelfilter.h"

#include <QString>
#include <optional>

namespace vireo {

// The localised names of the special lists, in the interface language.
struct FilterNames {
    QString recentlyAdded = QStringLiteral("Recently added");
    QString recentlyWatched = QStringLiteral("Recently Watched");
    QString myList = QStringLiteral("My list");
};

// The one name under which a live filter is shown: a category's or group's own name, or the
// special list's localised name.
std::optional<QString> filterDisplayName(const ChannelFilter& filter, const FilterNames& names);

} // namespace vireo
