#pragma once

#include "core/records/channellistitem.h"

namespace vireo {

class DialogHost;
class ServiceLocator;

// The argument of the menus' routes.
inline constexpr const char* kItemArgument = "item";

// Open the menus' cards on the dialog host: the menu card of a channel as listed in a row, and
// its programme list.
bool openChannelMenu(DialogHost& host, const ChannelListItem& item);
bool openChannelProgrammes(DialogHost& host, const ChannelListItem& item);

// The menus' cards on the dialog host (Route::ChannelMenu, Route::ChannelProgrammes), their view
// models made, when their route opens, with the registry's ChannelService and GuideDeps.
void registerMenuCards(DialogHost& host, ServiceLocator& registry);

} // namespace vireo
