/*
 * Drives the channel service over a real store: listing by category, special list and group, user
 * data changes, search, live filters and the programme on air. A test stores channels, changes
 * them through the service and reads them back with a query. The fixture shares one
 * NowPlayingCache with the repository, while db.home and db.sync record the notices and uploads
 * that changes cause.
 */
#include "core/categories/categoryservice.h"
#include "core/channels/channelservice.h"
#include "core/channels/nowplayingcache.h"
#include "tests/core/channels/catalogfakes.h"

#include <gtest/gtest.h>

using namespace vireo;
using test::await;
using test::valueOf;

namespace {

const QString P = QStringLiteral("XC_p1");

ContentId cid(qint64 id, const QString& playlist = P) { return {playlist, IntExternalId{id}}; }

Channel channel(qint64 id, const QString& name, qint64 num, qint64 addDate = 0, const QString& playlist = P) {
    Channel c;
    c.id = cid(id, playlist);
    c.name = name;
    c.num = num;
    c.addDate = addDate;
    // The same id as the fixture's category, so a channel is in that list unless a test replaces
    // its categories.
    c.categories = {cid(100, playlist)};
    // Has a point, capitals and a blank, which the stored key form loses: Ch.2 HD becomes ch2hd.
    c.epgName = QStringLiteral("Ch.%1 HD").arg(id);
    return c;
}

QStringList names(const QList<Channel>& list) {
    QStringList out;
    for (const auto& c : list) out.append(c.name);
    return out;
}

class ChannelsTest : public ::testing::Test {
protected:
    void store(const QList<Channel>& list) { EXPECT_EQ(valueOf(service.storeAll(list)), list.size()); }
    Channel change(const ContentId& id, const UserDataChange& c) { return valueOf(service.updateUserData(id, c)); }
    void hide(qint64 id) { change(cid(id), VisibilityChange{{false, 5}}); }

    test::CatalogStore db;
    std::shared_ptr<NowPlayingCache> cache = std::make_shared<NowPlayingCache>();
    // Declared in order of need: this service takes db.home, and the channel service below takes
    // the members above it.
    std::shared_ptr<CategoryService> categories = std::make_shared<CategoryServiceImpl>(
        CategoryServiceImpl::Deps{std::make_shared<RealmCategoryRepository>(), db.home, {}});
    ChannelServiceImpl service{ChannelServiceImpl::Deps{std::make_shared<RealmChannelRepository>(std::nullopt, cache), categories,
                                                        db.home, db.sync, {}}};
    // A filter built by hand. Listing by it needs no category row in the store, only channels that
    // carry id 100.
    const Category category{CategoryType::live, cid(100), "News", 1, {}};
};

TEST_F(ChannelsTest, CategoryListsByNumberWithoutHiddenChannels) {
    // Numbers and ids are in different order, so the sort key is visible. The channel of XC_p12
    // has number 0 and would come first if the two playlists were mixed.
    store({channel(1, "Three", 3), channel(2, "One", 1), channel(3, "Two", 2),
           channel(4, "Elsewhere", 0, 0, "XC_p12")});
    const auto list = valueOf(service.channels(category));
    EXPECT_EQ(names(list), (QStringList{"One", "Two", "Three"}));
    const Channel& one = list[0];
    EXPECT_FALSE(one.favorite || one.visibility || one.playback); // no user data yet
    EXPECT_EQ(one.epgName, "ch2hd"); // stored in key form
    EXPECT_EQ(one.categories, QList<ContentId>{cid(100)});

    hide(3);
    EXPECT_EQ(names(valueOf(service.channels(category))), (QStringList{"One", "Three"}));
    EXPECT_EQ(names(valueOf(service.channels(category, true))), (QStringList{"One", "Two", "Three"}));
    EXPECT_EQ(db.home->visibility + db.home->playback + db.home->favourites, 0); // a visibility change tells nobody
    EXPECT_TRUE(db.sync->calls.isEmpty());
}

TEST_F(ChannelsTest, CategoryListKeepsEachChannelsOwnCategoriesAndId) {
    // Neighbours with equal categories share them while mapped: the ones after must not.
    // Optional values alternate from row to row: none may carry over to the next channel.
    const QList<QList<qint64>> categories{{100, 200}, {100, 200}, {100}, {100, 300}, {100, 200}};
    QList<Channel> stored;
    for (qint64 i = 0; i < categories.size(); ++i) {
        Channel c = channel(i + 1, QStringLiteral("C%1").arg(i + 1), i + 1);
        c.categories.clear();
        // 100 is in each of the five lists, so all five channels appear in the category.
        for (qint64 k : categories[i]) c.categories.append(cid(k));
        // Channels 1, 3 and 5 get an icon, a replay id and 24, 72 and 120 hours of replay;
        // channels 2 and 4 have none of these and no guide name either.
        if (i % 2 == 0) {
            c.icon = QStringLiteral("http://logo/%1.png").arg(i + 1);
            c.oneStreamReplayId = QStringLiteral("r%1").arg(i + 1);
            c.replayDuration = std::chrono::hours(24 * (i + 1));
        } else {
            c.epgName.reset();
        }
        stored.append(c);
    }
    store(stored);
    const auto list = valueOf(service.channels(category));
    ASSERT_EQ(list.size(), categories.size());
    // Sorted, so the order in which a channel's categories come back does not matter.
    auto keys = [](const QList<ContentId>& ids) {
        QStringList out;
        for (const auto& id : ids) out.append(id.key());
        out.sort();
        return out;
    };
    for (qsizetype i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].id, cid(i + 1)) << i;
        EXPECT_EQ(keys(list[i].categories), keys(stored[i].categories)) << i;
        EXPECT_EQ(list[i].icon, stored[i].icon) << i;
        EXPECT_EQ(list[i].oneStreamReplayId, stored[i].oneStreamReplayId) << i;
        EXPECT_EQ(list[i].replayDuration, stored[i].replayDuration) << i;
        // Only presence is compared: the value read back is in key form, ch1hd for Ch.1 HD, and
        // would not equal the one given.
        EXPECT_EQ(list[i].epgName.has_value(), stored[i].epgName.has_value()) << i;
    }
}

TEST_F(ChannelsTest, CategoryListCarriesTheUserDataOfItsOwnChannelsOnly) {
    // Number 0 would put this channel first in category 100 if the query let it in.
    Channel other = channel(3, "Other", 0);
    other.categories = {cid(200)};
    store({channel(1, "A", 2), channel(2, "B", 2), other, channel(4, "D", 1)});
    // The kind or the date differs from channel to channel, so data attached to the wrong one
    // shows up in the checks below.
    change(cid(1), PlaybackChange{{}, Playback{1000, {}, {}}});
    change(cid(2), FavoriteChange{{true, 2000}});
    change(cid(3), FavoriteChange{{true, 3000}});
    change(cid(4), VisibilityChange{{true, 4000}});

    const auto list = valueOf(service.channels(category));
    // By number; equal numbers in the order stored.
    ASSERT_EQ(names(list), (QStringList{"D", "A", "B"}));
    EXPECT_EQ(list[1].playback, (Playback{1000, {}, {}}));
    EXPECT_FALSE(list[1].favorite || list[1].visibility);
    EXPECT_EQ(list[2].favorite, (FavoriteData{true, 2000}));
    EXPECT_FALSE(list[2].playback || list[2].visibility);
    EXPECT_EQ(list[0].visibility, (VisibilityData{true, 4000}));
    EXPECT_FALSE(list[0].playback || list[0].favorite);

    const Category others{CategoryType::live, cid(200), "Others", 2, {}};
    const auto second = valueOf(service.channels(others));
    ASSERT_EQ(names(second), QStringList{"Other"});
    EXPECT_EQ(second[0].favorite, (FavoriteData{true, 3000}));
    // A category without channels is a success with an empty list, not a failure.
    EXPECT_TRUE(valueOf(service.channels(Category{CategoryType::live, cid(300), "Empty", 3, {}})).isEmpty());
}

TEST_F(ChannelsTest, UserDataChangesNotifyAndUploadByKind) {
    store({channel(1, "A", 1), channel(2, "B", 2), channel(3, "C", 3)});
    const Channel after = change(cid(1), PlaybackChange{{}, Playback{1000, std::chrono::seconds(90), std::chrono::seconds(30)}});
    EXPECT_EQ(after.name, "A");
    EXPECT_FALSE(after.playback.has_value()); // answered without user data
    change(cid(2), PlaybackChange{{}, Playback{3000, {}, {}}});
    change(cid(3), FavoriteChange{{true, 2000}});
    // Two playback changes and one favourite change. The counters are waited for, as notices may
    // arrive after the answer.
    ASSERT_TRUE(test::waitUntil([&] { return db.home->playback == 2 && db.home->favourites == 1; }));
    EXPECT_EQ(db.sync->calls, (QStringList{"playback", "playback", "favorites"}));

    auto history = valueOf(service.channels(SpecialChannelList{Kind::recentlyWatched}));
    EXPECT_EQ(names(history), (QStringList{"B", "A"})); // newest playback first
    EXPECT_EQ(history[1].playback, (Playback{1000, {}, {}})); // only the date is stored
    EXPECT_EQ(names(valueOf(service.channels(SpecialChannelList{Kind::favorites}))), QStringList{"C"});

    // Takes channel 2 out of the history but not out of its category, where it is still at index
    // 1, now without playback.
    change(cid(2), HistoryRemoval{});
    EXPECT_EQ(names(valueOf(service.channels(SpecialChannelList{Kind::recentlyWatched}))), QStringList{"A"});
    EXPECT_FALSE(valueOf(service.channels(category, true))[1].playback.has_value());
    // A removed channel can come back: 5000 is newer than the 1000 of channel 1, so B leads again.
    change(cid(2), PlaybackChange{{}, Playback{5000, {}, {}}});
    EXPECT_EQ(names(valueOf(service.channels(SpecialChannelList{Kind::recentlyWatched}))), (QStringList{"B", "A"}));

    // Hidden channels stay in the favourites and the history.
    hide(3);
    EXPECT_EQ(names(valueOf(service.channels(SpecialChannelList{Kind::favorites}))), QStringList{"C"});

    const auto missing = await(service.updateUserData(cid(99), FavoriteChange{{true, 1}}));
    ASSERT_TRUE(missing.isFailure());
    EXPECT_EQ(missing.error().message(), "Cannot find channel with id XC_p1#99");
}

TEST_F(ChannelsTest, RecentlyAddedAreTheTwentyNewestNotHidden) {
    QList<Channel> list;
    for (int i = 1; i <= 25; ++i) list.append(channel(i, QStringLiteral("C%1").arg(i), i, i * 1000));
    store(list);
    // The newest is hidden, and the limit must count after that filter: C24 down to C5 are twenty.
    // Cutting to twenty first would leave nineteen, ending at C6.
    hide(25);
    const auto added = valueOf(service.channels(SpecialChannelList{Kind::recentlyAdded}));
    ASSERT_EQ(added.size(), 20);
    EXPECT_EQ(added.first().name, "C24");
    EXPECT_EQ(added.last().name, "C5");
}

TEST_F(ChannelsTest, GroupsKeepOneEntryPerChannel) {
    store({channel(1, "A", 1), channel(2, "B", 2)});
    const ChannelGroup group{"g1", "Mine"};
    EXPECT_EQ(valueOf(service.updateGroup(CreateGroup{group})), group);
    valueOf(service.updateGroup(AddToGroup{"g1", cid(1)}));
    valueOf(service.updateGroup(AddToGroup{"g1", cid(1)}));
    valueOf(service.updateGroup(AddToGroup{"g1", cid(2)}));
    EXPECT_EQ(names(valueOf(service.channels(group))), (QStringList{"A", "B"}));
    valueOf(service.updateGroup(RemoveFromGroup{"g1", cid(1)}));
    EXPECT_EQ(names(valueOf(service.channels(group))), QStringList{"B"});

    // Read straight from the store, since the service does not list removed entries.
    RealmHolder holder;
    const auto stored = holder.realm().find<RealmGroup>(QStringLiteral("g1"));
    holder.close();
    ASSERT_TRUE(stored);
    // Removal only marks the entry, and a repeated add makes no second one. Three adds and one
    // removal therefore leave two rows, one per channel, with an id made of the group id and the
    // channel key.
    ASSERT_EQ(stored->channels.size(), 2);
    EXPECT_EQ(stored->channels[1].id, "g1#XC_p1#1");
    EXPECT_TRUE(stored->channels[1].is_removed);
    EXPECT_EQ(stored->creation_date_ms, stored->last_modification_date_ms);

    // Reading an unknown group gives an empty list; changing it is a failure.
    EXPECT_TRUE(valueOf(service.channels(ChannelGroup{"nope", ""})).isEmpty());
    const auto missing = await(service.updateGroup(AddToGroup{"nope", cid(1)}));
    ASSERT_TRUE(missing.isFailure());
    EXPECT_EQ(missing.error().message(), "Cannot find group with id nope");
    // The create, three adds and the removal: the repeated add counts as a change, the failed one
    // does not.
    ASSERT_TRUE(test::waitUntil([&] { return db.home->visibility == 5; }));
    EXPECT_EQ(db.sync->calls.count("groups"), 5);
}

TEST_F(ChannelsTest, SearchFoldsCaseForAllLanguagesAndTakesTextLiterally) {
    store({channel(1, "Kanalı Türk", 1), channel(2, "ÄRD Alpha", 2), channel(3, "ÉCOLE", 3), channel(4, "100% Hits", 4),
           channel(5, "Hidden ärd", 5), channel(6, "Other_Name", 6)});
    hide(5);
    // % and _ are matched as plain characters: taken as a wildcard, % alone would find every
    // visible channel. The search for ärd leaves out channel 5, which is hidden.
    const struct { const char* text; QStringList found; } cases[] = {
        {"kanalı", {"Kanalı Türk"}}, {"ärd", {"ÄRD Alpha"}}, {"école", {"ÉCOLE"}},
        {"%", {"100% Hits"}}, {"_", {"Other_Name"}}, {"0% h", {"100% Hits"}}, {"zzz", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(valueOf(service.search(20, QString::fromUtf8(c.text)))), c.found) << c.text;
    // Three visible names contain an a (Kanalı Türk, ÄRD Alpha, Other_Name), so it is the limit of
    // 2 that cuts the list.
    EXPECT_EQ(valueOf(service.search(2, "a")).size(), 2);
    EXPECT_FALSE(valueOf(service.search(20, "kanal"))[0].visibility.has_value());
}

TEST_F(ChannelsTest, LiveFiltersInOrder) {
    {
        RealmHolder holder;
        // Written as rows, without the category service. The second value is the type: the row
        // with 0 is listed among the live filters, the one with 1 is not.
        holder.realm().write([](Realm& r) {
            r.add(RealmCategory{P + "#100", 0, "News", 1});
            r.add(RealmCategory{P + "#101", 1, "Films", 2});
        });
        holder.close();
    }
    EXPECT_TRUE(valueOf(service.liveFilters(std::nullopt)).isEmpty());
    store({channel(1, "A", 1, 10)});
    valueOf(service.updateGroup(CreateGroup{{"g1", "Mine"}}));
    change(cid(1), FavoriteChange{{true, 1}});
    const auto filters = valueOf(service.liveFilters(P));
    // Special lists come first, then groups, then the live categories of the playlist.
    ASSERT_EQ(filters.size(), 4);
    EXPECT_EQ(filters[0], ChannelFilter(SpecialChannelList{Kind::recentlyAdded}));
    EXPECT_EQ(filters[1], ChannelFilter(SpecialChannelList{Kind::favorites}));
    EXPECT_EQ(filters[2], ChannelFilter(ChannelGroup{"g1", "Mine"}));
    ASSERT_TRUE(std::holds_alternative<Category>(filters[3]));
    EXPECT_EQ(std::get<Category>(filters[3]).name, "News");
    // Without a playlist the categories are left out: 4 less News is 3.
    EXPECT_EQ(valueOf(service.liveFilters(std::nullopt)).size(), 3);
}

TEST_F(ChannelsTest, CurrentProgrammeComesFromTheNowPlayingCache) {
    store({channel(1, "A", 1), channel(2, "B", 2)});
    EXPECT_FALSE(valueOf(service.channels(category))[0].currentProgram.has_value());
    // The id is the key form of Ch.1 HD, the guide name of channel 1; channel 2 has ch2hd and so
    // finds nothing.
    const EpgProgram onAir{"ch1hd", "News", "", {}, 1000, 2000};
    // Two maps: playlist to source, then source to the programmes by key. A channel's programme is
    // reached through both.
    cache->replace({{P, QStringLiteral("src")}}, {{QStringLiteral("src"), {{QStringLiteral("ch1hd"), onAir}}}});
    const auto list = valueOf(service.channels(category));
    EXPECT_EQ(list[0].currentProgram, onAir);
    EXPECT_FALSE(list[1].currentProgram.has_value());
    // A blank source id counts as no source, even though both maps agree on it.
    cache->replace({{P, QStringLiteral(" ")}}, {{QStringLiteral(" "), {{QStringLiteral("ch1hd"), onAir}}}});
    EXPECT_FALSE(valueOf(service.channels(category))[0].currentProgram.has_value());
}

} // namespace
