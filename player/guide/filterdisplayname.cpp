/*
 * Finds the text shown for a filter by testing the variant's alternatives in turn.
 */
#include "player/guide/filterdisplayname.h"

namespace vireo {

std::optional<QString> filterDisplayName(const ChannelFilter& filter, const FilterNames& names) {
    if (const auto* category = std::get_if<Category>(&filter)) return category->name;
    if (const auto* group = std::get_if<ChannelGroup>(&filter)) return group->name;
    // std::get throws on any other alternative, so this line relies on the two checks above having
    // returned for categories and groups.
    switch (std::get<SpecialChannelList>(filter).kind) {
    case Kind::recentlyAdded: return names.recentlyAdded;
    case Kind::recentlyWatched: return names.recentlyWatched;
    case Kind::favorites: return names.myList;
    }
    return names.myList; // any later kind
}

} // namespace vireo
