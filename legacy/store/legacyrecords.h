/*
 * Gives the stored records of the old database as plain value structs and ties their fields to
 * stored properties through compile-time tables. A collection struct also names its key member:
 * the engine hands the key over apart from the record's bytes, and attachRecord writes it into
 * that member once the properties are read. Embedded structs have no key; they carry a slot number
 * for finding their offsets and live inside the bytes of their owner. A channel group additionally
 * holds a link whose members the engine keeps apart, and attachRecord binds that link too.
 */
#pragma once

#include "legacy/store/legacydescriptors.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <optional>
#include <tuple>
#include <variant>

namespace vireo {

// LegacyToManyLink holds only pointers to these two, so forward declarations are enough.
class LegacyDatabase;
struct LegacyLinkSchema;

// The record types of the legacy store, one struct per collection and embedded type, each with
// its descriptor table (properties(), in property id order). Names are the stored names.

// ---- embedded types ------------------------------------------------------------------------------

struct IsarFavorite {
    static constexpr const char* kName = "IsarFavorite";
    // Index into LegacyEmbeddedOffsets::byType. The embedded types use 0 to 3, each once: with a
    // shared number one type would be read with the other's offsets, and 4 would lie past the
    // array.
    static constexpr int kEmbeddedSlot = 0;
    // Described as a long and not as a date-time, so the number stands as it is and its unit is
    // not fixed here. Compare IsarMigration::date.
    qint64 date = 0;
    bool isFavorite = false;
    static constexpr auto properties() {
        using namespace legacyprop;
        // Both members are plain, so both descriptors get Mode::Plain. Turning a member into a
        // std::optional would switch its mode to Optional with no change to this line, and with it
        // how the property is stored.
        return std::tuple{int64("date", &IsarFavorite::date), boolean("isFavorite", &IsarFavorite::isFavorite)};
    }
    // The user data records compare their optional embedded members through this operator; without
    // it their own defaulted comparison would be deleted.
    bool operator==(const IsarFavorite&) const = default;
};

// Part of the user data of channels, movies and episodes, but not of series. Only the two
// languages can be none, which is a different value from an empty string; the other fields hold
// their default when nothing was set.
struct IsarPlayback {
    static constexpr const char* kName = "IsarPlayback";
    static constexpr int kEmbeddedSlot = 1;
    std::optional<QString> audioLanguage;
    qint64 date = 0;
    bool isDeleted = false;
    double percent = 0.0;
    qint64 positionInMilliseconds = 0;
    std::optional<QString> textLanguage;
    static constexpr auto properties() {
        using namespace legacyprop;
        using T = IsarPlayback;
        return std::tuple{text("audioLanguage", &T::audioLanguage), int64("date", &T::date),
                          boolean("isDeleted", &T::isDeleted), real("percent", &T::percent),
                          int64("positionInMilliseconds", &T::positionInMilliseconds),
                          text("textLanguage", &T::textLanguage)};
    }
    // percent is compared as a double, so a record that holds NaN there does not equal even its
    // own copy.
    bool operator==(const IsarPlayback&) const = default;
};

// Has the same shape as IsarFavorite but must stay a type of its own: it has its own slot number,
// and LegacyValue tells the two apart by type.
struct IsarVisibility {
    static constexpr const char* kName = "IsarVisibility";
    static constexpr int kEmbeddedSlot = 2;
    qint64 date = 0;
    bool isVisible = false;
    static constexpr auto properties() {
        using namespace legacyprop;
        return std::tuple{int64("date", &IsarVisibility::date), boolean("isVisible", &IsarVisibility::isVisible)};
    }
    bool operator==(const IsarVisibility&) const = default;
};

// An element of IsarChannelGroupV2::embeddedChannels. It names its channel by playlist uuid and
// channel id together and has no key, whereas IsarChannelInGroup is a record of its own with a key
// and only a channel id.
struct IsarEmbeddedChannelInGroup {
    static constexpr const char* kName = "IsarEmbeddedChannelInGroup";
    static constexpr int kEmbeddedSlot = 3;
    QString playlistUUID;
    qint64 channelId = 0;
    qint64 date = 0;
    bool isRemoved = false;
    static constexpr auto properties() {
        using namespace legacyprop;
        using T = IsarEmbeddedChannelInGroup;
        // The table follows the property ids, not the fields: playlistUUID is declared first but
        // listed last. In these tables that order is also the byte order of the stored names,
        // which helps to find the place of an entry.
        return std::tuple{int64("channelId", &T::channelId), int64("date", &T::date),
                          boolean("isRemoved", &T::isRemoved), text("playlistUUID", &T::playlistUUID)};
    }
    bool operator==(const IsarEmbeddedChannelInGroup&) const = default;
};

// The offset lists of the four embedded types, as the engine gave them for the open store.
struct LegacyEmbeddedOffsets {
    // Borrowed pointers, null until legacyEmbeddedOffsets fills them. The lists they point to must
    // stay alive as long as this object or a copy of it is used.
    std::array<const LegacyOffsets*, 4> byType{};
    // Picks the slot at compile time, so of<IsarVisibility>() is *byType[2]. The entry must have
    // been filled before, because it is dereferenced without a test.
    template <typename E> const LegacyOffsets& of() const { return *byType[E::kEmbeddedSlot]; }
};

// The value of one property, as readRecordProperty answers it (monostate: none).
using LegacyValue = std::variant<std::monostate, bool, qint64, double, QDateTime, QString, QList<QString>, QList<qint64>,
                                 IsarFavorite, IsarPlayback, IsarVisibility, QList<std::optional<IsarEmbeddedChannelInGroup>>>;

// ---- collections -----------------------------------------------------------------------------------

struct IsarMigration {
    static constexpr const char* kName = "IsarMigration";
    // Held by the key alone. The table has no entry for it, so the record's bytes describe only
    // the date.
    qint64 version = 0;
    // The epoch is also what LegacyRecordReader::dateTimeAt gives for the null marker or an
    // outside slot, so a default record equals one that was read without a date.
    QDateTime date = QDateTime::fromMSecsSinceEpoch(0, Qt::LocalTime);
    static constexpr auto key = &IsarMigration::version;
    // dateTime accepts only a QDateTime member, so a bare integer here would not compile. The
    // stored number is in microseconds, while QDateTime keeps milliseconds.
    static constexpr auto properties() { return std::tuple{legacyprop::dateTime("date", &IsarMigration::date)}; }
    // QDateTime compares instants, so two records with the same moment in different time zones are
    // equal.
    bool operator==(const IsarMigration&) const = default;
};

struct IsarCategory {
    static constexpr const char* kName = "IsarCategory";
    qint64 id = 0;
    QString name;
    qint64 type = 0;
    qint64 num = 0;
    // attachRecord assigns the engine's key through this pointer as record.*R::key. A collection
    // type without it would not compile there, and one that names the wrong member would get its
    // key in that field.
    static constexpr auto key = &IsarCategory::id;
    static constexpr auto properties() {
        using namespace legacyprop;
        using T = IsarCategory;
        // id_as_index has no member of its own. keyCopy points at id, so the stored copy cannot
        // drift from the key.
        return std::tuple{keyCopy("id_as_index", &T::id), text("name", &T::name), int64("num", &T::num),
                          int64("type", &T::type)};
    }
    bool operator==(const IsarCategory&) const = default;
};

// Keyed by category_id itself, so a category has at most one such record.
struct IsarCategoryUserData {
    static constexpr const char* kName = "IsarCategoryUserData";
    std::optional<qint64> favorite_date;
    // Visibility is held twice and in opposite senses: is_hidden true corresponds to isVisible
    // false in visibilityData. Nothing here keeps the two in step, and either can be none while
    // the other is set. Code that reads or changes one has to consider the other.
    std::optional<bool> is_hidden;
    qint64 category_id = 0;
    std::optional<IsarVisibility> visibilityData;
    static constexpr auto key = &IsarCategoryUserData::category_id;
    static constexpr auto properties() {
        using namespace legacyprop;
        using T = IsarCategoryUserData;
        // The key copy takes a plain qint64 member, whereas object requires a std::optional member
        // and is always in Mode::Optional.
        return std::tuple{keyCopy("category_id_as_index", &T::category_id), int64("favorite_date", &T::favorite_date),
                          boolean("is_hidden", &T::is_hidden), object("visibilityData", &T::visibilityData)};
    }
    bool operator==(const IsarCategoryUserData&) const = default;
};

struct IsarChannel {
    static constexpr const char* kName = "IsarChannel";
    qint64 id = 0;
    qint64 category_id = 0;
    qint64 num = 0;
    QString url;
    QString name;
    std::optional<QString> icon;
    std::optional<QString> epg_name;
    bool has_replay = false;
    qint64 replay_duration = 0;
    // None and an empty list are different values and compare unequal. category_id is a separate
    // property, and nothing here makes the list contain it.
    std::optional<QList<qint64>> categories;
    static constexpr auto key = &IsarChannel::id;
    static constexpr auto properties() {
        using namespace legacyprop;
        using T = IsarChannel;
        // Two entries are derived: id_as_index from the key and nameWords from name, cut at
        // spaces, so "News One HD" gives News, One and HD. Neither has a field to set; changing id
        // or name changes them.
        return std::tuple{int64List("categories", &T::categories), int64("category_id", &T::category_id),
                          text("epg_name", &T::epg_name), boolean("has_replay", &T::has_replay),
                          text("icon", &T::icon), keyCopy("id_as_index", &T::id), text("name", &T::name),
                          words("nameWords", &T::name), int64("num", &T::num),
                          int64("replay_duration", &T::replay_duration), text("url", &T::url)};
    }
    bool operator==(const IsarChannel&) const = default;
};

struct IsarChannelUserData {
    static constexpr const char* kName = "IsarChannelUserData";
    std::optional<qint64> favorite_date;
    std::optional<qint64> last_watch_date;
    std::optional<bool> is_hidden;
    std::optional<bool> hide_watch;
    std::optional<bool> is_favorite;
    // This is the key; category_id below it is an ordinary property. The table shows the
    // difference, with keyCopy for the one and int64 for the other, so swapping them would file
    // records under the category.
    qint64 channel_id = 0;
    qint64 category_id = 0;
    // The embedded objects stand beside flat fields on the same matters, such as favoriteData
    // beside favorite_date and is_favorite. They are stored as separate properties, and no field
    // is computed from another.
    std::optional<IsarPlayback> playbackData;
    std::optional<IsarFavorite> favoriteData;
    std::optional<IsarVisibility> visibilityData;
    static constexpr auto key = &IsarChannelUserData::channel_id;
    static constexpr auto properties() {
        using namespace legacyprop;
        using T = IsarChannelUserData;
        return std::tuple{int64("category_id", &T::category_id), keyCopy("channel_id_as_index", &T::channel_id),
                          object("favoriteData", &T::favoriteData), int64("favorite_date", &T::favorite_date),
                          boolean("hide_watch", &T::hide_watch), boolean("is_favorite", &T::is_favorite),
                          boolean("is_hidden", &T::is_hidden), int64("last_watch_date", &T::last_watch_date),
                          object("playbackData", &T::playbackData), object("visibilityData", &T::visibilityData)};
    }
    bool operator==(const IsarChannelUserData&) const = default;
};

// The members of a group's channels link. The key is independent of channel_id, so several records
// can name the same channel, and a lookup by channel has to compare channel_id and not the key.
struct IsarChannelInGroup {
    static constexpr const char* kName = "IsarChannelInGroup";
    qint64 id = 0;
    qint64 channel_id = 0;
    qint64 add_date = 0;
    // Three states: none, false and true. Testing only has_value() would take a stored false for
    // present.
    std::optional<bool> present;
    static constexpr auto key = &IsarChannelInGroup::id;
    static constexpr auto properties() {
        using namespace legacyprop;
        using T = IsarChannelInGroup;
        return std::tuple{int64("add_date", &T::add_date), int64("channel_id", &T::channel_id),
                          boolean("present", &T::present)};
    }
    bool operator==(const IsarChannelInGroup&) const = default;
};

// A to-many link of a record, bound by attachRecord; its members are stored by the engine, apart
// from the record's bytes. Not part of the record's value.
template <typename T>
struct LegacyToManyLink {
    // Null until attachRecord binds the link, so a group built by hand has no database to query.
    // The database is borrowed, not owned.
    LegacyDatabase* database = nullptr;
    const LegacyLinkSchema* schema = nullptr;
    // The group's key at the time of binding. A later change to the group's id does not reach this
    // copy.
    qint64 owner = 0;
    // Read this together with isLoaded: an empty list means that the group has no links only when
    // isLoaded is true. Otherwise the links have not been fetched yet.
    QList<T> loaded; // the loaded link set
    bool isLoaded = false;
    // Always equal, so that the defaulted comparison of a group skips its link. Comparing the
    // members instead would make a group read from the store differ from the same group built by
    // hand, because only the first has a database pointer and an owner.
    bool operator==(const LegacyToManyLink&) const { return true; }
};

// Holds its channels in two ways. embeddedChannels is part of the record's bytes and is written
// with them, while the channels link has no table entry and is changed through addGroupLinks and
// resetGroupLinks inside a write transaction. Putting the group therefore does not store its
// links, and two groups that differ only in links compare equal.
struct IsarChannelGroupV2 {
    static constexpr const char* kName = "IsarChannelGroupV2";
    qint64 id = 0;
    QString uuid;
    QString name;
    qint64 profile_id = 0;
    qint64 creation_date = 0;
    LegacyToManyLink<IsarChannelInGroup> channels;
    // An element can itself be none, which differs from an element with default values, so test
    // each one before use. In the bytes a missing element is entry 0 and an existing one its
    // length plus one. Unlike IsarChannel::categories, the list as a whole cannot be none; an
    // absent one reads as empty.
    QList<std::optional<IsarEmbeddedChannelInGroup>> embeddedChannels;
    std::optional<bool> deleted;
    std::optional<qint64> lastModificationDate;
    static constexpr auto key = &IsarChannelGroupV2::id;
    static constexpr auto properties() {
        using namespace legacyprop;
        using T = IsarChannelGroupV2;
        // objectList accepts only a list of optional elements, so the member's type cannot be
        // simplified to a plain list without a new kind of descriptor.
        return std::tuple{int64("creation_date", &T::creation_date), boolean("deleted", &T::deleted),
                          objectList("embeddedChannels", &T::embeddedChannels),
                          int64("lastModificationDate", &T::lastModificationDate), text("name", &T::name),
                          int64("profile_id", &T::profile_id), text("uuid", &T::uuid)};
    }
    bool operator==(const IsarChannelGroupV2&) const = default;
};

struct IsarMovie {
    static constexpr const char* kName = "IsarMovie";
    qint64 id = 0;
    qint64 category_id = 0;
    qint64 last_modification_date = 0;
    QString url;
    // Optional here but plain in IsarChannel, so code shared by both has to handle none. The
    // derived nameWords is then an empty list.
    std::optional<QString> name;
    std::optional<QString> cover;
    // None means that no rating is stored and is not the same as 0.0.
    std::optional<double> rating;
    std::optional<qint64> tmdb_id;
    static constexpr auto key = &IsarMovie::id;
    static constexpr auto properties() {
        using namespace legacyprop;
        using T = IsarMovie;
        return std::tuple{int64("category_id", &T::category_id), text("cover", &T::cover), keyCopy("id_as_index", &T::id),
                          int64("last_modification_date", &T::last_modification_date), text("name", &T::name),
                          words("nameWords", &T::name), real("rating", &T::rating), int64("tmdb_id", &T::tmdb_id),
                          text("url", &T::url)};
    }
    bool operator==(const IsarMovie&) const = default;
};

struct IsarMovieDetails {
    static constexpr const char* kName = "IsarMovieDetails";
    qint64 movie_id = 0;
    qint64 download_date = 0;
    // A field added here also needs a table entry at the place of its property id. Without one it
    // would still count in operator== but never be stored, so a record would no longer equal
    // itself after a write and a read.
    std::optional<QString> name, backdrop, cover, logo;
    std::optional<double> rating;
    std::optional<qint64> release_date_epoch_milliseconds, duration_in_milliseconds;
    std::optional<QString> long_description, short_description, casting, directors, genres, trailer;
    std::optional<qint64> fetch_date, tmdb_id;
    static constexpr auto key = &IsarMovieDetails::movie_id;
    static constexpr auto properties() {
        using namespace legacyprop;
        using T = IsarMovieDetails;
        // text, real and int64 accept a member of whatever type; the factory chosen here, not the
        // field, decides the stored type. Match the two by hand when adding a property.
        return std::tuple{text("backdrop", &T::backdrop), text("casting", &T::casting), text("cover", &T::cover),
                          text("directors", &T::directors), int64("download_date", &T::download_date),
                          int64("duration_in_milliseconds", &T::duration_in_milliseconds),
                          int64("fetch_date", &T::fetch_date), text("genres", &T::genres), text("logo", &T::logo),
                          text("long_description", &T::long_description), keyCopy("movie_id_as_index", &T::movie_id),
                          text("name", &T::name), real("rating", &T::rating),
                          int64("release_date_epoch_milliseconds", &T::release_date_epoch_milliseconds),
                          text("short_description", &T::short_description), int64("tmdb_id", &T::tmdb_id),
                          text("trailer", &T::trailer)};
    }
    bool operator==(const IsarMovieDetails&) const = default;
};

struct IsarMovieUserData {
    static constexpr const char* kName = "IsarMovieUserData";
    // The flat playback fields can be none one by one, whereas playbackData is present or absent
    // as a whole and fills unset numbers with 0. A missing position and a position of 0 can
    // therefore be told apart only in the flat fields.
    std::optional<qint64> favorite_date, playback_date, playback_position_in_milliseconds;
    std::optional<double> playback_percent;
    std::optional<bool> is_favorite, is_hidden;
    qint64 movie_id = 0;
    std::optional<IsarPlayback> playbackData;
    std::optional<IsarFavorite> favoriteData;
    std::optional<IsarVisibility> visibilityData;
    static constexpr auto key = &IsarMovieUserData::movie_id;
    static constexpr auto properties() {
        using namespace legacyprop;
        using T = IsarMovieUserData;
        // favoriteData comes before favorite_date because D is 0x44 and the underscore 0x5F. A
        // sort that ignores case would swap them, since d is 0x64, and break the order by property
        // id.
        return std::tuple{object("favoriteData", &T::favoriteData), int64("favorite_date", &T::favorite_date),
                          boolean("is_favorite", &T::is_favorite), boolean("is_hidden", &T::is_hidden),
                          keyCopy("movie_id_as_index", &T::movie_id), object("playbackData", &T::playbackData),
                          int64("playback_date", &T::playback_date), real("playback_percent", &T::playback_percent),
                          int64("playback_position_in_milliseconds", &T::playback_position_in_milliseconds),
                          object("visibilityData", &T::visibilityData)};
    }
    bool operator==(const IsarMovieUserData&) const = default;
};

// The playlist that LegacyIdRange works with. Its id fixes which record ids belong to it: id 2
// owns 20,000,000 to 29,999,999. Changing the id of a stored profile would detach it from those
// records.
struct IsarProfile {
    static constexpr const char* kName = "IsarProfile";
    qint64 id = 0;
    QString accountName;
    std::optional<QString> allowedOutputFormats;
    std::optional<qint64> epg_history_days;
    qint64 epg_time_offset_in_minutes = 0;
    std::optional<qint64> expirationDate;
    bool hasSeenOnBoarding = false;
    // An optional integer, although the flags around it are bools, and the table stores it as a
    // long. Testing it like a bool only tells whether a value is present, so a stored 0 would
    // pass.
    std::optional<qint64> isActive;
    bool isChannelSyncEnabled = false;
    bool isEpgSyncEnabled = false;
    bool isMovieSyncEnabled = false;
    bool isSeriesSyncEnabled = false;
    std::optional<bool> is_syncing;
    std::optional<qint64> lastCloudSyncDate;
    qint64 lastSyncInstantInMilliseconds = 0;
    std::optional<qint64> maxConnections;
    std::optional<QString> message;
    std::optional<QString> password;
    std::optional<qint64> port;
    std::optional<QString> protocol;
    std::optional<QString> relatedUserUid;
    qint64 sync_interval_in_days = 0;
    qint64 type = 0;
    std::optional<QString> url;
    std::optional<QString> userName;
    // legacyContentKey builds its keys from this value and gives none for the playlist's records
    // when it is missing or blank.
    std::optional<QString> uuid;
    static constexpr auto key = &IsarProfile::id;
    static constexpr auto properties() {
        using namespace legacyprop;
        using T = IsarProfile;
        // Capitals sort before the underscore here too, so isSeriesSyncEnabled precedes
        // is_syncing. id_as_index is the only derived entry; the remaining ones each fill a field
        // of their own.
        return std::tuple{text("accountName", &T::accountName), text("allowedOutputFormats", &T::allowedOutputFormats),
                          int64("epg_history_days", &T::epg_history_days),
                          int64("epg_time_offset_in_minutes", &T::epg_time_offset_in_minutes),
                          int64("expirationDate", &T::expirationDate), boolean("hasSeenOnBoarding", &T::hasSeenOnBoarding),
                          keyCopy("id_as_index", &T::id), int64("isActive", &T::isActive),
                          boolean("isChannelSyncEnabled", &T::isChannelSyncEnabled),
                          boolean("isEpgSyncEnabled", &T::isEpgSyncEnabled),
                          boolean("isMovieSyncEnabled", &T::isMovieSyncEnabled),
                          boolean("isSeriesSyncEnabled", &T::isSeriesSyncEnabled), boolean("is_syncing", &T::is_syncing),
                          int64("lastCloudSyncDate", &T::lastCloudSyncDate),
                          int64("lastSyncInstantInMilliseconds", &T::lastSyncInstantInMilliseconds),
                          int64("maxConnections", &T::maxConnections), text("message", &T::message),
                          text("password", &T::password), int64("port", &T::port), text("protocol", &T::protocol),
                          text("relatedUserUid", &T::relatedUserUid),
                          int64("sync_interval_in_days", &T::sync_interval_in_days), int64("type", &T::type),
                          text("url", &T::url), text("userName", &T::userName), text("uuid", &T::uuid)};
    }
    bool operator==(const IsarProfile&) const = default;
};

struct IsarSeries {
    static constexpr const char* kName = "IsarSeries";
    qint64 id = 0;
    qint64 category_id = 0;
    qint64 last_modification_date = 0;
    // One declaration for seven optional texts; their order here has no effect on the stored form,
    // which follows the table.
    std::optional<QString> name, cover, backdrop, description, director, casting, genre;
    std::optional<qint64> episode_duration;
    std::optional<double> rating;
    std::optional<qint64> release_date, tmdb_id;
    std::optional<QString> trailer;
    static constexpr auto key = &IsarSeries::id;
    static constexpr auto properties() {
        using namespace legacyprop;
        using T = IsarSeries;
        // The key copy and nameWords are derived, and the latter is empty when name is none.
        return std::tuple{text("backdrop", &T::backdrop), text("casting", &T::casting), int64("category_id", &T::category_id),
                          text("cover", &T::cover), text("description", &T::description), text("director", &T::director),
                          int64("episode_duration", &T::episode_duration), text("genre", &T::genre),
                          keyCopy("id_as_index", &T::id), int64("last_modification_date", &T::last_modification_date),
                          text("name", &T::name), words("nameWords", &T::name), real("rating", &T::rating),
                          int64("release_date", &T::release_date), int64("tmdb_id", &T::tmdb_id),
                          text("trailer", &T::trailer)};
    }
    bool operator==(const IsarSeries&) const = default;
};

// Repeats many properties of IsarSeries, such as name, cover and rating, in a record of its own
// under series_id. Neither record is filled from the other here, so the two can disagree. There is
// no nameWords entry, so the split name exists only in IsarSeries.
struct IsarSeriesDetails {
    static constexpr const char* kName = "IsarSeriesDetails";
    qint64 series_id = 0;
    qint64 download_date = 0;
    std::optional<QString> backdrop, casting, cover, director;
    std::optional<qint64> episode_duration, fetch_date;
    std::optional<QString> genre, logo, long_description, name;
    std::optional<double> rating;
    std::optional<qint64> release_date;
    std::optional<QString> short_description;
    std::optional<qint64> tmdb_id;
    std::optional<QString> trailer;
    static constexpr auto key = &IsarSeriesDetails::series_id;
    static constexpr auto properties() {
        using namespace legacyprop;
        using T = IsarSeriesDetails;
        // The key copy stands between release_date and short_description because its stored name
        // is series_id_as_index; a derived entry takes its place by id like the others.
        return std::tuple{text("backdrop", &T::backdrop), text("casting", &T::casting), text("cover", &T::cover),
                          text("director", &T::director), int64("download_date", &T::download_date),
                          int64("episode_duration", &T::episode_duration), int64("fetch_date", &T::fetch_date),
                          text("genre", &T::genre), text("logo", &T::logo), text("long_description", &T::long_description),
                          text("name", &T::name), real("rating", &T::rating), int64("release_date", &T::release_date),
                          keyCopy("series_id_as_index", &T::series_id), text("short_description", &T::short_description),
                          int64("tmdb_id", &T::tmdb_id), text("trailer", &T::trailer)};
    }
    bool operator==(const IsarSeriesDetails&) const = default;
};

// Has no playback fields, unlike the user data of movies and channels. For series, playback is
// kept per episode in IsarEpisodeUserData.
struct IsarSeriesUserData {
    static constexpr const char* kName = "IsarSeriesUserData";
    qint64 series_id = 0;
    std::optional<IsarFavorite> favoriteData;
    std::optional<qint64> favorite_date;
    std::optional<bool> is_favorite, is_hidden;
    std::optional<IsarVisibility> visibilityData;
    static constexpr auto key = &IsarSeriesUserData::series_id;
    static constexpr auto properties() {
        using namespace legacyprop;
        using T = IsarSeriesUserData;
        return std::tuple{object("favoriteData", &T::favoriteData), int64("favorite_date", &T::favorite_date),
                          boolean("is_favorite", &T::is_favorite), boolean("is_hidden", &T::is_hidden),
                          keyCopy("series_id_as_index", &T::series_id), object("visibilityData", &T::visibilityData)};
    }
    bool operator==(const IsarSeriesUserData&) const = default;
};

struct IsarEpisode {
    static constexpr const char* kName = "IsarEpisode";
    qint64 id = 0;
    // A plain property and not an engine link, so nothing in this struct ensures that such a
    // series exists.
    qint64 series_id = 0;
    qint64 last_modification_date = 0;
    QString url;
    // Both can be none, which is not the same as number or season 0, so sorting and display need a
    // case for it.
    std::optional<qint64> num, season;
    std::optional<QString> title, cover, short_description, long_description;
    std::optional<qint64> duration;
    std::optional<double> rating;
    static constexpr auto key = &IsarEpisode::id;
    static constexpr auto properties() {
        using namespace legacyprop;
        using T = IsarEpisode;
        return std::tuple{text("cover", &T::cover), int64("duration", &T::duration), keyCopy("id_as_index", &T::id),
                          int64("last_modification_date", &T::last_modification_date),
                          text("long_description", &T::long_description), int64("num", &T::num),
                          real("rating", &T::rating), int64("season", &T::season), int64("series_id", &T::series_id),
                          text("short_description", &T::short_description), text("title", &T::title),
                          text("url", &T::url)};
    }
    bool operator==(const IsarEpisode&) const = default;
};

// Keyed by episode_id, with series_id as an ordinary property. playback_date, playback_percent and
// playback_position stand beside playbackData and are stored separately from it.
struct IsarEpisodeUserData {
    static constexpr const char* kName = "IsarEpisodeUserData";
    qint64 episode_id = 0;
    std::optional<IsarPlayback> playbackData;
    std::optional<qint64> playback_date;
    std::optional<double> playback_percent;
    std::optional<qint64> playback_position;
    qint64 series_id = 0;
    static constexpr auto key = &IsarEpisodeUserData::episode_id;
    static constexpr auto properties() {
        using namespace legacyprop;
        using T = IsarEpisodeUserData;
        return std::tuple{keyCopy("episode_id_as_index", &T::episode_id), object("playbackData", &T::playbackData),
                          int64("playback_date", &T::playback_date), real("playback_percent", &T::playback_percent),
                          int64("playback_position", &T::playback_position), int64("series_id", &T::series_id)};
    }
    bool operator==(const IsarEpisodeUserData&) const = default;
};

// The id is held by the key alone, with no key copy among the properties. The remaining fields are
// stored as they are, and start and end are bare longs whose order nothing here checks.
struct IsarEpgV3 {
    static constexpr const char* kName = "IsarEpgV3";
    qint64 id = 0;
    QString groupName;
    qint64 profile = 0;
    QString uniqueId;
    qint64 start = 0;
    qint64 end = 0;
    std::optional<QString> title;
    std::optional<QString> description;
    static constexpr auto key = &IsarEpgV3::id;
    static constexpr auto properties() {
        using namespace legacyprop;
        using T = IsarEpgV3;
        return std::tuple{text("description", &T::description), int64("end", &T::end), text("groupName", &T::groupName),
                          int64("profile", &T::profile), int64("start", &T::start), text("title", &T::title),
                          text("uniqueId", &T::uniqueId)};
    }
    QString toString() const;
    bool operator==(const IsarEpgV3&) const = default;
};

} // namespace vireo
