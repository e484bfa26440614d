#pragma once

#include "core/records/content.h"

#include <variant>

namespace vireo {

// One of the user's own channel groups.
struct ChannelGroup {
    QString id;
    QString name;
    QString toString() const;
    bool operator==(const ChannelGroup&) const = default;
};

struct SpecialChannelList {
    Kind kind = Kind::recentlyAdded;
    QString toString() const;
    bool operator==(const SpecialChannelList&) const = default;
};

// What a live-TV list shows: a category's channels, a group or a special list.
using ChannelFilter = std::variant<Category, ChannelGroup, SpecialChannelList>;

} // namespace vireo

Q_DECLARE_METATYPE(vireo::ChannelGroup)
Q_DECLARE_METATYPE(vireo::ChannelFilter)
