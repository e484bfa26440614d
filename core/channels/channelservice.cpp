#include "core/channels/channelservice.h"

#include "core/categories/categoryservice.h"
#include "core/home/homestate.h"
#include "core/registry/servicelocator.h"
#include "core/sync/syncservice.h"
#include "core/threading/threadcontext.h"

namespace vireo {

ChannelRepository& ChannelServiceImpl::repository() {
    if (!m_repository) m_repository = serviceLocator().get<ChannelRepository>();
    return *m_repository;
}

FutureResult<QList<Channel>> ChannelServiceImpl::channels(const ChannelFilter& filter, bool includeHidden) {
    return runCatchingAsync([&]() -> QFuture<QList<Channel>> {
        ChannelRepository& repo = repository();
        if (const auto* category = std::get_if<Category>(&filter)) return repo.byCategory(category->id, includeHidden);
        if (const auto* group = std::get_if<ChannelGroup>(&filter)) return repo.channelsOfGroup(group->id);
        switch (std::get<SpecialChannelList>(filter).kind) {
        case Kind::favorites: return repo.favorites();
        case Kind::recentlyWatched: return repo.history();
        case Kind::recentlyAdded: break;
        }
        return repo.recentlyAdded();
    });
}

FutureResult<QList<ChannelFilter>> ChannelServiceImpl::liveFilters(const std::optional<QString>& playlistId) {
    QObject* context = threadContext();
    return runCatchingAsync([this, playlistId, context]() {
        ChannelRepository& repo = repository();
        auto categories = playlistId
            ? getOrElse(serviceLocator().get<CategoryService>()->categories(*playlistId, CategoryType::live),
                        [] { return QList<Category>(); })
            : QtFuture::makeReadyFuture(QList<Category>());
        auto groups = repo.groups();
        std::shared_ptr<ChannelRepository> keep = m_repository;
        return mapFuture(groups, context, [keep, categories, context](const QList<ChannelGroup>& groupList) {
            return mapFuture(categories, context, [keep, groupList, context](const QList<Category>& categoryList) {
                return mapFuture(keep->history(), context, [keep, groupList, categoryList, context](const QList<Channel>& history) {
                    return mapFuture(keep->recentlyAdded(), context, [keep, groupList, categoryList, history, context](const QList<Channel>& added) {
                        return mapFuture(keep->favorites(), context, [=](const QList<Channel>& favorites) {
                            QList<ChannelFilter> filters;
                            if (!history.isEmpty()) filters.append(SpecialChannelList{Kind::recentlyWatched});
                            if (!added.isEmpty()) filters.append(SpecialChannelList{Kind::recentlyAdded});
                            if (!favorites.isEmpty()) filters.append(SpecialChannelList{Kind::favorites});
                            for (const auto& g : groupList) filters.append(g);
                            for (const auto& c : categoryList) filters.append(c);
                            return filters;
                        });
                    });
                });
            });
        });
    });
}

FutureResult<QList<Channel>> ChannelServiceImpl::search(qint64 limit, const QString& text) {
    return runCatchingAsync([&] { return repository().search(limit, text); });
}

FutureResult<Channel> ChannelServiceImpl::updateUserData(const ContentId& channel, const UserDataChange& change) {
    QObject* context = threadContext();
    const bool playback = std::holds_alternative<PlaybackChange>(change) || std::holds_alternative<HistoryRemoval>(change);
    const bool favorite = std::holds_alternative<FavoriteChange>(change);
    return map(runCatchingAsync([&] { return repository().updateUserData(channel, change); }), context,
               [playback, favorite](const Channel& c) {
                   if (playback || favorite) {
                       auto home = serviceLocator().get<HomeState>();
                       auto sync = serviceLocator().get<SyncService>();
                       if (playback) {
                           home->playbackChanged().push(CategoryType::live);
                           sync->uploadPlayback();
                       } else {
                           home->favouritesChanged().push(CategoryType::live);
                           sync->uploadFavorites();
                       }
                   }
                   return c;
               });
}

FutureResult<ChannelGroup> ChannelServiceImpl::updateGroup(const GroupChange& change) {
    QObject* context = threadContext();
    return map(runCatchingAsync([&] { return repository().updateGroup(change); }), context, [](const ChannelGroup& g) {
        serviceLocator().get<SyncService>()->uploadGroups();
        serviceLocator().get<HomeState>()->visibilityChanged().push(CategoryType::live);
        return g;
    });
}

FutureResult<QList<Channel>> ChannelServiceImpl::fetchFromProvider(const PlaylistInfo& playlist) {
    return runCatchingAsync([&] {
        return serviceLocator().get<ChannelDataSource>(providerInstanceOf(playlist))->findAll(playlist);
    });
}

FutureResult<qint64> ChannelServiceImpl::storeAll(const QList<Channel>& channels) {
    return runCatchingAsync([&] { return repository().saveAll(channels); });
}

std::shared_ptr<BatchFeed<Channel>> ChannelService::newFeed() {
    return std::make_shared<PreparedFeed<Channel, QList<Channel>>>([](QList<Channel>&& batch) { return std::move(batch); });
}

std::shared_ptr<BatchFeed<Channel>> ChannelServiceImpl::newFeed() { return repository().newFeed(); }

FutureResult<Unit> ChannelService::fetchFromProviderInto(const PlaylistInfo&, std::shared_ptr<BatchFeed<Channel>> feed) {
    return runCatchingAsync([&]() -> QFuture<void> {
        const AppError error(QStringLiteral("This channel service reads no list in batches"));
        feed->fail(std::make_exception_ptr(error));
        throw error;
    });
}

FutureResult<qint64> ChannelService::storeFed(std::shared_ptr<BatchFeed<Channel>>) {
    return runCatchingAsync([]() -> QFuture<qint64> { throw AppError(QStringLiteral("This channel service stores no list in batches")); });
}

FutureResult<Unit> ChannelServiceImpl::fetchFromProviderInto(const PlaylistInfo& playlist,
                                                             std::shared_ptr<BatchFeed<Channel>> feed) {
    return runCatchingAsync([&] {
        return serviceLocator().get<ChannelDataSource>(providerInstanceOf(playlist))->findAllInto(playlist, feed);
    });
}

FutureResult<qint64> ChannelServiceImpl::storeFed(std::shared_ptr<BatchFeed<Channel>> feed) {
    return runCatchingAsync([&] { return repository().saveFed(feed); });
}

} // namespace vireo
