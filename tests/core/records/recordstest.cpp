/*
 * Pins down the text and equality rules of the records: content keys that parse back to the same
 * id, enum names, playback progress, texts that hide account data, and copies with another visual.
 * Most record texts are compared whole, so a field that is added, renamed or moved in toString()
 * makes a test fail here.
 */
#include "core/records/records.h"
#include "core/textform.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace vireo;
using namespace std::chrono_literals;

TEST(ContentId, KeysAndParseRoundTrip) {
    const ContentId xtream{"XC_1", IntExternalId{5}};
    EXPECT_EQ(xtream.key(), "XC_1#5");
    // The start of the playlist id decides how the rest is read: after "XC_" it must be a whole
    // number, after "1S_" it stays text, even if it is all digits as in "1S_ab#42".
    EXPECT_EQ(ContentId::parse("XC_1#5"), xtream);
    EXPECT_TRUE(ContentId::parse("XC_1#5").externalId.isInt());

    const ContentId negative{"XC_a", IntExternalId{-42}};
    EXPECT_EQ(ContentId::parse(negative.key()), negative);

    const ContentId oneStream{"1S_ab", StringExternalId{"42"}};
    EXPECT_EQ(oneStream.key(), "1S_ab#42");
    const auto parsed = ContentId::parse("1S_ab#42");
    EXPECT_EQ(parsed, oneStream);
    EXPECT_TRUE(parsed.externalId.isString());
    // Same digits, other kind: never equal.
    EXPECT_NE(parsed, (ContentId{"1S_ab", IntExternalId{42}}));

    // A 1-Stream id containing "#" survives the round trip.
    const ContentId withHash{"1S_ab", StringExternalId{"movie#7#x"}};
    // The key is cut at its first "#" only: "1S_ab#movie#7#x" gives "1S_ab" and "movie#7#x". A
    // playlist id with a "#" of its own would not come back whole.
    EXPECT_EQ(ContentId::parse(withHash.key()), withHash);
    // Empty text is a valid string id, whereas an empty number ("XC_1#" below) is an error.
    EXPECT_EQ(ContentId::parse("1S_ab#").externalId.stringValue(), "");
}

TEST(ContentId, DamagedKeysFail) {
    // Number parsing is strict: no hex, no leading space, no lone minus and nothing after the
    // digits. The twenty nines do not fit into 64 bits and must fail instead of wrapping round.
    // The first and last keys have no "#" at all.
    for (const char* key : {"XC_1", "XC_1#x1", "XC_1#", "XC_1#0x10", "XC_1# 5", "XC_1#5#6", "XC_1#-",
                            "XC_1#99999999999999999999", "1S_nohash"}) {
        EXPECT_THROW(ContentId::parse(QString::fromUtf8(key)), AppError) << key;
    }
}

TEST(ContentId, EqualIdsHashAlike) {
    QSet<ContentId> set{{"XC_1", IntExternalId{5}}, {"XC_1", IntExternalId{5}}, {"1S_1", StringExternalId{"5"}}};
    // The two equal ids fall together and the string id stays apart. Ids that are equal but hash
    // differently could both end up in the set.
    EXPECT_EQ(set.size(), 2);
    EXPECT_TRUE(set.contains(ContentId::parse("XC_1#5")));
    // std::hash is checked apart from the hash QSet uses, as each has to agree with the equality
    // on its own.
    EXPECT_EQ(std::hash<ContentId>{}({"XC_1", IntExternalId{5}}), std::hash<ContentId>{}(ContentId::parse("XC_1#5")));
}

TEST(Enums, TextFormsAndKinds) {
    EXPECT_EQ(toText(CategoryType::live), "CategoryType.live");
    EXPECT_EQ(toText(CategoryType::series), "CategoryType.series");
    EXPECT_EQ(toText(ProviderType::oneStream), "ProviderType.oneStream");
    EXPECT_EQ(toText(Source::tmdb), "Source.tmdb");
    EXPECT_EQ(toText(Kind::recentlyWatched), "Kind.recentlyWatched");
    EXPECT_EQ(valueName(ProviderType::xtream), "xtream");
    EXPECT_EQ(providerTypeOf("1S_x"), ProviderType::oneStream);
    EXPECT_EQ(providerTypeOf("XC_x"), ProviderType::xtream);
    // An unknown prefix does not fail but counts as xtream.
    EXPECT_EQ(providerTypeOf("other"), ProviderType::xtream);
    EXPECT_FALSE(isProvider(Source::local));
    EXPECT_FALSE(isProvider(Source::tmdb));
    EXPECT_TRUE(isProvider(Source::xtream));
    EXPECT_TRUE(isProvider(Source::oneStream));
}

TEST(Playback, Progress) {
    // Progress is position divided by duration, 500 / 2000 = 0.25. Zero by zero is set to 0.0 so
    // that no NaN comes out, but a position without a duration gives infinity, which callers have
    // to expect.
    EXPECT_EQ((Playback{0, 0ms, 0ms}).progress(), 0.0);
    EXPECT_EQ((Playback{0, 2000ms, 500ms}).progress(), 0.25);
    EXPECT_TRUE(std::isinf((Playback{0, 0ms, 10ms}).progress()));
}

TEST(TextForms, RecordsShowTheirFields) {
    // 100500 ms are 1 min 40.5 s, and 3723004 ms are 1 h 2 min 3.004 s. Hours are not padded, and
    // the first field, 123, is not part of the text.
    EXPECT_EQ((Playback{123, 100500ms, 3723004ms}).toString(),
              "Playback{duration: 0:01:40.500, position: 1:02:03.004}");
    EXPECT_EQ((Visual{"b", std::nullopt, "l"}).toString(), "Visual{backdrop: b, cover: null, logo: l}");

    ProviderData data;
    data.providerType = ProviderType::xtream;
    data.url = "http://host:8080/player_api.php?username=alice&password=s3cret";
    // Zero is a real date and shows as the start of 1970, not as null.
    data.expirationDate = 0;
    data.allowedOutputs = {"ts", "m3u8"};
    EXPECT_EQ(data.toString(),
              "ProviderData{providerType: ProviderType.xtream, url: http://host:8080/player_api.php?username=***&password=***, "
              "expirationDate: 1970-01-01 00:00:00.000Z, allowedOutputs: [ts, m3u8], timeZone: null}");

    PlaylistInfo playlist;
    playlist.id = "XC_1";
    playlist.providerData = data;
    playlist.epgSources = {EpgSource{.id = "e", .url = "http://h/xmltv.php?username=alice&password=s3cret"}};
    playlist.cloudSync = CloudSyncLinked{"u1", 0, true};
    // The account data stands in two addresses, the provider's and the guide source's, and both
    // have to be masked when the playlist prints its parts.
    const QString text = playlist.toString();
    EXPECT_FALSE(text.contains("s3cret")) << text.toStdString();
    EXPECT_FALSE(text.contains("alice")) << text.toStdString();
    EXPECT_TRUE(text.contains("cloudSync: CloudSyncLinked{userId: u1")) << text.toStdString();
    EXPECT_EQ(toText(CloudSyncPreferences{}), "CloudSyncOff{}");
    // Doubles print in their shortest form, and a whole one keeps its ".0".
    EXPECT_EQ(toText(0.1), "0.1");
    EXPECT_EQ(toText(-2.0), "-2.0");

    Movie movie;
    movie.identifier = {"XC_1", IntExternalId{7}};
    movie.name = {"Raw", "Title"};
    movie.ratingOnTen = 7.0;
    movie.tmdbId = 550;
    // The text starts with "Vod" although the type is Movie. It also leaves out fields such as
    // containerExtensions and playback, so two movies with the same text need not be equal.
    EXPECT_EQ(movie.toString(),
              "Vod{identifier: ContentId{playlistId: XC_1, externalId: 7}, categories: [], "
              "name: ContentName{raw: Raw, title: Title}, visual: Visual{backdrop: null, cover: null, logo: null}, "
              "favoriteData: null, visibilityData: null, description: Description{shortText: null, longText: null}, "
              "lastModificationDate: 1970-01-01 00:00:00.000Z, releaseDate: null, duration: null, ratingOnTen: 7.0, "
              "tmdbId: 550, youtubeTrailer: null, hasDetails: false}");

    Episode episode;
    episode.identifier = {"XC_1", IntExternalId{8}};
    episode.series = movie.identifier;
    episode.duration = 45min;
    episode.playback = Playback{1, 1ms, 1ms};
    // The playback set above does not appear in the text. An empty raw name prints as nothing,
    // while a missing title prints as null.
    EXPECT_EQ(episode.toString(),
              "Episode{identifier: ContentId{playlistId: XC_1, externalId: 8}, series: ContentId{playlistId: XC_1, externalId: 7}, "
              "season: 0, num: 0, name: ContentName{raw: , title: null}, description: Description{shortText: null, longText: null}, "
              "visual: Visual{backdrop: null, cover: null, logo: null}, duration: 0:45:00.000, "
              "lastModificationDate: 1970-01-01 00:00:00.000Z}");

    // For a value of several possible types, the text is that of the one it holds.
    EXPECT_EQ(toText(ChannelFilter{SpecialChannelList{Kind::favorites}}), "SpecialChannelList{kind: Kind.favorites}");
    EXPECT_EQ(toText(UserDataChange{HistoryRemoval{}}), "HistoryRemoval{}");
}

TEST(Records, WithVisualKeepsEveryOtherField) {
    Movie movie;
    movie.identifier = {"XC_1", IntExternalId{7}};
    movie.containerExtensions = {"mkv"};
    movie.playback = Playback{1, 10ms, 5ms};
    const Movie changed = movie.withVisual(Visual{"b", "c", "l"});
    EXPECT_EQ(changed.visual.cover, "c");
    Movie back = changed;
    back.visual = movie.visual;
    // With the old visual put back, the copy must equal the original. A field that withVisual()
    // forgot would differ here, which is why the movie has extensions and a playback that are not
    // defaults.
    EXPECT_EQ(back, movie);

    Series series;
    series.episodes = {Episode{}};
    EXPECT_EQ(series.withVisual(Visual{"b", {}, {}}).episodes.size(), 1);
}
