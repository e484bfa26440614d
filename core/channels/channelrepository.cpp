/*
 * Stores channels and the user's data about them in separate rows, and joins the two again on
 * reading. A read collects rows on a store worker, maps them to channels there and adds the
 * current programmes from a copy of the now-playing cache. Changes to user data and groups are
 * read, altered and written back within one transaction on the store's writer. Removals from
 * groups and from the history are kept as marked entries, which the reads must leave out.
 */
#include "core/channels/channelrepository.h"

#include "core/apperror.h"
#include "core/channels/epgchannelkey.h"
#include "core/channels/nowplayingcache.h"
#include "core/result.h"
#include "core/store/fedwrite.h"
#include "core/store/realmholder.h"
#include "core/store/schema.h"
#include "core/threading/threadcontext.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>

namespace vireo {
namespace {
using std::chrono::duration_cast;
using std::chrono::hours;
using std::chrono::milliseconds;

const QString kChannelKey = QStringLiteral("internal_channel_id");
const QString kId = QStringLiteral("internal_id");

qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

QHash<QString, RealmChannelUserData> userDataBy(QList<RealmChannelUserData> list) {
    QHash<QString, RealmChannelUserData> out;
    out.reserve(list.size());
    for (auto& data : list) out.insert(data.internal_channel_id, std::move(data));
    return out;
}

QStringList keysOf(const QList<RealmChannel>& channels) {
    QStringList keys;
    keys.reserve(channels.size());
    for (const auto& c : channels) keys.append(c.internal_id);
    return keys;
}

// Keeps the order of the channels; one without user data stays in the list with none.
QList<ChannelRow> withUserData(const QList<RealmChannel>& channels, const QHash<QString, RealmChannelUserData>& data) {
    QList<ChannelRow> rows;
    rows.reserve(channels.size());
    for (const auto& c : channels) {
        const auto it = data.constFind(c.internal_id);
        rows.append({c, it == data.constEnd() ? std::nullopt : std::optional(*it)});
    }
    return rows;
}

// The user data of exactly these channels.
QList<ChannelRow> withUserData(Realm& realm, const QList<RealmChannel>& channels) {
    if (channels.isEmpty()) return {};
    return withUserData(channels, userDataBy(realm.objects<RealmChannelUserData>(Query().in(kChannelKey, keysOf(channels)))));
}

// Only channels with stored user data can be listed here; a channel that was never hidden or shown
// again has no visibility and counts as visible.
QStringList hiddenKeys(Realm& realm) {
    QStringList keys;
    for (const auto& data : realm.objects<RealmChannelUserData>(
             Query().where(QStringLiteral("\"visibility__is_visible\" = ?"), {false})))
        keys.append(data.internal_channel_id);
    return keys;
}

RealmChannel requireChannel(Realm& realm, const QString& key) {
    auto channel = realm.find<RealmChannel>(key);
    if (!channel) throw AppError(QStringLiteral("Cannot find channel with id ") + key);
    return *channel;
}

ChannelGroup groupOf(const RealmGroup& group) { return {group.id, group.name}; }

// Any earlier entry of the channel is taken out before the new one is added, so a group holds at
// most one per channel. Adding, removing and adding again leaves a single entry at the end, not
// marked removed, with the latest date. A removal is stored as a marked entry, even if the channel
// was not a member before.
void changeMember(Realm& r, const QString& groupId, const ContentId& channel, bool removed) {
    auto group = r.find<RealmGroup>(groupId);
    if (!group) throw AppError(QStringLiteral("Cannot find group with id ") + groupId);
    const QString key = channel.key();
    group->channels.removeIf([&](const RealmChannelInGroup& m) { return m.internal_channel_id == key; });
    group->channels.append(RealmChannelInGroup{groupId + u'#' + key, key, group->id, nowMs(), removed});
    r.add(*group);
}
} // namespace

// Favourite, visibility and playback are not part of this row, so saving a provider's list does
// not write them.
RealmChannel RealmChannelRepository::toRealmChannel(const Channel& channel) {
    RealmChannel row;
    row.internal_id = channel.id.key();
    row.name = channel.name;
    row.num = channel.num;
    row.icon = channel.icon;
    // Stored in key form, because the current programme is later looked up by exactly this text.
    // What is read back is the key, not the name as the provider wrote it.
    row.epg_name = epgChannelKey(channel.epgName);
    // Rounds down to whole hours: 90 minutes are stored as 1 hour.
    row.replay_duration_hours = duration_cast<hours>(channel.replayDuration).count();
    row.add_date_ms = channel.addDate;
    row.onestream_replay_id = channel.oneStreamReplayId;
    for (const auto& category : channel.categories) row.internal_categories.append(category.key());
    return row;
}

namespace {
// Keys repeat across the channels of one list: each category key is parsed once per list, the
// channels of one playlist share its id text, and channels with the same categories as the one
// before share its list (a category lists tens of thousands of channels).
class KeyParser {
public:
    ContentId id(const QString& key) {
        ContentId id = ContentId::parse(key);
        // The texts are equal; the assignment makes the id share the buffer already held and lets
        // go of the one just parsed.
        if (id.playlistId == m_playlist) id.playlistId = m_playlist;
        else m_playlist = id.playlistId;
        return id;
    }
    QList<ContentId> categories(const QList<QString>& keys) {
        // Also right for the very first channel: with no categories it equals the initial empty
        // list and gets an empty list back.
        if (keys == m_lastKeys) return m_lastCategories;
        QList<ContentId> out;
        out.reserve(keys.size());
        for (const auto& key : keys) out.append(category(key));
        // Keys and parsed list must change together, since the next channel's comparison with the
        // keys vouches for the list.
        m_lastKeys = keys;
        m_lastCategories = out;
        return out;
    }

private:
    // The reference leads into the hash and may not outlive the next insertion; the caller copies
    // it at once.
    const ContentId& category(const QString& key) {
        auto it = m_categories.constFind(key);
        if (it == m_categories.constEnd()) it = m_categories.insert(key, ContentId::parse(key));
        return *it;
    }
    QHash<QString, ContentId> m_categories;
    QString m_playlist;
    QList<QString> m_lastKeys; // of the channel before
    QList<ContentId> m_lastCategories;
};

// Every field but the current programme.
Channel storedChannel(const RealmChannel& row, const RealmChannelUserData* userData, KeyParser& keys) {
    Channel c;
    c.id = keys.id(row.internal_id);
    c.categories = keys.categories(row.internal_categories);
    c.name = row.name.value_or(QString());
    c.icon = row.icon;
    c.num = row.num;
    c.epgName = row.epg_name;
    c.replayDuration = duration_cast<milliseconds>(hours(row.replay_duration_hours));
    c.addDate = row.add_date_ms;
    c.oneStreamReplayId = row.onestream_replay_id;
    // Without user data the favourite, visibility and playback stay unset.
    if (userData) {
        if (const auto& f = userData->favorite_data) c.favorite = FavoriteData{f->is_favorite, f->date_ms};
        if (const auto& v = userData->visibility) c.visibility = VisibilityData{v->is_visible, v->date};
        // A playback marked deleted is still in the store, but the channel is given none.
        if (const auto& p = userData->playback; p && !p->is_deleted)
            c.playback = Playback{p->date_ms, milliseconds(p->duration_ms), milliseconds(p->position_ms)};
    }
    return c;
}

QList<Channel> storedChannels(const QList<ChannelRow>& rows) {
    KeyParser keys;
    QList<Channel> out;
    out.reserve(rows.size());
    for (const auto& row : rows) out.append(storedChannel(row.channel, row.userData ? &*row.userData : nullptr, keys));
    return out;
}

void addCurrentProgrammes(QList<Channel>& channels, const NowPlayingCache* nowPlaying) {
    if (!nowPlaying || nowPlaying->isEmpty()) return;
    // The channels of a list mostly share one playlist: its guide is looked up once.
    const QString* playlist = nullptr;
    const QHash<QString, EpgProgram>* guide = nullptr;
    for (Channel& c : channels) {
        if (!c.epgName) continue;
        // Looks the guide up again only when the playlist differs from that of the channel before.
        // Playlists in the order A, A, B, A cost three lookups. The pointer leads into the list
        // being walked, so nothing may be added to or taken from the list in this loop.
        if (!playlist || *playlist != c.id.playlistId) {
            playlist = &c.id.playlistId;
            guide = nowPlaying->programmesOfPlaylist(*playlist);
        }
        // Null means that the cache has nothing for this playlist; the result is remembered like
        // any other, so its further channels are skipped without a new lookup.
        if (!guide) continue;
        // Works because the stored name has already been through epgChannelKey.
        const auto it = guide->constFind(*c.epgName);
        if (it != guide->constEnd()) c.currentProgram = *it;
    }
}

} // namespace

// The worker gets its own copy, so the live cache can change while a read is running. An absent or
// empty cache gives null, which addCurrentProgrammes takes as nothing to add.
std::shared_ptr<const NowPlayingCache> RealmChannelRepository::nowPlayingCopy() const {
    return m_nowPlaying && !m_nowPlaying->isEmpty() ? std::make_shared<const NowPlayingCache>(*m_nowPlaying) : nullptr;
}

Channel RealmChannelRepository::toChannel(const RealmChannel& row, const std::optional<RealmChannelUserData>& userData,
                                          const NowPlayingCache* nowPlaying) {
    KeyParser keys;
    QList<Channel> one{storedChannel(row, userData ? &*userData : nullptr, keys)};
    addCurrentProgrammes(one, nowPlaying);
    return one.takeFirst();
}

// Replaces only the part the change is about and leaves the other two as they were. A new playback
// starts with zero duration and position and clears an earlier deletion mark; a history removal
// writes that mark, dated now, in place of the playback.
void RealmChannelRepository::apply(RealmChannelUserData& data, const UserDataChange& change, qint64 now) {
    std::visit(
        [&](const auto& c) {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, PlaybackChange>)
                data.playback = RealmPlayback{c.playback.date, false, 0, 0};
            else if constexpr (std::is_same_v<C, HistoryRemoval>)
                data.playback = RealmPlayback{now, true, 0, 0};
            else if constexpr (std::is_same_v<C, FavoriteChange>)
                data.favorite_data = RealmFavorite{c.favorite.date, c.favorite.isFavorite};
            else
                data.visibility = RealmVisibility{c.visibility.isVisible, c.visibility.date};
        },
        change);
}

// The cache copy is taken during the call, so programmes that change while the rows are being read
// do not show in this answer.
QFuture<QList<Channel>> RealmChannelRepository::mapped(QFuture<QList<ChannelRow>> rows) {
    // The rows are mapped on the worker that read them, the current programmes included, from the
    // now-playing cache as it is now: the channels are made once, on one thread, never copied.
    return mapFuture(rows, [cache = nowPlayingCopy()](const QList<ChannelRow>& list) {
        QList<Channel> channels = storedChannels(list);
        addCurrentProgrammes(channels, cache.get());
        return channels;
    });
}

QFuture<QList<Channel>> RealmChannelRepository::byCategory(const ContentId& category, bool includeHidden) {
    return RealmHolder::runInWorker(m_store, [key = category.key(), includeHidden, cache = nowPlayingCopy()](Realm& realm) {
        // The child table holds one row per category of a channel, so this yields the row ids of
        // the channels listed under the key. Only a table name is put into the text; the key
        // itself is bound to the placeholder.
        const QString owners = QStringLiteral("SELECT \"_owner\" FROM %1 WHERE \"value\" = ?")
                                   .arg(quotedColumn(childTableName(QStringLiteral("RealmChannel"),
                                                                    QStringLiteral("internal_categories"))));
        // Few channels have user data: each stored one is checked against the category, rather than
        // every channel of the category looked up in the user data.
        const auto data = userDataBy(realm.objects<RealmChannelUserData>(Query().where(
            QStringLiteral("EXISTS (SELECT 1 FROM \"RealmChannel\" AS c WHERE c.\"internal_id\" = \"internal_channel_id\" "
                           "AND c.rowid IN (%1))").arg(owners),
            {key})));
        const Query inCategory = Query().anyEquals(QStringLiteral("RealmChannel"), QStringLiteral("internal_categories"), key);
        // A category can list tens of thousands: each row is mapped as it is read, into a list made
        // once at its full size.
        QList<Channel> out;
        out.reserve(realm.count<RealmChannel>(inCategory));
        KeyParser keys;
        realm.forEachObject<RealmChannel>(Query(inCategory).orderBy(QStringLiteral("\"num\" ASC")), [&](const RealmChannel& row) {
            const auto it = data.constFind(row.internal_id);
            const RealmChannelUserData* userData = it == data.constEnd() ? nullptr : &*it;
            // Left out here rather than from the list made: that would copy the whole list.
            if (!includeHidden && userData && userData->visibility && !userData->visibility->is_visible) return;
            out.append(storedChannel(row, userData, keys));
        });
        // Comes after the list is complete, because it keeps a pointer to an element while it
        // walks.
        addCurrentProgrammes(out, cache.get());
        return out;
    });
}

QFuture<QList<Channel>> RealmChannelRepository::channelsOfGroup(const QString& groupId) {
    return mapped(RealmHolder::runInWorker(m_store, [groupId](Realm& realm) {
        const auto group = realm.find<RealmGroup>(groupId);
        // An unknown group reads as an empty one, whereas changing it fails in changeMember.
        if (!group) return QList<ChannelRow>();
        QStringList keys;
        for (const auto& member : group->channels)
            if (!member.is_removed) keys.append(member.internal_channel_id);
        if (keys.isEmpty()) return QList<ChannelRow>();
        // Channels come in the order of the store query, not in the order they joined the group.
        return withUserData(realm, realm.objects<RealmChannel>(Query().in(kId, keys)));
    }));
}

QFuture<QList<Channel>> RealmChannelRepository::favorites() {
    return mapped(RealmHolder::runInWorker(m_store, [](Realm& realm) {
        // The user data is read first and then reused for the join, so it is not fetched a second
        // time. A favourite whose channel is no longer stored drops out, since the channels are
        // what is listed.
        const auto data = userDataBy(realm.objects<RealmChannelUserData>(
            Query().where(QStringLiteral("\"favorite_data__is_favorite\" = ?"), {true})));
        if (data.isEmpty()) return QList<ChannelRow>();
        return withUserData(realm.objects<RealmChannel>(Query().in(kId, QStringList(data.keys()))), data);
    }));
}

QFuture<QList<Channel>> RealmChannelRepository::history() {
    return mapped(RealmHolder::runInWorker(m_store, [](Realm& realm) {
        const auto data = userDataBy(realm.objects<RealmChannelUserData>(
            Query().where(QStringLiteral("\"playback__is_deleted\" = ?"), {false})
                .orderBy(QStringLiteral("\"playback__date_ms\" DESC"))));
        if (data.isEmpty()) return QList<ChannelRow>();
        auto rows = withUserData(realm.objects<RealmChannel>(Query().in(kId, QStringList(data.keys()))), data);
        // The order of the query is lost in the hash, so the newest-first order is made here. Both
        // pointers are set for every row: the channels were picked by the keys of this user data,
        // and the query asked for playbacks stored as not deleted. Equal dates keep their order.
        std::stable_sort(rows.begin(), rows.end(), [](const ChannelRow& a, const ChannelRow& b) {
            return a.userData->playback->date_ms > b.userData->playback->date_ms;
        });
        return rows;
    }));
}

QFuture<QList<Channel>> RealmChannelRepository::recentlyAdded() {
    return mapped(RealmHolder::runInWorker(m_store, [](Realm& realm) {
        // Hidden channels are excluded in the query rather than afterwards, so that they do not
        // use up the limit. If 3 of the newest 20 were hidden, filtering later would leave 17.
        const auto channels = realm.objects<RealmChannel>(
            Query().notIn(kId, hiddenKeys(realm)).orderBy(QStringLiteral("\"add_date_ms\" DESC")).limit(20));
        return withUserData(realm, channels);
    }));
}

QFuture<QList<ChannelGroup>> RealmChannelRepository::groups() {
    return RealmHolder::runInWorker(m_store, [](Realm& realm) {
        QList<ChannelGroup> out;
        for (const auto& group : realm.objects<RealmGroup>(Query().equals(QStringLiteral("is_deleted"), false)))
            out.append(groupOf(group));
        return out;
    });
}

QFuture<QList<Channel>> RealmChannelRepository::search(qint64 limit, const QString& text) {
    return mapped(RealmHolder::runInWorker(m_store, [limit, text](Realm& realm) {
        QList<ChannelRow> rows;
        // The limit counts visible matches only, as hidden channels are excluded in the same
        // query. The rows get no user data, so the channels found have favourite, visibility and
        // playback unset.
        for (const auto& c : realm.objects<RealmChannel>(
                 Query().notIn(kId, hiddenKeys(realm)).containsFolded(QStringLiteral("name"), text).limit(limit)))
            rows.append({c, std::nullopt});
        return rows;
    }));
}

QFuture<Channel> RealmChannelRepository::updateUserData(const ContentId& channel, const UserDataChange& change) {
    auto row = RealmHolder::runOnWriter(m_store, [key = channel.key(), change](Realm& realm) {
        realm.write([&](Realm& r) {
            // A first change starts from a row that holds just the key. Finding, changing and
            // storing in one transaction keeps two changes to the same channel from undoing each
            // other.
            RealmChannelUserData data = r.find<RealmChannelUserData>(key).value_or(RealmChannelUserData{key, {}, {}, {}});
            apply(data, change, nowMs());
            r.add(data);
        });
        return requireChannel(realm, key);
    });
    // Given this thread's context, the mapping reads the shared cache itself instead of a copy. It
    // passes no user data, so the channel in the answer does not show the change just stored.
    return mapFuture(row, threadContext(), [nowPlaying = m_nowPlaying](const RealmChannel& c) {
        return toChannel(c, std::nullopt, nowPlaying.get());
    });
}

QFuture<ChannelGroup> RealmChannelRepository::updateGroup(const GroupChange& change) {
    return RealmHolder::runOnWriter(m_store, [change](Realm& realm) {
        return realm.write([&](Realm& r) {
            return std::visit(
                [&](const auto& c) -> ChannelGroup {
                    using C = std::decay_t<decltype(c)>;
                    if constexpr (std::is_same_v<C, CreateGroup>) {
                        const qint64 now = nowMs();
                        // The id comes from the caller; both dates start out the same.
                        r.add(RealmGroup{c.group.id, c.group.name, now, now, false, {}, {}});
                        return c.group;
                    } else {
                        // Adding and removing differ only in this flag.
                        changeMember(r, c.groupId, c.channel, std::is_same_v<C, RemoveFromGroup>);
                        // The group is certain to exist here, because changeMember throws when it
                        // does not.
                        return groupOf(*r.find<RealmGroup>(c.groupId));
                    }
                },
                change);
        });
    });
}

QFuture<qint64> RealmChannelRepository::saveAll(const QList<Channel>& channels) {
    // Each row is made just before it is stored, so the list is not held a second time.
    return RealmHolder::runOnWriter(m_store, [channels](Realm& realm) {
        realm.write([&](Realm& r) {
            // The rows are asked for by index while the transaction is open.
            r.addMany<RealmChannel>(channels.size(), [&](qsizetype i) { return toRealmChannel(channels[i]); });
        });
        // The length of the list given, so a channel listed twice counts twice.
        return static_cast<qint64>(channels.size());
    });
}

std::shared_ptr<BatchFeed<Channel>> RealmChannelRepository::newFeed() {
    // The feed is given the row conversion and the store's path up front, so channels put into it
    // can become rows without this object.
    return rowFeed<RealmChannel, Channel>(&RealmChannelRepository::toRealmChannel, StoreWorkers::pathOf(m_store));
}

QFuture<qint64> RealmChannelRepository::saveFed(std::shared_ptr<BatchFeed<Channel>> feed) {
    // Expects a feed from newFeed, as rowFeedOf names the same pair of channel and row types. The
    // job holds its own share of the feed, which therefore lasts until the write has ended.
    return RealmHolder::runOnWriter(m_store, [feed](Realm& realm) {
        return writeFed(realm, rowFeedOf<Channel, RealmChannel>(feed));
    });
}

} // namespace vireo
