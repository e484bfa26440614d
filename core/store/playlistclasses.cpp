/*
 * Pairs each column name with the struct member it is read from and written to, which is what the
 * store needs to save these types. A mapping is built on first request, kept in a function-local
 * static and returned by reference, so the pointers to it that a StoreConfig holds stay valid. The
 * two preference structs have no key and live inside a playlist; the other classes are keyed by
 * id. Realm compares a fingerprint of the configured schemas with the one saved in the file, so a
 * changed layout calls for a new schema version and a migration.
 */
#include "core/store/playlistclasses.h"

namespace vireo {

const ClassMapping& RealmRefreshPreferences::mapping() {
    using B = store::MappingBuilder<RealmRefreshPreferences>;
    // Passes true and declares no key: this struct is saved as an optional part of a
    // RealmPlaylist, so there is nothing to look it up by.
    static const ClassMapping m = B(QStringLiteral("RealmRefreshPreferences"), true)
                                      .prop(QStringLiteral("live"), &RealmRefreshPreferences::live)
                                      .prop(QStringLiteral("movies"), &RealmRefreshPreferences::movies)
                                      .prop(QStringLiteral("series"), &RealmRefreshPreferences::series)
                                      .prop(QStringLiteral("interval_hours"), &RealmRefreshPreferences::interval_hours)
                                      .prop(QStringLiteral("last_refresh_date_ms"), &RealmRefreshPreferences::last_refresh_date_ms)
                                      .build();
    return m;
}

const ClassMapping& RealmCloudSyncPreferences::mapping() {
    using B = store::MappingBuilder<RealmCloudSyncPreferences>;
    static const ClassMapping m = B(QStringLiteral("RealmCloudSyncPreferences"), true)
                                      .prop(QStringLiteral("enabled"), &RealmCloudSyncPreferences::enabled)
                                      .prop(QStringLiteral("latest_sync_date_ms"), &RealmCloudSyncPreferences::latest_sync_date_ms)
                                      .prop(QStringLiteral("user_id"), &RealmCloudSyncPreferences::user_id)
                                      .build();
    return m;
}

const ClassMapping& RealmPlaylist::mapping() {
    using B = store::MappingBuilder<RealmPlaylist>;
    // The preferences go in through object() because they are optional structs: a playlist without
    // them differs from one holding default values. The output formats are declared as a set, so
    // do not rely on their order or on repeated values after a reload, although the member is a
    // QList.
    static const ClassMapping m = B(QStringLiteral("RealmPlaylist"), false)
                                      .prop(QStringLiteral("id"), &RealmPlaylist::id, B::pk())
                                      .prop(QStringLiteral("name"), &RealmPlaylist::name)
                                      .object(QStringLiteral("refresh_preferences"), &RealmPlaylist::refresh_preferences)
                                      .object(QStringLiteral("cloud_preferences"), &RealmPlaylist::cloud_preferences)
                                      .prop(QStringLiteral("url"), &RealmPlaylist::url)
                                      .prop(QStringLiteral("expiration_date_ms"), &RealmPlaylist::expiration_date_ms)
                                      .setOf(QStringLiteral("allowed_output_formats"), &RealmPlaylist::allowed_output_formats)
                                      .prop(QStringLiteral("timezone"), &RealmPlaylist::timezone)
                                      .prop(QStringLiteral("prefer_hls"), &RealmPlaylist::prefer_hls)
                                      .prop(QStringLiteral("epg_source"), &RealmPlaylist::epg_source)
                                      .build();
    return m;
}

const ClassMapping& RealmEpgSource::mapping() {
    using B = store::MappingBuilder<RealmEpgSource>;
    // related_playlist is a plain optional string, like epg_source on the playlist side; nothing
    // declared here keeps the two in step.
    static const ClassMapping m = B(QStringLiteral("RealmEpgSource"), false)
                                      .prop(QStringLiteral("id"), &RealmEpgSource::id, B::pk())
                                      .prop(QStringLiteral("name"), &RealmEpgSource::name)
                                      .prop(QStringLiteral("url"), &RealmEpgSource::url)
                                      .prop(QStringLiteral("related_playlist"), &RealmEpgSource::related_playlist)
                                      .prop(QStringLiteral("history_in_days"), &RealmEpgSource::history_in_days)
                                      .prop(QStringLiteral("refresh_interval_hours"), &RealmEpgSource::refresh_interval_hours)
                                      .prop(QStringLiteral("offset_minutes"), &RealmEpgSource::offset_minutes)
                                      .prop(QStringLiteral("latest_refresh_date_ms"), &RealmEpgSource::latest_refresh_date_ms)
                                      .build();
    return m;
}

namespace {
// Holds the columns once for both RealmEpg mappings, so they cannot drift apart. The builder is
// returned by value, and each caller adds its own physical layout to its own copy.
store::MappingBuilder<RealmEpg> epgBuilder() {
    using B = store::MappingBuilder<RealmEpg>;
    B b(QStringLiteral("RealmEpg"), false);
    b.prop(QStringLiteral("id"), &RealmEpg::id, B::pk())
        .prop(QStringLiteral("source_id"), &RealmEpg::source_id)
        .prop(QStringLiteral("epg_id"), &RealmEpg::epg_id)
        .prop(QStringLiteral("start_seconds_utc"), &RealmEpg::start_seconds_utc)
        .prop(QStringLiteral("end_seconds_utc"), &RealmEpg::end_seconds_utc)
        .prop(QStringLiteral("title"), &RealmEpg::title)
        .prop(QStringLiteral("description"), &RealmEpg::description)
        .prop(QStringLiteral("visual"), &RealmEpg::visual);
    return b;
}
// The order of the names matters: rows with the same source_id and epg_id lie together, sorted by
// start time, so a time span for that pair is one contiguous stretch.
QStringList guideOrder() {
    return {QStringLiteral("source_id"), QStringLiteral("epg_id"), QStringLiteral("start_seconds_utc")};
}
} // namespace

const ClassMapping& RealmEpg::guideStoreMapping() {
    // A mapping with clustering columns is recorded by the Realm constructor under its class name,
    // and BulkAdd leaves its indexes in place however large the batch is.
    static const ClassMapping m = epgBuilder().clusteredBy(guideOrder()).build();
    return m;
}

const ClassMapping& RealmEpg::mapping() {
    // Same columns, but the guide order is a separate index beside the table instead of the order
    // of the table itself.
    static const ClassMapping m = epgBuilder().extraIndex(guideOrder()).build();
    return m;
}

} // namespace vireo
