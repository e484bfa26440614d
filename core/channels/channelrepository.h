#pragma once

#include "core/records/changes.h"
#include "core/records/channelfilter.h"
#include "core/records/content.h"
#include "core/store/classes.h"
#include "core/store/realm.h"
#include "core/threading/batchfeed.h"

#include <QFuture>
#include <memory>
#include <optional>

namespace vireo {

class NowPlayingCache;

// A stored channel with its user data, as read in a worker (plain values).
struct ChannelRow {
    RealmChannel channel;
    std::optional<RealmChannelUserData> userData;
};

// Stored channels, their user data and the user's groups. Every operation completes
// asynchronously and fails with the store's error.
class ChannelRepository {
public:
    virtual ~ChannelRepository() = default;
    // Ordered by num; hidden channels are left out unless includeHidden.
    virtual QFuture<QList<Channel>> byCategory(const ContentId& category, bool includeHidden) = 0;
    virtual QFuture<QList<Channel>> channelsOfGroup(const QString& groupId) = 0;
    virtual QFuture<QList<Channel>> favorites() = 0;
    virtual QFuture<QList<Channel>> history() = 0;       // newest playback first
    virtual QFuture<QList<Channel>> recentlyAdded() = 0; // the 20 newest that are not hidden
    virtual QFuture<QList<ChannelGroup>> groups() = 0;
    // Names containing the text in any case, hidden channels left out; without user data.
    virtual QFuture<QList<Channel>> search(qint64 limit, const QString& text) = 0;
    // The channel after the write, without user data.
    virtual QFuture<Channel> updateUserData(const ContentId& channel, const UserDataChange& change) = 0;
    virtual QFuture<ChannelGroup> updateGroup(const GroupChange& change) = 0;
    virtual QFuture<qint64> saveAll(const QList<Channel>& channels) = 0;
    // The same for a list handed on in batches while it is made, through a feed from newFeed()
    // (which makes the rows as batches are handed): the write begins with the first batch and is
    // one transaction still; a failed feed leaves the store as it was.
    virtual std::shared_ptr<BatchFeed<Channel>> newFeed() = 0;
    virtual QFuture<qint64> saveFed(std::shared_ptr<BatchFeed<Channel>> feed) = 0;
};

// Over the data store; reads and writes run in short-lived workers with handles of their own, and
// the rows are mapped there too, with the current programmes of the now-playing cache handed in
// (the worker's) as it was when the read was asked for. Without a cache the channels carry none.
class RealmChannelRepository : public ChannelRepository {
public:
    explicit RealmChannelRepository(std::optional<StoreConfig> store = std::nullopt,
                                    std::shared_ptr<NowPlayingCache> nowPlaying = nullptr)
        : m_store(std::move(store)), m_nowPlaying(std::move(nowPlaying)) {}

    QFuture<QList<Channel>> byCategory(const ContentId& category, bool includeHidden) override;
    QFuture<QList<Channel>> channelsOfGroup(const QString& groupId) override;
    QFuture<QList<Channel>> favorites() override;
    QFuture<QList<Channel>> history() override;
    QFuture<QList<Channel>> recentlyAdded() override;
    QFuture<QList<ChannelGroup>> groups() override;
    QFuture<QList<Channel>> search(qint64 limit, const QString& text) override;
    QFuture<Channel> updateUserData(const ContentId& channel, const UserDataChange& change) override;
    QFuture<ChannelGroup> updateGroup(const GroupChange& change) override;
    QFuture<qint64> saveAll(const QList<Channel>& channels) override;
    std::shared_ptr<BatchFeed<Channel>> newFeed() override;
    QFuture<qint64> saveFed(std::shared_ptr<BatchFeed<Channel>> feed) override;

    static RealmChannel toRealmChannel(const Channel& channel);
    static Channel toChannel(const RealmChannel& channel, const std::optional<RealmChannelUserData>& userData,
                             const NowPlayingCache* nowPlaying);
    // Applies a change to stored user data (the other embedded objects stay).
    static void apply(RealmChannelUserData& data, const UserDataChange& change, qint64 nowMs);

private:
    // Rows are mapped in the worker, current programmes included.
    QFuture<QList<Channel>> mapped(QFuture<QList<ChannelRow>> rows);
    // A copy of the now-playing cache for a worker (its maps are shared, not copied); null when
    // there is none or it is empty.
    std::shared_ptr<const NowPlayingCache> nowPlayingCopy() const;
    std::optional<StoreConfig> m_store;
    std::shared_ptr<NowPlayingCache> m_nowPlaying;
};

} // namespace vireo
