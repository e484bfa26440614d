/*
 * Decides which menu entries fit a listed channel and turns a chosen entry into a channel service
 * call. Both halves use storedGroup, so an entry is offered under the same condition on which it
 * later acts. Results are dropped on the way out; the caller learns only that the call has ended.
 */
#include "core/channels/channelmenu.h"

namespace vireo {

namespace {

// The pointer leads into the caller's filter and is valid as long as that is.
const ChannelGroup* storedGroup(const ChannelFilter& filter) {
    const auto* group = std::get_if<ChannelGroup>(&filter);
    return group && !group->id.isEmpty() ? group : nullptr;
}

template <typename T>
QFuture<void> ended(QFuture<T> future) {
    return future.then([](const T&) {});
}

} // namespace

QList<ChannelMenuAction> channelMenuActions(const ChannelListItem& item, bool withGuide) {
    using A = ChannelMenuAction;
    QList<A> out;
    const Channel& channel = item.channel;
    if (withGuide && channel.epgName && !channel.epgName->trimmed().isEmpty()) out.append(A::epg);
    if (storedGroup(item.filter)) out.append(A::removeFromGroup);
    out.append(A::addToGroup);
    // One of the two is always present, chosen by the current state; a channel without favourite
    // data counts as not in the list.
    out.append(channel.favorite && channel.favorite->isFavorite ? A::removeFromMyList : A::addToMyList);
    // A playback removed from the history is read back as none, so the entry disappears after use.
    if (channel.playback) out.append(A::removeFromHistory);
    out.append(A::hide);
    return out;
}

QFuture<void> runChannelMenuAction(ChannelService& channels, const ChannelListItem& item, ChannelMenuAction action,
                                   qint64 now) {
    const ContentId& id = item.channel.id;
    switch (action) {
    case ChannelMenuAction::removeFromGroup:
        if (const ChannelGroup* group = storedGroup(item.filter)) return ended(channels.updateGroup(RemoveFromGroup{group->id, id}));
        break;
    case ChannelMenuAction::addToMyList:
    case ChannelMenuAction::removeFromMyList:
        // Both entries share this call; the action itself supplies the new flag, not the item's
        // state, which may be out of date.
        return ended(channels.updateUserData(id, FavoriteChange{FavoriteData{action == ChannelMenuAction::addToMyList, now}}));
    case ChannelMenuAction::removeFromHistory:
        return ended(channels.updateUserData(id, HistoryRemoval{}));
    case ChannelMenuAction::hide:
        return ended(channels.updateUserData(id, VisibilityChange{VisibilityData{false, now}}));
    case ChannelMenuAction::epg:
    case ChannelMenuAction::addToGroup:
        break;
    }
    return QtFuture::makeReadyFuture();
}

QFuture<void> addChannelToGroup(ChannelService& channels, const ChannelListItem& item, const ChannelFilter& picked) {
    if (const ChannelGroup* group = storedGroup(picked)) return ended(channels.updateGroup(AddToGroup{group->id, item.channel.id}));
    return QtFuture::makeReadyFuture();
}

} // namespace vireo
