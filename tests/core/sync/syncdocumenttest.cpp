/*
 * Checks how sync records are read from JSON, written back to it and decoded from a server reply.
 * One valid document is the base: the reading test takes it as it is, and the failure test breaks
 * a fresh copy in one place per case. The date tests cover the time type those records share. The
 * writer tests compare whole strings, so a change in key order, number form or date precision
 * fails them even when the JSON would mean the same.
 */
#include "core/apperror.h"
#include "core/sync/syncdocuments.h"

#include <gtest/gtest.h>

#include <ctime>

namespace vireo::sync {
namespace {

// A complete, valid document; each case below breaks one thing in it.
const char* kDocument = R"({
  "uid": "u1", "extra": {"ignored": true},
  "devices": [{"id": "d1", "name": "Desk", "customName": "Office", "firstSeenDate": "2024-03-05T18:04:09.120Z",
               "lastSeenDate": "2024-03-06T10:00:00+01:00", "isAllowed": true, "platform": "ANDROIDTV"}],
  "playlists": [{"id": "XC_1", "name": "Home", "url": "http://h/?username=a&password=b",
                 "addDate": "2024-01-01T00:00:00Z", "lastModificationDate": "2024-01-02T00:00:00.5Z"}],
  "deletedPlaylists": ["XC_9"], "disabledPlaylists": [],
  "favorites": [{"playlist": "XC_1", "isFavorite": true, "date": "2024-01-03T00:00:00Z", "type": "series", "contentId": 7}],
  "pending": [{"playlist": "XC_1", "date": "2024-01-04T00:00:00Z", "isDeleted": false, "type": "Movie",
               "contentId": 8, "episodeId": -1, "percent": 0.0, "positionInMilliseconds": 60000}],
  "groups": [{"id": "g1", "name": "News", "type": "CHANNEL", "creationDate": "2024-01-05T00:00:00Z",
              "lastModificationDate": "2024-01-06T00:00:00Z", "isDeleted": false,
              "items": [{"id": 4711, "playlist": "XC_1", "date": "2024-01-07T00:00:00Z", "isRemoved": true}]}]
})";

// Parses anew on each call, so a case that alters its copy cannot affect the next one.
Json document() { return Json::parse(kDocument); }

// The document spells its kinds ANDROIDTV, series, Movie and CHANNEL, and each still maps to its
// enum value. The unknown key "extra" is passed over without an error.
TEST(SyncDocumentTest, ReadsEveryRecordWithKindsInAnyLetterCase) {
    const SyncUser user = SyncUser::fromJson(document());
    EXPECT_EQ(user.uid, "u1");
    ASSERT_EQ(user.devices.size(), 1);
    EXPECT_EQ(user.devices[0].platform, DevicePlatform::AndroidTv);
    EXPECT_EQ(user.devices[0].customName, "Office");
    // The offset is taken off on reading: 10:00 at +01:00 is 09:00 in UTC.
    EXPECT_EQ(user.devices[0].lastSeenDate.toIso8601(), "2024-03-06T09:00:00.000Z");
    EXPECT_TRUE(user.devices[0].isAllowed);
    ASSERT_EQ(user.playlists.size(), 1);
    // A single fraction digit counts as tenths, so .5 is 500 milliseconds and not 5.
    EXPECT_EQ(user.playlists[0].lastModificationDate.toIso8601(), "2024-01-02T00:00:00.500Z");
    EXPECT_EQ(user.deletedPlaylists, QStringList{"XC_9"});
    EXPECT_TRUE(user.disabledPlaylists.isEmpty());
    ASSERT_EQ(user.favorites.size(), 1);
    EXPECT_EQ(user.favorites[0].type, SyncContentType::Series);
    EXPECT_EQ(user.favorites[0].contentId, 7);
    ASSERT_EQ(user.pending.size(), 1);
    EXPECT_EQ(user.pending[0].type, SyncContentType::Movie);
    EXPECT_EQ(user.pending[0].percent, 0.0);
    EXPECT_EQ(user.pending[0].positionInMilliseconds, 60000);
    ASSERT_EQ(user.groups.size(), 1);
    EXPECT_EQ(user.groups[0].type, SyncContentType::Channel);
    ASSERT_EQ(user.groups[0].items.size(), 1);
    EXPECT_EQ(user.groups[0].items[0], (ItemInGroup{4711, "XC_1", *UtcTime::parseIso8601(u"2024-01-07T00:00:00Z"), true}));
    EXPECT_EQ(user.groups[0].items[0].toString(),
              "ItemInGroup{id: 4711, playlist: XC_1, date: 2024-01-07T00:00:00.000Z, isRemoved: true}");
    // The address carries the account in its query, so the text form must not contain it as it
    // stands.
    EXPECT_FALSE(user.playlists[0].toString().contains("password=b")) << "the text form hides the account";

    // Empty lists are valid, and they read as the same value as a user built from the uid alone.
    const SyncUser empty = SyncUser::fromJson(Json::parse(R"({"uid": "u", "devices": [], "playlists": [],
        "deletedPlaylists": [], "disabledPlaylists": [], "favorites": [], "pending": [], "groups": []})"));
    EXPECT_EQ(empty, SyncUser{"u"});
}

// Reading is all or nothing: one bad value deep in a nested record throws for the whole document,
// instead of dropping that record and returning the rest.
TEST(SyncDocumentTest, ABrokenRuleMakesTheWholeDocumentUnreadable) {
    // Types are matched strictly, without conversion. Json keeps integers and reals apart, so 0 is
    // refused where a real is due and 7.0 where an integer is due, though the numbers are equal.
    // Likewise null is not accepted as an empty customName.
    const std::pair<const char*, std::function<void(Json&)>> cases[] = {
        {"type Episode", [](Json& j) { j["favorites"][0]["type"] = "Episode"; }},
        {"platform Linux", [](Json& j) { j["devices"][0]["platform"] = "Linux"; }},
        {"percent as the integer 0", [](Json& j) { j["pending"][0]["percent"] = 0; }},
        {"contentId as a real", [](Json& j) { j["favorites"][0]["contentId"] = 7.0; }},
        {"null customName", [](Json& j) { j["devices"][0]["customName"] = nullptr; }},
        {"missing uid", [](Json& j) { j.erase("uid"); }},
        {"missing key of a nested item", [](Json& j) { j["groups"][0]["items"][0].erase("isRemoved"); }},
        {"date that is no ISO-8601 text", [](Json& j) { j["playlists"][0]["addDate"] = "05/03/2024"; }},
        {"date as a number", [](Json& j) { j["playlists"][0]["addDate"] = 1709661849; }},
        {"truth value as text", [](Json& j) { j["devices"][0]["isAllowed"] = "true"; }},
        {"list element that is no object", [](Json& j) { j["pending"][0] = "x"; }},
        {"id list with a number", [](Json& j) { j["deletedPlaylists"][0] = 9; }},
        {"list key that is an object", [](Json& j) { j["groups"] = Json::object(); }},
    };
    for (const auto& [name, breakIt] : cases) {
        // All cases share one assertion, so the trace is what tells which of them failed.
        SCOPED_TRACE(name);
        Json j = document();
        breakIt(j);
        EXPECT_THROW(SyncUser::fromJson(j), AppError);
    }
    try {
        Json j = document();
        j["devices"][0]["platform"] = "Linux";
        SyncUser::fromJson(j);
    } catch (const AppError& e) {
        // The message names the value, its key and the record type, enough to find the spot in a
        // large document.
        EXPECT_EQ(e.message(), "Unknown value \"Linux\" of \"platform\" in Device");
    }
}

TEST(SyncDocumentTest, DatesReadAnyIso8601FormAndWriteUtcWithMicrosecondsWhenPresent) {
    // A positive offset is subtracted and a negative one added: 18:04:09 at -0230 becomes
    // 20:34:09. Digits past the sixth are cut, not rounded, so .1203459 gives .120345. Output has
    // three fraction digits unless there are microseconds to show, and missing seconds count as
    // zero.
    const std::pair<const char*, const char*> cases[] = {
        {"2024-03-05T18:04:09.120+01:00", "2024-03-05T17:04:09.120Z"},
        {"2024-03-05T18:04:09.120345Z", "2024-03-05T18:04:09.120345Z"},
        {"2024-03-05T18:04:09.1203459Z", "2024-03-05T18:04:09.120345Z"},
        {"2024-03-05T18:04:09Z", "2024-03-05T18:04:09.000Z"},
        {"2024-03-05T18:04Z", "2024-03-05T18:04:00.000Z"},
        {"20240305T180409-0230", "2024-03-05T20:34:09.000Z"},
        {"1969-12-31T23:59:59.999999Z", "1969-12-31T23:59:59.999999Z"},
    };
    for (const auto& [text, written] : cases) {
        auto parsed = UtcTime::parseIso8601(QString::fromLatin1(text));
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(parsed->toIso8601(), written) << text;
    }
    // The time is one microsecond before the epoch. Division toward zero gives 0 milliseconds,
    // where rounding down would give -1.
    EXPECT_EQ(UtcTime::parseIso8601(u"1969-12-31T23:59:59.999999Z")->millis(), 0) << "toward zero";
    // Besides malformed text, these include well-formed dates that do not exist, such as 30
    // February and hour 25, a decimal point without digits, and a valid time followed by extra
    // letters.
    for (const char* bad : {"", "2024-13-01T00:00:00Z", "2024-02-30", "2024-03-05T25:00:00Z", "2024-03-05T18:04:09.Z",
                            "2024-03-05T18:04:09Zjunk", "yesterday"})
        EXPECT_FALSE(UtcTime::parseIso8601(QString::fromLatin1(bad))) << bad;
}

TEST(SyncDocumentTest, ATextWithoutZoneIsLocalTime) {
    // A null array means the variable was not set at all, which differs from set but empty; the
    // restore below needs that difference.
    const QByteArray saved = qgetenv("TZ");
    // POSIX zone strings count the offset westward, so the minus sign puts local time ahead of
    // UTC.
    qputenv("TZ", "UTC-01:00"); // one hour ahead of UTC
    // The C library may keep the zone it read earlier; this makes it read TZ again.
    tzset();
    const auto local = UtcTime::parseIso8601(u"2024-03-05T18:04:09.120");
    const auto dateOnly = UtcTime::parseIso8601(u"2024-03-05");
    // The zone is restored before the assertions, because a failing ASSERT leaves the function and
    // would hand the changed zone to later tests in the process.
    if (saved.isNull()) qunsetenv("TZ");
    else qputenv("TZ", saved);
    tzset();
    ASSERT_TRUE(local && dateOnly);
    EXPECT_EQ(local->toIso8601(), "2024-03-05T17:04:09.120Z");
    // A date alone means local midnight, which at one hour ahead is 23:00 UTC on the day before.
    EXPECT_EQ(dateOnly->toIso8601(), "2024-03-04T23:00:00.000Z");
}

TEST(SyncDocumentTest, WritersKeepKeyOrderRealFractionsAndUtcDates) {
    const UtcTime t = *UtcTime::parseIso8601(u"2024-03-05T18:04:09.120345Z");
    // Non-ASCII letters are written as they are, not as escapes. Unlike the text form, the JSON
    // holds the full address.
    EXPECT_EQ(Playlist({"XC_1", "Ünï", "http://h/?username=a&password=b", t, t}).toJson().dump(),
              R"({"id":"XC_1","name":"Ünï","url":"http://h/?username=a&password=b",)"
              R"("addDate":"2024-03-05T18:04:09.120345Z","lastModificationDate":"2024-03-05T18:04:09.120345Z"})");
    // A percent of zero must be written as 0.0, since the reader refuses the integer 0.
    const PendingContent movie{"XC_1", t, false, SyncContentType::Movie, 8, -1, 0.0, 0};
    const PendingContent episode{"XC_1", t, true, SyncContentType::Series, 10, 55, 1.0, 30000};
    EXPECT_EQ(movie.toJson().dump(),
              R"({"playlist":"XC_1","date":"2024-03-05T18:04:09.120345Z","isDeleted":false,"type":"Movie",)"
              R"("contentId":8,"episodeId":-1,"percent":0.0,"positionInMilliseconds":0})");
    EXPECT_EQ(SyncUpload({{"XC_1", "XC_2"}, QList<PendingContent>{episode}}).toBody(),
              R"({"installedPlaylists":["XC_1","XC_2"],"items":[{"playlist":"XC_1","date":"2024-03-05T18:04:09.120345Z",)"
              R"("isDeleted":true,"type":"Series","contentId":10,"episodeId":55,"percent":1.0,"positionInMilliseconds":30000}]})");
    const Group group{"g1", "News", SyncContentType::Channel, t, t, {ItemInGroup{4711, "XC_1", t, false}}, false};
    // Kinds are written with a capital first letter, whatever letter case the reader accepts.
    EXPECT_EQ(group.toJson().dump(),
              R"({"id":"g1","name":"News","type":"Channel","creationDate":"2024-03-05T18:04:09.120345Z",)"
              R"("lastModificationDate":"2024-03-05T18:04:09.120345Z","items":[{"id":4711,"playlist":"XC_1",)"
              R"("date":"2024-03-05T18:04:09.120345Z","isRemoved":false}],"isDeleted":false})");
    EXPECT_EQ(FavoriteContent({"XC_1", true, UtcTime::fromMillis(0), SyncContentType::Series, 7}).toJson().dump(),
              R"({"playlist":"XC_1","isFavorite":true,"date":"1970-01-01T00:00:00.000Z","type":"Series","contentId":7})");
    // With nothing to send, the items key is still written, with an empty list.
    EXPECT_EQ(SyncUpload({{"XC_1"}, QList<FavoriteContent>{}}).toBody(), R"({"installedPlaylists":["XC_1"],"items":[]})");

    // What is written reads back the same.
    EXPECT_EQ(Group::fromJson(Json::parse(group.toJson().dump())), group);
    // The time has microseconds, so equality also shows that none are lost on the round trip.
    EXPECT_EQ(PendingContent::fromJson(Json::parse(episode.toJson().dump())), episode);
}

TEST(SyncDocumentTest, RepliesDecodeByTheirCharsetAndUtf8WithoutOne) {
    const QByteArray body = QByteArray(R"({"uid": "Zoë", "devices": [], "playlists": [], "deletedPlaylists": [],)"
                                       R"( "disabledPlaylists": [], "favorites": [], "pending": [], "groups": []})");
    EXPECT_EQ(parseSyncUser(body, "application/json").uid, "Zoë");
    EXPECT_EQ(parseSyncUser(body, "application/json; charset=\"UTF-8\"").uid, "Zoë");
    // An unknown charset name falls back to UTF-8 instead of failing.
    EXPECT_EQ(parseSyncUser(body, "application/json; charset=x-unknown").uid, "Zoë");
    // The UTF-8 letter ë is two bytes, which ISO-8859-1 reads as two characters; the odd result
    // shows that the declared charset is obeyed.
    EXPECT_EQ(parseSyncUser(body, "application/json;charset=ISO-8859-1").uid, QString::fromLatin1("Zo\xc3\xab"));
    EXPECT_EQ(parseSyncUser(body, {}).uid, "Zoë");
    // Text that is not JSON, JSON that is no object, and an empty body all end in the same error
    // type.
    EXPECT_THROW(parseSyncUser("<html>Bad gateway</html>", "text/html"), AppError);
    EXPECT_THROW(parseSyncUser("[]", "application/json"), AppError);
    EXPECT_THROW(parseSyncUser("", "application/json"), AppError);

    // A null id_token is read as an absent value, whereas a null customName above is an error.
    EXPECT_EQ(AppleSignInMessage::fromJson(Json::parse(R"({"id_token": null, "code": "c"})")),
              (AppleSignInMessage{std::nullopt, "c"}));
}

} // namespace
} // namespace vireo::sync
