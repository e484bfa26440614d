#pragma once

#include "core/records/channelfilter.h"

namespace vireo {

// A channel together with the filter of the row or list it was picked from.
struct ChannelListItem {
    Channel channel;
    ChannelFilter filter;
    QString toString() const;
    bool operator==(const ChannelListItem&) const = default;
};

} // namespace vireo

Q_DECLARE_METATYPE(vireo::ChannelListItem)
