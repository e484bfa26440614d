#pragma once

#include "core/channels/channelrepository.h"
#include "core/providers/datasources.h"
#include "core/records/playlist.h"
#include "core/result.h"

#include <memory>

namespace vireo {

class CategoryService;
class HomeState;
class SyncService;

// What the rest of the system calls for channels and groups. Every answer is a Result.
class ChannelService {
public:
    virtual ~ChannelService() = default;
    // Hidden channels are left out of category lists unless includeHidden.
    virtual FutureResult<QList<Channel>> channels(const ChannelFilter& filter, bool includeHidden = false) = 0;
    // The non-empty special lists (recently watched, recently added, favourites), the groups, then
    // the live categories of the playlist.
    virtual FutureResult<QList<ChannelFilter>> liveFilters(const std::optional<QString>& playlistId) = 0;
    virtual FutureResult<QList<Channel>> search(qint64 limit, const QString& text) = 0;
    // After a Success: playback changes and history removals push into HomeState::playbackChanged and
    // start the playback upload; favourite changes push into favouritesChanged and upload favourites.
    virtual FutureResult<Channel> updateUserData(const ContentId& channel, const UserDataChange& change) = 0;
    // After a Success: starts the groups upload, then pushes into HomeState::visibilityChanged.
    virtual FutureResult<ChannelGroup> updateGroup(const GroupChange& change) = 0;
    virtual FutureResult<QList<Channel>> fetchFromProvider(const PlaylistInfo& playlist) = 0;
    virtual FutureResult<qint64> storeAll(const QList<Channel>& channels) = 0;
    // The same list handed to a feed from newFeed() in batches as it is read, and a store of such
    // a list that begins with its first batch (one transaction still). Services that do not read
    // so fail.
    virtual std::shared_ptr<BatchFeed<Channel>> newFeed();
    virtual FutureResult<Unit> fetchFromProviderInto(const PlaylistInfo& playlist, std::shared_ptr<BatchFeed<Channel>> feed);
    virtual FutureResult<qint64> storeFed(std::shared_ptr<BatchFeed<Channel>> feed);
};

class ChannelServiceImpl : public ChannelService {
public:
    struct Deps {
        std::shared_ptr<ChannelRepository> repository;
        std::shared_ptr<CategoryService> categories;
        Lazy<HomeState> home;  // told of playback, favourite and group changes
        Lazy<SyncService> sync; // uploads them
        ProviderClients<ChannelDataSource> providers;
    };
    explicit ChannelServiceImpl(Deps deps);

    FutureResult<QList<Channel>> channels(const ChannelFilter& filter, bool includeHidden = false) override;
    FutureResult<QList<ChannelFilter>> liveFilters(const std::optional<QString>& playlistId) override;
    FutureResult<QList<Channel>> search(qint64 limit, const QString& text) override;
    FutureResult<Channel> updateUserData(const ContentId& channel, const UserDataChange& change) override;
    FutureResult<ChannelGroup> updateGroup(const GroupChange& change) override;
    FutureResult<QList<Channel>> fetchFromProvider(const PlaylistInfo& playlist) override;
    FutureResult<qint64> storeAll(const QList<Channel>& channels) override;
    std::shared_ptr<BatchFeed<Channel>> newFeed() override;
    FutureResult<Unit> fetchFromProviderInto(const PlaylistInfo& playlist, std::shared_ptr<BatchFeed<Channel>> feed) override;
    FutureResult<qint64> storeFed(std::shared_ptr<BatchFeed<Channel>> feed) override;

private:
    Deps m_deps;
};

} // namespace vireo
