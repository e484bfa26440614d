/*
 * Builds, for the user-data structs, the table that ties a stored class name and its property
 * names to C++ members. Three small parts (playback, favourite, visibility) are mapped without a
 * key, and five keyed records hang them in as nested objects. Every mapping() has the same shape:
 * a builder chain runs at the first call, its result stays in a function-local static, and later
 * calls return that same object. The names and flags given here must stay in step with the members
 * declared in the header.
 */
#include "core/store/userdataclasses.h"

namespace vireo {

// QStringLiteral lays out the string data at compile time, so the argument must be a literal, not
// a variable. The macro is undefined again at the end.
#define VIREO_S(text) QStringLiteral(text)

const ClassMapping& RealmPlayback::mapping() {
    using T = RealmPlayback;
    // C++ initialises a local static once even when several threads make the first call together:
    // one builds and the others wait. The second argument is true for the three keyless parts and
    // false for the records that declare a primary key.
    static const ClassMapping m = store::MappingBuilder<T>(VIREO_S("RealmPlayback"), true)
                                      .prop(VIREO_S("date_ms"), &T::date_ms)
                                      .prop(VIREO_S("is_deleted"), &T::is_deleted)
                                      .prop(VIREO_S("duration_ms"), &T::duration_ms)
                                      .prop(VIREO_S("position_ms"), &T::position_ms)
                                      .build();
    return m;
}

const ClassMapping& RealmFavorite::mapping() {
    using T = RealmFavorite;
    // The quoted names are independent of the member names: renaming a member leaves the stored
    // name as it was, while editing the string changes the name the mapping uses.
    static const ClassMapping m = store::MappingBuilder<T>(VIREO_S("RealmFavorite"), true)
                                      .prop(VIREO_S("date_ms"), &T::date_ms)
                                      .prop(VIREO_S("is_favorite"), &T::is_favorite)
                                      .build();
    return m;
}

const ClassMapping& RealmVisibility::mapping() {
    using T = RealmVisibility;
    static const ClassMapping m = store::MappingBuilder<T>(VIREO_S("RealmVisibility"), true)
                                      .prop(VIREO_S("is_visible"), &T::is_visible)
                                      .prop(VIREO_S("date"), &T::date)
                                      .build();
    return m;
}

const ClassMapping& RealmCategoryUserData::mapping() {
    using T = RealmCategoryUserData;
    using B = store::MappingBuilder<T>;
    // The key is marked by B::pk() on the id. The ordering member goes through setOf instead of
    // prop, because its stored form is a set although the struct holds it in a QList.
    static const ClassMapping m = B(VIREO_S("RealmCategoryUserData"), false)
                                      .prop(VIREO_S("internal_category_id"), &T::internal_category_id, B::pk())
                                      .prop(VIREO_S("favorite_date"), &T::favorite_date)
                                      .prop(VIREO_S("is_hidden"), &T::is_hidden)
                                      .setOf(VIREO_S("ordering"), &T::ordering)
                                      .build();
    return m;
}

const ClassMapping& RealmChannelUserData::mapping() {
    using T = RealmChannelUserData;
    using B = store::MappingBuilder<T>;
    // Each object() binds an optional member whose type has its own mapping() above, so a new
    // field of a part is added there once and not in every record that contains it.
    static const ClassMapping m = B(VIREO_S("RealmChannelUserData"), false)
                                      .prop(VIREO_S("internal_channel_id"), &T::internal_channel_id, B::pk())
                                      .object(VIREO_S("playback"), &T::playback)
                                      .object(VIREO_S("favorite_data"), &T::favorite_data)
                                      .object(VIREO_S("visibility"), &T::visibility)
                                      .build();
    return m;
}

const ClassMapping& RealmMovieUserData::mapping() {
    using T = RealmMovieUserData;
    using B = store::MappingBuilder<T>;
    static const ClassMapping m = B(VIREO_S("RealmMovieUserData"), false)
                                      .prop(VIREO_S("internal_movie_id"), &T::internal_movie_id, B::pk())
                                      .object(VIREO_S("visibility"), &T::visibility)
                                      .object(VIREO_S("favorite_data"), &T::favorite_data)
                                      .object(VIREO_S("playback"), &T::playback)
                                      .build();
    return m;
}

const ClassMapping& RealmSeriesUserData::mapping() {
    using T = RealmSeriesUserData;
    using B = store::MappingBuilder<T>;
    // There is no playback here: positions belong to single episodes, which RealmEpisodeUserData
    // keeps.
    static const ClassMapping m = B(VIREO_S("RealmSeriesUserData"), false)
                                      .prop(VIREO_S("internal_series_id"), &T::internal_series_id, B::pk())
                                      .object(VIREO_S("favorite_data"), &T::favorite_data)
                                      .object(VIREO_S("visibility"), &T::visibility)
                                      .build();
    return m;
}

const ClassMapping& RealmEpisodeUserData::mapping() {
    using T = RealmEpisodeUserData;
    using B = store::MappingBuilder<T>;
    // Only the episode id is the key, so several records may carry the same internal_series_id.
    // The index on it lets the episodes of one series be found without going through all records.
    static const ClassMapping m = B(VIREO_S("RealmEpisodeUserData"), false)
                                      .prop(VIREO_S("internal_episode_id"), &T::internal_episode_id, B::pk())
                                      .prop(VIREO_S("internal_series_id"), &T::internal_series_id, B::index())
                                      .object(VIREO_S("playback"), &T::playback)
                                      .build();
    return m;
}

#undef VIREO_S

} // namespace vireo
