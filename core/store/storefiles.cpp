#include "core/store/storefiles.h"

#include "core/paths.h"
#include "core/store/classes.h"

namespace vireo {
namespace {
StoreConfig configFor(const QString& fileName, QList<const ClassMapping*> classes, bool deleteIfMigrationNeeded) {
    StoreConfig config;
    config.path = appDataFilePath(fileName);
    config.classes = std::move(classes);
    config.schemaVersion = 0;
    config.deleteIfMigrationNeeded = deleteIfMigrationNeeded;
    return config;
}
} // namespace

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

StoreConfig dataStoreConfig() { return configFor(kDataStoreFileName, dataStoreClasses(), false); }

StoreConfig epgStoreConfig() { return configFor(kEpgStoreFileName, {&RealmEpg::guideStoreMapping()}, true); }

std::unique_ptr<Realm> openEpgStore() { return Realm::open(epgStoreConfig()); }

} // namespace vireo
