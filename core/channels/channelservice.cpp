/*
 * Passes channel and group requests on to the repository, or to the client registered for a
 * playlist's provider, with calls started inside runCatchingAsync so that a throw while starting
 * becomes a failed result. Plain reads and stores go straight through, while the two update
 * methods add a step that tells the home state and starts an upload. The live filters are put
 * together here, from reads chained over one shared LiveLists. For a list read in batches, one
 * feed from newFeed() goes to both fetchFromProviderInto() and storeFed(); the base class versions
 * of those two fail.
 */
#include "core/channels/channelservice.h"

#include "core/categories/categoryservice.h"
#include "core/home/homestate.h"
#include "core/playlists/requirekey.h"
#include "core/sync/syncservice.h"
#include "core/threading/threadcontext.h"

namespace vireo {

namespace {

// The lists the live filters are made of, read one after another.
struct LiveLists {
    QList<ChannelGroup> groups;
    QList<Category> categories;
    QList<Channel> history;
    QList<Channel> added;
    QList<Channel> favorites;
};

// The append order is the order of the answer. A special list gets an entry only if it holds a
// channel, while groups and categories are added without a look at their contents: 2 channels in
// history, none added, 1 favourite, 1 group and 3 categories give recentlyWatched, favorites, the
// group and the 3 categories, 6 filters in all.
QList<ChannelFilter> liveFiltersOf(const LiveLists& lists) {
    QList<ChannelFilter> filters;
    if (!lists.history.isEmpty()) filters.append(SpecialChannelList{Kind::recentlyWatched});
    if (!lists.added.isEmpty()) filters.append(SpecialChannelList{Kind::recentlyAdded});
    if (!lists.favorites.isEmpty()) filters.append(SpecialChannelList{Kind::favorites});
    for (const auto& g : lists.groups) filters.append(g);
    for (const auto& c : lists.categories) filters.append(c);
    return filters;
}

} // namespace

ChannelServiceImpl::ChannelServiceImpl(Deps deps) : m_deps(std::move(deps)) {}

FutureResult<QList<Channel>> ChannelServiceImpl::channels(const ChannelFilter& filter, bool includeHidden) {
    return runCatchingAsync([&]() -> QFuture<QList<Channel>> {
        ChannelRepository& repo = *m_deps.repository;
        if (const auto* category = std::get_if<Category>(&filter)) return repo.byCategory(category->id, includeHidden);
        if (const auto* group = std::get_if<ChannelGroup>(&filter)) return repo.channelsOfGroup(group->id);
        // Category and ChannelGroup are ruled out above, so std::get finds the one kind left.
        // includeHidden has no effect from the group case on.
        switch (std::get<SpecialChannelList>(filter).kind) {
        case Kind::favorites: return repo.favorites();
        case Kind::recentlyWatched: return repo.history();
        case Kind::recentlyAdded: break;
        }
        return repo.recentlyAdded();
    });
}

FutureResult<QList<ChannelFilter>> ChannelServiceImpl::liveFilters(const std::optional<QString>& playlistId) {
    // Taken before any read starts and handed to every step below, so that they all continue in
    // the same context.
    QObject* context = threadContext();
    return runCatchingAsync([this, playlistId, context]() {
        std::shared_ptr<ChannelRepository> repo = m_deps.repository;
        // A failed category read counts as an empty list, so the groups and special lists can
        // still be shown. The repository reads below have no such fallback.
        auto categories = playlistId ? getOrElse(m_deps.categories->categories(*playlistId, CategoryType::live),
                                                 [] { return QList<Category>(); })
                                     : QtFuture::makeReadyFuture(QList<Category>());
        // Shared because the steps run after this function has returned; each lambda keeps the
        // lists alive. There is no lock, so the steps must stay strictly one after another.
        auto lists = std::make_shared<LiveLists>();
        // A step that returns a future hands that future's list to the next step: the categories
        // asked for above arrive in categoriesRead, once the groups are stored.
        auto groupsRead = mapFuture(repo->groups(), context, [lists, categories](const QList<ChannelGroup>& groups) {
            lists->groups = groups;
            return categories;
        });
        auto categoriesRead = mapFuture(groupsRead, context, [lists, repo](const QList<Category>& categoryList) {
            lists->categories = categoryList;
            return repo->history();
        });
        auto historyRead = mapFuture(categoriesRead, context, [lists, repo](const QList<Channel>& history) {
            lists->history = history;
            return repo->recentlyAdded();
        });
        auto addedRead = mapFuture(historyRead, context, [lists, repo](const QList<Channel>& added) {
            lists->added = added;
            return repo->favorites();
        });
        // The last read; only here are all the lists filled, so the filters must not be built
        // earlier.
        return mapFuture(addedRead, context, [lists](const QList<Channel>& favorites) {
            lists->favorites = favorites;
            return liveFiltersOf(*lists);
        });
    });
}

FutureResult<QList<Channel>> ChannelServiceImpl::search(qint64 limit, const QString& text) {
    return runCatchingAsync([&] { return m_deps.repository->search(limit, text); });
}

FutureResult<Channel> ChannelServiceImpl::updateUserData(const ContentId& channel, const UserDataChange& change) {
    QObject* context = threadContext();
    // The kind of change is worked out now, since the change is only a reference and may be gone
    // when the step after the write runs.
    const bool playback = std::holds_alternative<PlaybackChange>(change) || std::holds_alternative<HistoryRemoval>(change);
    const bool favorite = std::holds_alternative<FavoriteChange>(change);
    return map(runCatchingAsync([&] { return m_deps.repository->updateUserData(channel, change); }), context,
               [playback, favorite, home = m_deps.home, sync = m_deps.sync](const Channel& c) {
                   // Other kinds of change return the channel without a push or an upload.
                   if (playback || favorite) {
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
    return map(runCatchingAsync([&] { return m_deps.repository->updateGroup(change); }), context,
               [home = m_deps.home, sync = m_deps.sync](const ChannelGroup& g) {
                   // The upload starts before the push, the other way round from updateUserData.
                   sync->uploadGroups();
                   home->visibilityChanged().push(CategoryType::live);
                   return g;
               });
}

FutureResult<QList<Channel>> ChannelServiceImpl::fetchFromProvider(const PlaylistInfo& playlist) {
    return runCatchingAsync([&] {
        return requireKey(m_deps.providers, providerInstanceOf(playlist))->findAll(playlist);
    });
}

FutureResult<qint64> ChannelServiceImpl::storeAll(const QList<Channel>& channels) {
    return runCatchingAsync([&] { return m_deps.repository->saveAll(channels); });
}

std::shared_ptr<BatchFeed<Channel>> ChannelService::newFeed() {
    // Rows and batches have the same type here, so the preparing step just moves each batch
    // through.
    return std::make_shared<PreparedFeed<Channel, QList<Channel>>>([](QList<Channel>&& batch) { return std::move(batch); });
}

// The feed has to come from the repository, as its saveFed() takes the rows that this feed makes.
std::shared_ptr<BatchFeed<Channel>> ChannelServiceImpl::newFeed() { return m_deps.repository->newFeed(); }

FutureResult<Unit> ChannelService::fetchFromProviderInto(const PlaylistInfo&, std::shared_ptr<BatchFeed<Channel>> feed) {
    return runCatchingAsync([&]() -> QFuture<void> {
        const AppError error(QStringLiteral("This channel service reads no list in batches"));
        // Failing the feed tells whoever reads from it that no batches will come; the throw below
        // tells only the caller.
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
        return requireKey(m_deps.providers, providerInstanceOf(playlist))->findAllInto(playlist, feed);
    });
}

FutureResult<qint64> ChannelServiceImpl::storeFed(std::shared_ptr<BatchFeed<Channel>> feed) {
    return runCatchingAsync([&] { return m_deps.repository->saveFed(feed); });
}

} // namespace vireo
