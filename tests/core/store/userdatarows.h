/*
 * Builds in memory one fixed set of store rows that a test can write and later compare with what
 * it reads back. Ids, texts and times are literals, so two calls give equal rows. The rows are
 * tied together by text keys alone: a channel and its user data share a key such as XC_a#101, an
 * episode names its series, and a group's channels name both channel and group. Changing a key in
 * one list therefore means changing it in the others. Optional fields are filled in some rows and
 * empty in others, so both forms occur.
 */
#pragma once

// The rows of a user's store that every layout change must keep: playlists, guide sources, the
// catalogue with its sets, user data (favourites, hidden marks, history) and groups.
#include "core/store/classes.h"

namespace vireo::test {

// Nothing here enforces the links between the lists; a user-data row belongs to an item only
// because their keys are equal.
struct UserDataRows {
    QList<RealmPlaylist> playlists;
    QList<RealmEpgSource> epgSources;
    QList<RealmCategory> categories;
    QList<RealmCategoryUserData> categoryData;
    QList<RealmChannel> channels;
    QList<RealmChannelUserData> channelData;
    QList<RealmMovie> movies;
    QList<RealmMovieUserData> movieData;
    QList<RealmSeries> series;
    QList<RealmSeriesUserData> seriesData;
    QList<RealmEpisode> episodes;
    QList<RealmEpisodeUserData> episodeData;
    QList<RealmGroup> groups;
};

// Sets hold their values in the store's order (sorted, each once).
inline UserDataRows userDataRows() {
    UserDataRows d;
    RealmPlaylist p;
    p.id = QStringLiteral("XC_a");
    // The accented letter lies outside ASCII, so a step that garbles text encoding changes this
    // value.
    p.name = QStringLiteral("Home \u00e9");
    p.refresh_preferences = RealmRefreshPreferences{true, true, false, 24, 1'700'000'000'000};
    p.cloud_preferences = RealmCloudSyncPreferences{true, 1'700'000'500'000, QStringLiteral("user-7")};
    p.url = QStringLiteral("http://tv.example.test:8080/?username=u&password=p");
    p.expiration_date_ms = 1'800'000'000'000;
    p.allowed_output_formats = {QStringLiteral("m3u8"), QStringLiteral("ts")};
    p.timezone = QStringLiteral("Europe/Berlin");
    p.epg_source = QStringLiteral("src1");
    d.playlists << p;
    // The second playlist sets only id, name and url, which leaves at their defaults the
    // preferences, dates and sets that the first one fills.
    RealmPlaylist q;
    q.id = QStringLiteral("1S_b");
    q.name = QStringLiteral("Second");
    q.url = QStringLiteral("http://other.example.test/");
    d.playlists << q;
    d.epgSources << RealmEpgSource{QStringLiteral("src1"), QStringLiteral("Guide"), QStringLiteral("http://epg.example.test/x.xml"),
                                   QStringLiteral("XC_a"), 2, 24, -60, 1'700'000'100'000};

    // The second name contains double quotes, which must survive any quoting or escaping on the
    // way through the store.
    d.categories << RealmCategory{QStringLiteral("XC_a#1"), 0, QStringLiteral("News"), 1}
                 << RealmCategory{QStringLiteral("XC_a#2"), 0, QStringLiteral("Sport \"live\""), 2}
                 << RealmCategory{QStringLiteral("XC_a#3"), 1, QStringLiteral("Films"), 3};
    // The two rows complement each other: the first has a time and an empty set, the second has no
    // time and a filled set with a negative member, in ascending order.
    d.categoryData << RealmCategoryUserData{QStringLiteral("XC_a#1"), 1'700'000'200'000, false, {}}
                   << RealmCategoryUserData{QStringLiteral("XC_a#3"), std::nullopt, true, {-4, 2, 9}};

    for (int i = 1; i <= 5; ++i) {
        RealmChannel c;
        c.internal_id = QStringLiteral("XC_a#%1").arg(100 + i);
        c.name = QStringLiteral("Kanal %1").arg(i);
        c.num = i;
        c.icon = QStringLiteral("http://logo.example.test/%1.png").arg(i);
        c.epg_name = QStringLiteral("kanal%1.de").arg(i);
        c.add_date_ms = 1'600'000'000'000 + i;
        // The two conditions give three shapes of set: channels 1, 3 and 5 are in both categories,
        // channel 2 is only in XC_a#1, and channel 4 is in none, so an empty set is covered too.
        if (i != 4) c.internal_categories << QStringLiteral("XC_a#1");
        if (i % 2) c.internal_categories << QStringLiteral("XC_a#2");
        d.channels << c;
    }
    RealmChannel odd;
    odd.internal_id = QStringLiteral("1S_b#x");
    // The key mixes a double quote, a backslash, an accented letter and a character that takes two
    // UTF-16 units. It also names a category that has no row in the categories list.
    odd.internal_categories = {QStringLiteral("1S_b#\"q\\\u00fc\U0001F3AC")};
    odd.onestream_replay_id = QStringLiteral("r1");
    odd.replay_duration_hours = 48;
    d.channels << odd;
    // Only channels 101 and 103 get user data, with different optional parts filled in each; the
    // other channels have no such row.
    d.channelData << RealmChannelUserData{QStringLiteral("XC_a#101"), std::nullopt, RealmFavorite{1'700'000'300'000, true}, std::nullopt}
                  << RealmChannelUserData{QStringLiteral("XC_a#103"), RealmPlayback{1'700'000'400'000, false, 0, 0}, std::nullopt,
                                          RealmVisibility{false, 1'700'000'400'001}};

    RealmMovie m;
    m.internal_id = QStringLiteral("XC_a#m1");
    m.tmdb_id = 603;
    m.name = QStringLiteral("Matrix");
    m.internal_categories = {QStringLiteral("XC_a#3")};
    m.container_extensions = {QStringLiteral("mkv"), QStringLiteral("mp4")};
    m.last_modification_date = 1'650'000'000'000;
    m.rating_on_ten = 8.7;
    m.fts_name = QStringLiteral("matrix");
    d.movies << m;
    // Starts as a copy, so whatever is not reset below, such as the name and the rating, stays
    // equal to the first movie.
    RealmMovie m2 = m;
    m2.internal_id = QStringLiteral("XC_a#m2");
    m2.internal_categories.clear();
    m2.container_extensions = {QStringLiteral("avi")};
    m2.tmdb_id.reset();
    d.movies << m2;
    d.movieData << RealmMovieUserData{QStringLiteral("XC_a#m1"), std::nullopt, RealmFavorite{5, true},
                                      RealmPlayback{1'700'000'600'000, false, 8'160'000, 3'000'000}};

    RealmSeries s;
    s.internal_id = QStringLiteral("XC_a#s1");
    s.name = QStringLiteral("Serie");
    // XC_a#9 has no category row: a reference to an absent category has to be kept like the other
    // one.
    s.internal_categories = {QStringLiteral("XC_a#3"), QStringLiteral("XC_a#9")};
    s.fts_name = QStringLiteral("serie");
    d.series << s;
    d.seriesData << RealmSeriesUserData{QStringLiteral("XC_a#s1"), RealmFavorite{6, true}, std::nullopt};
    RealmEpisode e;
    e.internal_id = QStringLiteral("XC_a#e1");
    e.internal_series_id = QStringLiteral("XC_a#s1");
    e.num = 1;
    e.season = 1;
    e.title = QStringLiteral("Pilot");
    e.container_extensions = {QStringLiteral("mkv")};
    d.episodes << e;
    d.episodeData << RealmEpisodeUserData{QStringLiteral("XC_a#e1"), QStringLiteral("XC_a#s1"),
                                          RealmPlayback{1'700'000'700'000, false, 2'400'000, 1'200'000}};

    RealmGroup g{QStringLiteral("g1"), QStringLiteral("Favourites"), 10, 20, false, {}, {}};
    // The channels are listed with 103 before 101, against key order, and the ordering below gives
    // them the same places, 0 and 1. Each entry's own key is the group id, a # and the channel
    // key.
    g.channels = {{QStringLiteral("g1#XC_a#103"), QStringLiteral("XC_a#103"), QStringLiteral("g1"), 11, false},
                  {QStringLiteral("g1#XC_a#101"), QStringLiteral("XC_a#101"), QStringLiteral("g1"), 12, true}};
    g.ordering = {{QStringLiteral("XC_a#103"), 0}, {QStringLiteral("XC_a#101"), 1}};
    d.groups << g << RealmGroup{QStringLiteral("g2"), QStringLiteral("Deleted"), 1, 2, true, {}, {}};
    return d;
}

} // namespace vireo::test
