/*
 * Plain value structs for what a user did with categories, channels, movies, series and episodes:
 * favourites, hiding and playback positions. The five records carry an id string, and four of them
 * hold their details as optional parts of the types RealmPlayback, RealmFavorite and
 * RealmVisibility. Each struct offers its stored layout through mapping() and compares by value.
 */
#pragma once

#include "core/store/mapping.h"

#include <QList>
#include <QString>
#include <optional>

namespace vireo {

struct RealmPlayback {
    qint64 date_ms = 0;
    bool is_deleted = false;
    qint64 duration_ms = 0;
    qint64 position_ms = 0;
    static const ClassMapping& mapping();
    bool operator==(const RealmPlayback&) const = default;
};

struct RealmFavorite {
    qint64 date_ms = 0;
    bool is_favorite = false;
    static const ClassMapping& mapping();
    bool operator==(const RealmFavorite&) const = default;
};

struct RealmVisibility {
    // Starts as true, unlike the other flags, so a newly created part does not hide anything.
    bool is_visible = true;
    qint64 date = 0;
    static const ClassMapping& mapping();
    bool operator==(const RealmVisibility&) const = default;
};

struct RealmCategoryUserData {
    QString internal_category_id;
    // No value is distinct from 0, which is itself a valid number of the type.
    std::optional<qint64> favorite_date;
    bool is_hidden = false;
    QList<qint64> ordering; // set; created empty
    static const ClassMapping& mapping();
    // Compares ordering by position too: [1, 2] and [2, 1] are unequal.
    bool operator==(const RealmCategoryUserData&) const = default;
};

struct RealmChannelUserData {
    QString internal_channel_id;
    // An empty optional is not equal to one holding a default RealmPlayback, so filling in a part
    // changes the record's equality even when all its values are zero.
    std::optional<RealmPlayback> playback;
    std::optional<RealmFavorite> favorite_data;
    std::optional<RealmVisibility> visibility;
    static const ClassMapping& mapping();
    bool operator==(const RealmChannelUserData&) const = default;
};

struct RealmMovieUserData {
    QString internal_movie_id;
    std::optional<RealmVisibility> visibility;
    std::optional<RealmFavorite> favorite_data;
    std::optional<RealmPlayback> playback;
    static const ClassMapping& mapping();
    bool operator==(const RealmMovieUserData&) const = default;
};

struct RealmSeriesUserData {
    QString internal_series_id;
    std::optional<RealmFavorite> favorite_data;
    std::optional<RealmVisibility> visibility;
    static const ClassMapping& mapping();
    bool operator==(const RealmSeriesUserData&) const = default;
};

struct RealmEpisodeUserData {
    QString internal_episode_id;
    // Repeated in each episode of a series; the mapping indexes it.
    QString internal_series_id;
    std::optional<RealmPlayback> playback;
    static const ClassMapping& mapping();
    bool operator==(const RealmEpisodeUserData&) const = default;
};

} // namespace vireo
