/*
 * Describes how three row structs map to SQLite columns, each through a mapping built once on
 * first use and shared afterwards. The two embedded classes supply only column lists and field
 * readers and writers, which RealmGroup takes over for the child tables behind its two lists.
 */
#include "core/store/groupclasses.h"

namespace vireo {

#define VIREO_S(text) QStringLiteral(text)

const ClassMapping& RealmChannelInGroup::mapping() {
    using T = RealmChannelInGroup;
    // Embedded, so build() stops after the column list and makes no SQL. The order of the prop()
    // calls is the column order used for both binding and reading.
    static const ClassMapping m = store::MappingBuilder<T>(VIREO_S("RealmChannelInGroup"), true)
                                      .prop(VIREO_S("id"), &T::id)
                                      .prop(VIREO_S("internal_channel_id"), &T::internal_channel_id)
                                      .prop(VIREO_S("group_id"), &T::group_id)
                                      .prop(VIREO_S("add_date_ms"), &T::add_date_ms)
                                      .prop(VIREO_S("is_removed"), &T::is_removed)
                                      .build();
    return m;
}

const ClassMapping& RealmOrdering::mapping() {
    using T = RealmOrdering;
    // Static because RealmGroup's listOf() callbacks keep a reference to this object, which must
    // outlive them.
    static const ClassMapping m = store::MappingBuilder<T>(VIREO_S("RealmOrdering"), true)
                                      .prop(VIREO_S("channel_id"), &T::channel_id)
                                      .prop(VIREO_S("index"), &T::index)
                                      .build();
    return m;
}

const ClassMapping& RealmGroup::mapping() {
    using T = RealmGroup;
    using B = store::MappingBuilder<T>;
    // The five prop() calls become columns of the row itself, with id as the key used for
    // conflicts and lookups. The lists add no column here; their elements refer back through
    // "_owner".
    static const ClassMapping m = B(VIREO_S("RealmGroup"), false)
                                      .prop(VIREO_S("id"), &T::id, B::pk())
                                      .prop(VIREO_S("name"), &T::name)
                                      .prop(VIREO_S("creation_date_ms"), &T::creation_date_ms)
                                      .prop(VIREO_S("last_modification_date_ms"), &T::last_modification_date_ms)
                                      .prop(VIREO_S("is_deleted"), &T::is_deleted)
                                      .listOf(VIREO_S("channels"), &T::channels)
                                      .listOf(VIREO_S("ordering"), &T::ordering)
                                      .build();
    return m;
}

#undef VIREO_S

} // namespace vireo
