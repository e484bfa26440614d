#pragma once

#include "core/records/channelfilter.h"
#include "core/records/content.h"

#include <variant>

namespace vireo {

// A change of the user data of one item.
struct FavoriteChange {
    FavoriteData favorite;
    QString toString() const;
    bool operator==(const FavoriteChange&) const = default;
};
struct VisibilityChange {
    VisibilityData visibility;
    QString toString() const;
    bool operator==(const VisibilityChange&) const = default;
};
// Removes the item (for a series, every episode) from the watch history.
struct HistoryRemoval {
    QString toString() const { return QStringLiteral("HistoryRemoval{}"); }
    bool operator==(const HistoryRemoval&) const = default;
};
struct PlaybackChange {
    std::optional<ContentId> episode; // the episode watched when the item is a series
    Playback playback;
    QString toString() const;
    bool operator==(const PlaybackChange&) const = default;
};
using UserDataChange = std::variant<FavoriteChange, VisibilityChange, HistoryRemoval, PlaybackChange>;

using VodItem = std::variant<Movie, Series>;
// Details fetched from the playlist's provider.
struct ProviderVodUpdate {
    VodItem item;
    QString toString() const;
    bool operator==(const ProviderVodUpdate&) const = default;
};
// Details fetched from the movie database.
struct TmdbDetailsUpdate {
    VodItem item;
    QString toString() const;
    bool operator==(const TmdbDetailsUpdate&) const = default;
};
using VodUpdate = std::variant<ProviderVodUpdate, TmdbDetailsUpdate>;

// Inputs of the group update operation.
struct AddToGroup {
    QString groupId;
    ContentId channel;
    QString toString() const;
    bool operator==(const AddToGroup&) const = default;
};
struct RemoveFromGroup {
    QString groupId;
    ContentId channel;
    QString toString() const;
    bool operator==(const RemoveFromGroup&) const = default;
};
struct CreateGroup {
    ChannelGroup group;
    QString toString() const;
    bool operator==(const CreateGroup&) const = default;
};
using GroupChange = std::variant<AddToGroup, RemoveFromGroup, CreateGroup>;

} // namespace vireo

Q_DECLARE_METATYPE(vireo::UserDataChange)
Q_DECLARE_METATYPE(vireo::GroupChange)
