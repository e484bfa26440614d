/*
 * Value types for the categories, channels, movies, series and episodes that the store keeps. Each
 * struct joins its fields with a static mapping(), which describes them to the store, and a
 * defaulted comparison over every field. Where a field is std::optional, an absent value stays
 * distinct from zero or an empty text. The details structs stand apart from RealmMovie and
 * RealmSeries and have keys of their own.
 */
#pragma once

#include "core/store/mapping.h"

#include <QList>
#include <QString>
#include <optional>

namespace vireo {

struct RealmCategory {
    QString internal_id;
    // Stored as a position, so reordering CategoryType would change what existing rows mean.
    qint64 type = 0; // CategoryType index: 0 live, 1 movies, 2 series
    QString name;
    qint64 num = 0;
    static const ClassMapping& mapping();
    bool operator==(const RealmCategory&) const = default;
};

struct RealmChannel {
    QString internal_id;
    std::optional<QString> name;
    // Held as a list, so operator== heeds the order: {a, b} and {b, a} compare unequal although
    // they are the same set.
    QList<QString> internal_categories; // set
    qint64 num = 0;
    std::optional<QString> icon;
    std::optional<QString> epg_name;
    qint64 replay_duration_hours = 0;
    qint64 add_date_ms = 0;
    std::optional<QString> onestream_replay_id;
    static const ClassMapping& mapping();
    bool operator==(const RealmChannel&) const = default;
};

struct RealmMovie {
    QString internal_id;
    std::optional<qint64> tmdb_id;
    std::optional<QString> name;
    QList<QString> internal_categories;  // set
    QList<QString> container_extensions; // set
    qint64 last_modification_date = 0;
    std::optional<QString> cover;
    std::optional<double> rating_on_ten;
    QString fts_name;
    static const ClassMapping& mapping();
    bool operator==(const RealmMovie&) const = default;
};

struct RealmMovieDetails {
    QString internal_movie_id;
    std::optional<qint64> tmdb_id;
    std::optional<QString> name;
    std::optional<QString> tmdb_name;
    qint64 download_date = 0;
    std::optional<QString> backdrop;
    std::optional<QString> cover;
    std::optional<QString> logo;
    std::optional<double> rating;
    std::optional<qint64> release_date_epoch_ms;
    // Milliseconds, whereas RealmSeries and RealmEpisode count minutes: an hour and a half is
    // 5400000 here and 90 there.
    std::optional<qint64> duration_ms;
    std::optional<QString> long_description;
    std::optional<QString> short_description;
    std::optional<QString> trailer;
    std::optional<bool> bad_meta_data;
    // Unset is nullopt here, while last_meta_data_fetch in RealmSeriesDetails starts at 0.
    std::optional<qint64> last_metadata_fetch;
    static const ClassMapping& mapping();
    bool operator==(const RealmMovieDetails&) const = default;
};

struct RealmSeries {
    QString internal_id;
    std::optional<qint64> tmdb_id;
    std::optional<QString> name;
    QList<QString> internal_categories; // set
    qint64 last_modification_date = 0;
    std::optional<QString> cover;
    std::optional<QString> backdrop;
    std::optional<double> rating_on_ten;
    std::optional<QString> long_description;
    std::optional<qint64> release_date;
    std::optional<qint64> duration_minutes;
    std::optional<QString> youtube_trailer;
    QString fts_name;
    static const ClassMapping& mapping();
    bool operator==(const RealmSeries&) const = default;
};

// An aggregate without constructors, like the other structs here: positional initialisers follow
// the declaration order, so a field put in the middle shifts those after it.
struct RealmSeriesDetails {
    QString internal_series_id;
    std::optional<qint64> tmdb_id;
    std::optional<QString> name;
    std::optional<QString> tmdb_name;
    qint64 download_date = 0;
    std::optional<QString> cover;
    std::optional<QString> backdrop;
    std::optional<QString> logo;
    std::optional<double> rating_on_ten;
    std::optional<QString> short_desc;
    std::optional<QString> long_desc;
    std::optional<qint64> release_date;
    std::optional<QString> youtube_trailer;
    std::optional<qint64> episode_duration_minutes;
    std::optional<bool> bad_meta_data;
    qint64 last_meta_data_fetch = 0;
    static const ClassMapping& mapping();
    bool operator==(const RealmSeriesDetails&) const = default;
};

struct RealmEpisode {
    QString internal_id;
    QString internal_series_id;
    qint64 last_modification_date = 0;
    // Optional, so a real 0 can be told from a missing number; num in RealmChannel has no such
    // distinction.
    std::optional<qint64> num;
    std::optional<qint64> season;
    std::optional<QString> title;
    std::optional<QString> short_desc;
    std::optional<QString> long_desc;
    std::optional<QString> cover;
    std::optional<qint64> duration_minutes;
    std::optional<double> rating_on_ten;
    QList<QString> container_extensions; // set
    static const ClassMapping& mapping();
    bool operator==(const RealmEpisode&) const = default;
};

} // namespace vireo
