#pragma once

#include "core/channels/channelservice.h"
#include "core/records/channellistitem.h"

#include <QFuture>
#include <QList>

namespace vireo {

// What the menu of one channel offers, in menu order.
enum class ChannelMenuAction { epg, removeFromGroup, addToGroup, addToMyList, removeFromMyList, removeFromHistory, hide };

// The entries that can act on the item where it is listed: "epg" only when asked for and the
// channel has a guide name that is not blank; "removeFromGroup" only under a stored group (a
// group without an id, such as the one that titles search results, holds nothing to remove).
QList<ChannelMenuAction> channelMenuActions(const ChannelListItem& item, bool withGuide);

// Starts the service call of an entry that needs no further input ("epg" and "addToGroup" start
// nothing); the future ends when the call has (its result is not inspected). Dates are `now`.
QFuture<void> runChannelMenuAction(ChannelService& channels, const ChannelListItem& item, ChannelMenuAction action,
                                   qint64 now);

// Adds the channel to the picked filter when it is a stored group; anything else adds nothing.
QFuture<void> addChannelToGroup(ChannelService& channels, const ChannelListItem& item, const ChannelFilter& picked);

} // namespace vireo
