#pragma once

#include "core/records/channellistitem.h"

#include <QList>
#include <optional>

namespace vireo {

// The channels listed under one filter, as list items. The channels are held as given (shared
// with whoever else holds the list) and an item is made only when one is asked for: a category
// can list tens of thousands.
class ChannelListItems {
public:
    ChannelListItems() = default;
    ChannelListItems(QList<Channel> channels, ChannelFilter filter)
        : m_channels(std::move(channels)), m_filter(std::move(filter)) {}

    qsizetype size() const { return m_channels.size(); }
    bool isEmpty() const { return m_channels.isEmpty(); }
    // The item at i (0 <= i < size()).
    ChannelListItem operator[](qsizetype i) const { return {m_channels.at(i), *m_filter}; }
    ChannelListItem at(qsizetype i) const { return (*this)[i]; }
    const QList<Channel>& channels() const { return m_channels; }
    // The filter the channels are listed under; none only while empty.
    const std::optional<ChannelFilter>& filter() const { return m_filter; }
    // The channels, to change in place.
    QList<Channel>& changeableChannels() { return m_channels; }

private:
    QList<Channel> m_channels;
    std::optional<ChannelFilter> m_filter; // none only while empty
};

} // namespace vireo
