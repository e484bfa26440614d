#pragma once

#include "core/records/channellistitem.h"

namespace vireo {

class ContextMenuHost;
class DialogHost;
class ServiceLocator;

// The arguments of the menus' routes: a listed channel; a movie's or series' kind and key.
inline constexpr const char* kItemArgument = "item";
inline constexpr const char* kVodTypeArgument = "type";
inline constexpr const char* kVodKeyArgument = "key";

// Open the menus' cards on the dialog host: the menu card of a channel as listed in a row, and
// its programme list.
bool openChannelMenu(DialogHost& host, const ChannelListItem& item);
bool openChannelProgrammes(DialogHost& host, const ChannelListItem& item);

// The menus' cards on the dialog host (Route::ChannelMenu, Route::ChannelProgrammes) and the pop-up
// menu of a movie or series on the context menu host (Route::VodMenu), their view models made,
// when their route opens, with the registry's ChannelService, GuideDeps and catalogue services.
void registerItemMenus(DialogHost& dialogs, ContextMenuHost& menus, ServiceLocator& registry);

} // namespace vireo
