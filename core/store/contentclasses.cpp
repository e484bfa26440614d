/*
 * Describes to the store how the content structs are laid out: each mapping() lists stored names
 * next to the member pointers that hold their values, and marks keys, indexes and full text. A
 * mapping is built on the first call and the same object is handed out afterwards. The compiler
 * checks the member pointer but not the spelling of the string beside it. A field added to a
 * struct takes part in its comparison at once, but is absent from the mapping until it gets a line
 * here.
 */
#include "core/store/contentclasses.h"

namespace vireo {

// QStringLiteral lays the text out at compile time, so the argument must be a string literal and
// the names need no allocation at run time.
#define VIREO_S(text) QStringLiteral(text)

// In each mapping() here T must name the class itself: a copied block with a stale T can still
// compile and would bind the members of another struct.
const ClassMapping& RealmCategory::mapping() {
    using T = RealmCategory;
    using B = store::MappingBuilder<T>;
    // A function-local static is initialised once even when several threads make the first call
    // together; the others wait until build() has returned.
    static const ClassMapping m = B(VIREO_S("RealmCategory"), false)
                                      .prop(VIREO_S("internal_id"), &T::internal_id, B::pk())
                                      .prop(VIREO_S("type"), &T::type)
                                      .prop(VIREO_S("name"), &T::name)
                                      .prop(VIREO_S("num"), &T::num)
                                      .build();
    // The reference stays valid until static objects are destroyed at exit, so callers may keep it
    // while the program runs.
    return m;
}

// internal_categories goes through setOf rather than prop because the member is a list, not a
// single value. epg_name and onestream_replay_id carry no mark, so no index is asked for on them.
const ClassMapping& RealmChannel::mapping() {
    using T = RealmChannel;
    using B = store::MappingBuilder<T>;
    // extraIndex names its property by string, apart from the prop line, so renaming the stored
    // add_date_ms means changing both strings.
    static const ClassMapping m = B(VIREO_S("RealmChannel"), false)
                                      .prop(VIREO_S("internal_id"), &T::internal_id, B::pk())
                                      .prop(VIREO_S("name"), &T::name, B::fullText())
                                      .setOf(VIREO_S("internal_categories"), &T::internal_categories)
                                      .prop(VIREO_S("num"), &T::num)
                                      .prop(VIREO_S("icon"), &T::icon)
                                      .prop(VIREO_S("epg_name"), &T::epg_name)
                                      .prop(VIREO_S("replay_duration_hours"), &T::replay_duration_hours)
                                      .prop(VIREO_S("add_date_ms"), &T::add_date_ms)
                                      .prop(VIREO_S("onestream_replay_id"), &T::onestream_replay_id)
                                      .extraIndex({VIREO_S("add_date_ms")})
                                      .build();
    return m;
}

// The fullText mark sits on name, while fts_name is a property of its own, listed in extraIndex.
// Nothing here derives one from the other, so whoever makes a row has to set both.
const ClassMapping& RealmMovie::mapping() {
    using T = RealmMovie;
    using B = store::MappingBuilder<T>;
    // tmdb_id is optional and therefore indexed rather than used as the key: a movie without one
    // still has its internal_id.
    static const ClassMapping m = B(VIREO_S("RealmMovie"), false)
                                      .prop(VIREO_S("internal_id"), &T::internal_id, B::pk())
                                      .prop(VIREO_S("tmdb_id"), &T::tmdb_id, B::index())
                                      .prop(VIREO_S("name"), &T::name, B::fullText())
                                      .setOf(VIREO_S("internal_categories"), &T::internal_categories)
                                      .setOf(VIREO_S("container_extensions"), &T::container_extensions)
                                      .prop(VIREO_S("last_modification_date"), &T::last_modification_date)
                                      .prop(VIREO_S("cover"), &T::cover)
                                      .prop(VIREO_S("rating_on_ten"), &T::rating_on_ten)
                                      .prop(VIREO_S("fts_name"), &T::fts_name)
                                      .extraIndex({VIREO_S("fts_name")})
                                      .build();
    return m;
}

// The key is internal_movie_id, not internal_id as in RealmMovie, so code that works over several
// classes cannot assume one key name.
const ClassMapping& RealmMovieDetails::mapping() {
    using T = RealmMovieDetails;
    using B = store::MappingBuilder<T>;
    // name and tmdb_name are two separate texts, and neither is marked fullText here, unlike the
    // name of RealmMovie.
    static const ClassMapping m = B(VIREO_S("RealmMovieDetails"), false)
                                      .prop(VIREO_S("internal_movie_id"), &T::internal_movie_id, B::pk())
                                      .prop(VIREO_S("tmdb_id"), &T::tmdb_id, B::index())
                                      .prop(VIREO_S("name"), &T::name)
                                      .prop(VIREO_S("tmdb_name"), &T::tmdb_name)
                                      .prop(VIREO_S("download_date"), &T::download_date)
                                      .prop(VIREO_S("backdrop"), &T::backdrop)
                                      .prop(VIREO_S("cover"), &T::cover)
                                      .prop(VIREO_S("logo"), &T::logo)
                                      .prop(VIREO_S("rating"), &T::rating)
                                      .prop(VIREO_S("release_date_epoch_ms"), &T::release_date_epoch_ms)
                                      .prop(VIREO_S("duration_ms"), &T::duration_ms)
                                      .prop(VIREO_S("long_description"), &T::long_description)
                                      .prop(VIREO_S("short_description"), &T::short_description)
                                      .prop(VIREO_S("trailer"), &T::trailer)
                                      .prop(VIREO_S("bad_meta_data"), &T::bad_meta_data)
                                      .prop(VIREO_S("last_metadata_fetch"), &T::last_metadata_fetch)
                                      .build();
    return m;
}

// Unlike RealmMovie this has no container_extensions; for series they sit on RealmEpisode. Some
// fields also exist in RealmSeriesDetails, partly under another name: long_description here is
// long_desc there.
const ClassMapping& RealmSeries::mapping() {
    using T = RealmSeries;
    using B = store::MappingBuilder<T>;
    // Indexes are asked for in two ways: tmdb_id by a mark on its own line, fts_name through
    // extraIndex.
    static const ClassMapping m = B(VIREO_S("RealmSeries"), false)
                                      .prop(VIREO_S("internal_id"), &T::internal_id, B::pk())
                                      .prop(VIREO_S("tmdb_id"), &T::tmdb_id, B::index())
                                      .prop(VIREO_S("name"), &T::name, B::fullText())
                                      .setOf(VIREO_S("internal_categories"), &T::internal_categories)
                                      .prop(VIREO_S("last_modification_date"), &T::last_modification_date)
                                      .prop(VIREO_S("cover"), &T::cover)
                                      .prop(VIREO_S("backdrop"), &T::backdrop)
                                      .prop(VIREO_S("rating_on_ten"), &T::rating_on_ten)
                                      .prop(VIREO_S("long_description"), &T::long_description)
                                      .prop(VIREO_S("release_date"), &T::release_date)
                                      .prop(VIREO_S("duration_minutes"), &T::duration_minutes)
                                      .prop(VIREO_S("youtube_trailer"), &T::youtube_trailer)
                                      .prop(VIREO_S("fts_name"), &T::fts_name)
                                      .extraIndex({VIREO_S("fts_name")})
                                      .build();
    return m;
}

// Close to RealmMovieDetails but not interchangeable with it: rating_on_ten stands against rating,
// short_desc against short_description. A query moved from one class to the other must take over
// the right spelling.
const ClassMapping& RealmSeriesDetails::mapping() {
    using T = RealmSeriesDetails;
    using B = store::MappingBuilder<T>;
    // The strings are the stored names, so respelling one, such as last_meta_data_fetch, changes
    // the stored layout and not just the source.
    static const ClassMapping m = B(VIREO_S("RealmSeriesDetails"), false)
                                      .prop(VIREO_S("internal_series_id"), &T::internal_series_id, B::pk())
                                      .prop(VIREO_S("tmdb_id"), &T::tmdb_id, B::index())
                                      .prop(VIREO_S("name"), &T::name)
                                      .prop(VIREO_S("tmdb_name"), &T::tmdb_name)
                                      .prop(VIREO_S("download_date"), &T::download_date)
                                      .prop(VIREO_S("cover"), &T::cover)
                                      .prop(VIREO_S("backdrop"), &T::backdrop)
                                      .prop(VIREO_S("logo"), &T::logo)
                                      .prop(VIREO_S("rating_on_ten"), &T::rating_on_ten)
                                      .prop(VIREO_S("short_desc"), &T::short_desc)
                                      .prop(VIREO_S("long_desc"), &T::long_desc)
                                      .prop(VIREO_S("release_date"), &T::release_date)
                                      .prop(VIREO_S("youtube_trailer"), &T::youtube_trailer)
                                      .prop(VIREO_S("episode_duration_minutes"), &T::episode_duration_minutes)
                                      .prop(VIREO_S("bad_meta_data"), &T::bad_meta_data)
                                      .prop(VIREO_S("last_meta_data_fetch"), &T::last_meta_data_fetch)
                                      .build();
    return m;
}

// An episode carries its series in internal_series_id, and the index on it lets the episodes of
// one series be found without reading the rest.
const ClassMapping& RealmEpisode::mapping() {
    using T = RealmEpisode;
    using B = store::MappingBuilder<T>;
    // The key is internal_id alone. season and num are optional and unmarked, so the mapping does
    // not rule out two rows that both say season 1, num 3.
    static const ClassMapping m = B(VIREO_S("RealmEpisode"), false)
                                      .prop(VIREO_S("internal_id"), &T::internal_id, B::pk())
                                      .prop(VIREO_S("internal_series_id"), &T::internal_series_id)
                                      .prop(VIREO_S("last_modification_date"), &T::last_modification_date)
                                      .prop(VIREO_S("num"), &T::num)
                                      .prop(VIREO_S("season"), &T::season)
                                      .prop(VIREO_S("title"), &T::title)
                                      .prop(VIREO_S("short_desc"), &T::short_desc)
                                      .prop(VIREO_S("long_desc"), &T::long_desc)
                                      .prop(VIREO_S("cover"), &T::cover)
                                      .prop(VIREO_S("duration_minutes"), &T::duration_minutes)
                                      .prop(VIREO_S("rating_on_ten"), &T::rating_on_ten)
                                      .setOf(VIREO_S("container_extensions"), &T::container_extensions)
                                      .extraIndex({VIREO_S("internal_series_id")})
                                      .build();
    return m;
}

#undef VIREO_S

} // namespace vireo
