/*
 * Checks how the user's cloud document is merged into the local store. One test applies a document
 * directly to a seeded store; the others run the sync service against a fake server, where
 * playlists are settled first, then favorites, positions and groups merge, and the home lists
 * reload last. Playlists linked to the signed-in user "u1" take part, while unlinked ones and
 * those of another user stay as they are. Work goes on in other threads and over the network, so
 * the tests wait for futures, ticks or requests before they look at the results.
 */
#include "cloud/sync/cloudrecords.h"
#include "core/home/homestate.h"
#include "tests/cloud/syncfixture.h"

#include <QSignalSpy>

namespace vireo::test {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

// Waits for a future and hands out its value, so that a test can check the outcome in one
// expression.
template <typename T>
T await(QFuture<T> future) {
    // A timeout is noted but does not stop the test; result() then blocks until there is a value.
    EXPECT_TRUE(waitFor(future, 60s));
    return future.result();
}

// Builds a whole cloud document in which each section left out is an empty list. The sections are
// told apart by position alone, so a test that needs a later one has to fill in those before it.
// The uid is "u1", the user the seeded playlists are linked to.
Json document(Json playlists = Json::array(), Json favorites = Json::array(), Json pending = Json::array(),
              Json groups = Json::array(), Json deleted = Json::array(), Json disabled = Json::array()) {
    // nlohmann reads a braced list of pairs that begin with a string as an object. Real lists are
    // therefore made with Json::array, or a list of such pairs would turn into an object as well.
    return {{"uid", "u1"},          {"devices", Json::array()}, {"playlists", playlists}, {"deletedPlaylists", deleted},
            {"disabledPlaylists", disabled}, {"favorites", favorites}, {"pending", pending}, {"groups", groups}};
}
// Type and date go in as written, so a test can vary the letter case and the precision of the
// time.
Json favorite(const char* playlist, const char* type, qint64 id, bool on, const char* date) {
    return {{"playlist", playlist}, {"isFavorite", on}, {"date", date}, {"type", type}, {"contentId", id}};
}
// The percent is a fraction from 0 to 1 and the position is in milliseconds; no duration is sent.
// Items without an episode pass -1 for it.
Json pending(const char* playlist, const char* type, qint64 id, qint64 episode, double percent, qint64 position, const char* date) {
    return {{"playlist", playlist}, {"date", date}, {"isDeleted", false}, {"type", type}, {"contentId", id},
            {"episodeId", episode}, {"percent", percent}, {"positionInMilliseconds", position}};
}
Json cloudPlaylist(const char* id, const char* name, const char* url) {
    return {{"id", id}, {"name", name}, {"url", url}, {"addDate", "2024-01-01T00:00:00Z"}, {"lastModificationDate", "2024-01-01T00:00:00Z"}};
}

class CloudMergeTest : public SyncTest {};

TEST_F(CloudMergeTest, UserDataMergesIntoTheStoreWithTheCloudWinningTies) {
    // The dates are milliseconds since 1970. Against the cloud's 2024-03-01, a record of that day
    // is a tie and one of 2024-03-02 is newer. Item ids join playlist and content id, as in
    // "XC_a#1".
    realm().write([](Realm& r) {
        r.add(playlist("XC_a", linkedTo("u1")));
        r.add(playlist("XC_mine", std::nullopt)); // never put in the cloud: the cloud does not touch it
        r.add(RealmChannelUserData{"XC_a#1", std::nullopt, RealmFavorite{1709251200000, false}, {}}); // 2024-03-01
        r.add(RealmChannelUserData{"XC_a#2", std::nullopt, RealmFavorite{1709337600000, true}, {}}); // 2024-03-02
        // Dated 1 ms after 1970 while the cloud entry is from 2030, so by date alone the cloud
        // would win. The missing link of the playlist is what protects it.
        r.add(RealmChannelUserData{"XC_mine#1", std::nullopt, RealmFavorite{1, false}, {}});
        // The group has the same date as its cloud counterpart, so the tie decides its name. Its
        // members are dated 1, far older than the cloud's. The cloud names channel 7 but not 9.
        r.add(RealmGroup{"g1", "Old name", 1000, 1709251200000, false,
                         {RealmChannelInGroup{"g1#XC_a#7", "XC_a#7", "g1", 1, false},
                          RealmChannelInGroup{"g1#XC_a#9", "XC_a#9", "g1", 1, false}},
                         {RealmOrdering{"XC_a#7", 0}}});
        // One day newer than the cloud's g2, so the local name has to stay.
        r.add(RealmGroup{"g2", "Newer here", 1000, 1709337600000, false, {}, {}});
    });
    const Json doc =
        document(Json::array(),
                 Json::array({favorite("XC_a", "Channel", 1, true, "2024-03-01T00:00:00.000999Z"), // tie at ms: cloud wins
                              favorite("XC_a", "CHANNEL", 2, false, "2024-03-01T00:00:00Z"),       // older: kept
                              favorite("XC_a", "series", 10, true, "2024-03-01T00:00:00Z"),
                              favorite("XC_mine", "Channel", 1, true, "2030-01-01T00:00:00Z")}),
                 Json::array({pending("XC_a", "Movie", 30, -1, 0.25, 60000, "2024-03-01T00:00:00Z"),
                              pending("XC_a", "Movie", 31, -1, 0.0, 60000, "2024-03-01T00:00:00Z"),
                              pending("XC_a", "Series", 10, 55, 0.5, 1000, "2024-03-01T00:00:00Z"),
                              pending("XC_a", "Channel", 7, -1, 0.5, 1000, "2024-03-01T00:00:00Z")}),
                 Json::array({{{"id", "g1"}, {"name", "New name"}, {"type", "Channel"}, {"creationDate", "2024-01-01T00:00:00Z"},
                               {"lastModificationDate", "2024-03-01T00:00:00Z"}, {"isDeleted", false},
                               {"items", Json::array({{{"id", 7}, {"playlist", "XC_a"}, {"date", "2024-03-01T00:00:00Z"}, {"isRemoved", true}},
                                                      {{"id", 8}, {"playlist", "XC_a"}, {"date", "2024-03-01T00:00:00Z"}, {"isRemoved", false}}})}},
                              {{"id", "g2"}, {"name", "Older in cloud"}, {"type", "Channel"}, {"creationDate", "2024-01-01T00:00:00Z"},
                               {"lastModificationDate", "2024-03-01T00:00:00Z"}, {"isDeleted", false}, {"items", Json::array()}},
                              {{"id", "g3"}, {"name", "Gone"}, {"type", "Channel"}, {"creationDate", "2024-01-01T00:00:00Z"},
                               {"lastModificationDate", "2024-03-01T00:00:00Z"}, {"isDeleted", true}, {"items", Json::array()}},
                              {{"id", "g4"}, {"name", "Fresh"}, {"type", "Channel"}, {"creationDate", "2024-01-01T00:00:00Z"},
                               {"lastModificationDate", "2024-03-01T00:00:00Z"}, {"isDeleted", false},
                               {"items", Json::array({{{"id", 5}, {"playlist", "XC_a"}, {"date", "2024-03-01T00:00:00Z"}, {"isRemoved", true}}})}}}));
    // The helpers build ordered_json, a different type from the nlohmann::json handed to fromJson;
    // going through text converts it.
    const SyncUser user = SyncUser::fromJson(nlohmann::json::parse(doc.dump()));
    // The merge runs in a worker, so the lambda takes its own copy of the user. The store is read
    // after the future has finished.
    ASSERT_TRUE(waitFor(RealmHolder::runInWorker([user](Realm& r) { applyCloudUserData(r, user); }), 60s));

    Realm& store = realm();
    // The cloud time has 999 microseconds more. Cut to milliseconds it equals the stored
    // 1709251200000, and the tie goes to the cloud. Rounding would give a date ending in 001 and
    // fail here.
    EXPECT_EQ(store.find<RealmChannelUserData>(QString("XC_a#1"))->favorite_data, (RealmFavorite{1709251200000, true}));
    // The cloud entry is a day older and says false; both the local flag and its date stay.
    EXPECT_EQ(store.find<RealmChannelUserData>(QString("XC_a#2"))->favorite_data, (RealmFavorite{1709337600000, true}));
    EXPECT_EQ(store.find<RealmChannelUserData>(QString("XC_mine#1"))->favorite_data, (RealmFavorite{1, false}));
    // There was no record for this series, so the merge creates one, and "series" in small letters
    // is understood.
    EXPECT_EQ(store.find<RealmSeriesUserData>(QString("XC_a#10"))->favorite_data, (RealmFavorite{1709251200000, true}));
    // The duration is worked out from position and fraction: 60000 / 0.25 = 240000 ms.
    EXPECT_EQ(store.find<RealmMovieUserData>(QString("XC_a#30"))->playback, (RealmPlayback{1709251200000, false, 240000, 60000}));
    // With a fraction of 0 there is nothing to divide by, so the duration is 0.
    EXPECT_EQ(store.find<RealmMovieUserData>(QString("XC_a#31"))->playback->duration_ms, 0);
    // A series position is stored under the episode, 55, while the series, 10, is kept as a
    // reference. 1000 / 0.5 gives the duration of 2000.
    const auto episode = store.find<RealmEpisodeUserData>(QString("XC_a#55"));
    ASSERT_TRUE(episode);
    EXPECT_EQ(episode->internal_series_id, "XC_a#10");
    EXPECT_EQ(episode->playback, (RealmPlayback{1709251200000, false, 2000, 1000}));
    // The cloud sent position 1000 and fraction 0.5. Both are dropped and the date alone is kept.
    EXPECT_EQ(store.find<RealmChannelUserData>(QString("XC_a#7"))->playback, (RealmPlayback{1709251200000, false, 0, 0}))
        << "a channel keeps no position";

    const auto g1 = store.find<RealmGroup>(QString("g1"));
    ASSERT_TRUE(g1);
    EXPECT_EQ(g1->name, "New name");
    QStringList members;
    for (const auto& m : g1->channels) members << m.internal_channel_id + (m.is_removed ? "-" : "+");
    // Channel 9 is not named by the cloud and stays. Channel 7 is replaced by the cloud's removed
    // entry and not listed twice, and 8 is new. The check covers the order too: kept members
    // first, then those from the cloud.
    EXPECT_EQ(members, (QStringList{"XC_a#9+", "XC_a#7-", "XC_a#8+"})) << "one member per channel, unnamed ones stay";
    // The cloud group carries no ordering, so the local one has to outlive the merge.
    EXPECT_EQ(g1->ordering.size(), 1);
    EXPECT_EQ(store.find<RealmGroup>(QString("g2"))->name, "Newer here");
    EXPECT_FALSE(store.find<RealmGroup>(QString("g3"))) << "a deleted group is not created";
    const auto g4 = store.find<RealmGroup>(QString("g4"));
    ASSERT_TRUE(g4);
    // A removed member is stored with its mark even in a group that is new here. Its id is made of
    // the group and channel ids.
    ASSERT_EQ(g4->channels.size(), 1);
    EXPECT_EQ(g4->channels[0], (RealmChannelInGroup{"g4#XC_a#5", "XC_a#5", "g4", 1709251200000, true}));
}

TEST_F(CloudMergeTest, SyncFromCloudSettlesPlaylistsThenMergesAndRefreshesHome) {
    // Each playlist stands for one outcome: deleted, both deleted and disabled, disabled, renamed,
    // missing from the cloud, unlinked, and linked to another user.
    realm().write([](Realm& r) {
        r.add(playlist("XC_del", linkedTo("u1")));
        r.add(playlist("XC_both", linkedTo("u1")));
        r.add(playlist("XC_dis", linkedTo("u1")));
        r.add(playlist("XC_ren", linkedTo("u1")));
        r.add(playlist("XC_up", linkedTo("u1")));
        r.add(playlist("XC_mine", std::nullopt));
        r.add(playlist("XC_u2", linkedTo("u2")));
    });
    // The deleted list also names XC_mine and XC_u2, so their survival below comes from the link
    // check and not from being left out. XC_new has a favorite although it is not yet in the
    // store.
    server.setDocument(document(Json::array({cloudPlaylist("XC_ren", "Renamed", "http://new.example?username=a&password=b"),
                                             cloudPlaylist("XC_new", "From cloud", "http://cloud.example:81/get.php?username=ann&password=good"),
                                             cloudPlaylist("XC_bad", "Refused", "http://cloud.example:81?username=ann&password=bad"),
                                             cloudPlaylist("XC_nourl", "No address", "not an address")}),
                                Json::array({favorite("XC_new", "Movie", 4, true, "2024-03-01T00:00:00Z")}), Json::array(),
                                Json::array(), Json::array({"XC_del", "XC_both", "XC_mine", "XC_u2"}),
                                Json::array({"XC_dis", "XC_both"})));
    LogCapture log;
    // The future covers the merge itself. Uploads and the home reload may come later and are
    // waited for further down.
    const auto result = await(service().syncFromCloud());
    ASSERT_TRUE(result.isSuccess()) << result.toString().toStdString();

    Realm& store = realm();
    EXPECT_FALSE(store.find<RealmPlaylist>(QString("XC_del")));
    EXPECT_FALSE(store.find<RealmPlaylist>(QString("XC_both"))) << "deletion wins over disabling";
    EXPECT_TRUE(store.find<RealmPlaylist>(QString("XC_mine"))) << "a playlist the user kept off the cloud stays";
    EXPECT_TRUE(store.find<RealmPlaylist>(QString("XC_u2"))) << "another user's playlist stays";
    // Disabling turns the link off but keeps it and its user, so the playlist remains in the
    // store.
    const auto disabled = store.find<RealmPlaylist>(QString("XC_dis"))->cloud_preferences;
    ASSERT_TRUE(disabled);
    EXPECT_FALSE(disabled->enabled);
    EXPECT_EQ(disabled->user_id, "u1");
    const auto renamed = store.find<RealmPlaylist>(QString("XC_ren"));
    EXPECT_EQ(renamed->name, "Renamed");
    EXPECT_EQ(renamed->url, "http://new.example?username=a&password=b");
    const auto created = store.find<RealmPlaylist>(QString("XC_new"));
    ASSERT_TRUE(created) << "the cloud playlist whose account checks out";
    EXPECT_EQ(created->name, "From cloud");
    EXPECT_EQ(created->cloud_preferences, (RealmCloudSyncPreferences{true, 0, "u1"}));
    EXPECT_FALSE(store.find<RealmPlaylist>(QString("XC_bad")));
    ASSERT_EQ(tasks->enqueued.size(), 1) << "the imported playlist, and it alone, is refreshed";
    EXPECT_TRUE(std::holds_alternative<RefreshPlaylist>(tasks->enqueued[0]));
    EXPECT_EQ(taskId(tasks->enqueued[0]), "XC_new");
    EXPECT_FALSE(store.find<RealmPlaylist>(QString("XC_nourl")));
    // The account check gets the base address, user name and password taken from the address,
    // without "/get.php". XC_nourl yields none of these and is not checked, and neither is the
    // already known XC_ren, although its address changed.
    EXPECT_EQ(accounts->checked, (QStringList{"http://cloud.example:81 ann good", "http://cloud.example:81 ann bad"}));
    // This works because playlists are settled before user data: merged the other way round, the
    // favorite would find no linked playlist.
    EXPECT_EQ(store.find<RealmMovieUserData>(QString("XC_new#4"))->favorite_data->is_favorite, true)
        << "the new playlist's items merge";

    // The merge ends by reloading every home list; the uploads it started without waiting arrive.
    ASSERT_TRUE(waitUntil([&] { return home->ticks == 1; })) << "every home list reloads";
    // Waits for at least two uploads; the comparison of the whole list below then also catches one
    // too many among those that have arrived.
    ASSERT_TRUE(waitUntil([&] { return server.requests("/sync/playlists").size() >= 2; }));
    QStringList uploads;
    for (const auto& r : server.requests("/sync/playlists"))
        uploads << QString::fromStdString(nlohmann::json::parse(r.body.toStdString())["id"]);
    // The uploads run on their own and may arrive in either order.
    uploads.sort();
    EXPECT_EQ(uploads, (QStringList{"XC_new", "XC_up"}))
        << "the linked playlist missing from the cloud, and the one made from the cloud (its save uploads it)";
}

TEST_F(CloudMergeTest, OneSyncRunsAtATimeWithOneQueuedBehindIt) {
    // The slow answer keeps the first run busy while the next two are requested; otherwise it
    // might finish early and nothing would queue.
    server.setDelay("/sync/user", 500);
    LogCapture log;
    auto first = service().syncFromCloud();
    auto second = service().syncFromCloud();
    auto third = service().syncFromCloud();
    // Each caller gets a result of its own, including the third, which shares a run with the
    // second.
    ASSERT_TRUE(await(first).isSuccess()) << first.result().toString().toStdString();
    ASSERT_TRUE(await(second).isSuccess()) << second.result().toString().toStdString();
    ASSERT_TRUE(await(third).isSuccess()) << third.result().toString().toStdString();
    // Two fetches for three requests. The second cannot just join the first, whose fetch has
    // already begun and might miss a later change.
    EXPECT_EQ(server.requests("/sync/user").size(), 2) << "the third joined the queued run; ticks " << home->ticks;
    // One reload for each completed run. If the count is not reached, the captured log is printed
    // to show how far the runs got.
    ASSERT_TRUE(waitUntil([&] { return home->ticks == 2; })) << [&] {
        std::string all;
        for (const auto& l : log.lines()) all += l.text.toStdString() + "\n";
        return all;
    }();

    // A failing fetch ends the run before anything is touched.
    server.setDelay("/sync/user", 0);
    // The earlier runs are finished by now, so this call starts a run of its own and meets the
    // failing answer.
    server.setAnswer("GET", "/sync/user", SyncAnswer{500, "oops", "text/plain"});
    EXPECT_TRUE(await(service().syncFromCloud()).isFailure());
    QCoreApplication::processEvents(); // a reload the failed run had asked for would arrive here
    // Still the two reloads from before: a run whose fetch fails must not refresh the home lists.
    EXPECT_EQ(home->ticks, 2);
}

} // namespace
} // namespace vireo::test
