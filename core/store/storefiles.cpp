/*
 * Describes the data store and the guide store: their files, classes, versions and what happens
 * when a layout differs. Both start from configFor(); the data store then adds a migration to keep
 * its content, while the guide store may be deleted and built again.
 */
#include "core/store/storefiles.h"

#include "core/paths.h"
#include "core/store/classes.h"
#include "core/store/setmigration.h"

namespace vireo {
namespace {
StoreConfig configFor(const QString& fileName, QList<const ClassMapping*> classes, qint64 version, bool deleteIfMigrationNeeded) {
    StoreConfig config;
    config.path = appDataFilePath(fileName);
    config.classes = std::move(classes);
    config.schemaVersion = version;
    config.deleteIfMigrationNeeded = deleteIfMigrationNeeded;
    return config;
}
} // namespace

// setsIntoRows() hashes the classes in this order, so moving an entry changes the version 0
// fingerprint that the migration carries.
QList<const ClassMapping*> dataStoreClasses() {
    return {
        &RealmPlaylist::mapping(),        &RealmRefreshPreferences::mapping(), &RealmCloudSyncPreferences::mapping(),
        &RealmEpgSource::mapping(),       &RealmEpg::mapping(),                &RealmPlayback::mapping(),
        &RealmFavorite::mapping(),        &RealmVisibility::mapping(),         &RealmCategory::mapping(),
        &RealmCategoryUserData::mapping(), &RealmChannel::mapping(),           &RealmChannelUserData::mapping(),
        &RealmMovie::mapping(),           &RealmMovieDetails::mapping(),       &RealmMovieUserData::mapping(),
        &RealmSeries::mapping(),          &RealmSeriesDetails::mapping(),      &RealmSeriesUserData::mapping(),
        &RealmEpisode::mapping(),         &RealmEpisodeUserData::mapping(),    &RealmGroup::mapping(),
        &RealmChannelInGroup::mapping(),  &RealmOrdering::mapping(),
    };
}

StoreConfig dataStoreConfig() {
    // Version 1 keeps sets in their rows; version 0 kept them in tables keyed by owner.
    StoreConfig config = configFor(kDataStoreFileName, dataStoreClasses(), 1, false);
    // Built once, since it generates and hashes the whole schema; each config gets a copy.
    static const StoreMigration fromVersion0 = setsIntoRows(0, config.classes);
    config.migrations = {fromVersion0};
    // With this set, the writer connections of StoreWorkers hand their checkpoints to the
    // Checkpointer.
    config.checkpointsAside = true;
    return config;
}

// Uses guideStoreMapping(), not the mapping() under which the data store lists RealmEpg.
StoreConfig epgStoreConfig() { return configFor(kEpgStoreFileName, {&RealmEpg::guideStoreMapping()}, 0, true); }

std::unique_ptr<Realm> openEpgStore() { return Realm::open(epgStoreConfig()); }

} // namespace vireo
