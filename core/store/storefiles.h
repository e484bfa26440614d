#pragma once

#include "core/store/realm.h"

namespace vireo {

inline constexpr QLatin1StringView kDataStoreFileName{"Vireo-data.realm"};
inline constexpr QLatin1StringView kEpgStoreFileName{"Vireo-epg.realm"};

// The 23 classes of the data store, in their stored order.
QList<const ClassMapping*> dataStoreClasses();

// The data store at appDataFilePath("Vireo-data.realm"): schema version 1, never deleted; a file
// of version 0 is converted in place when opened.
StoreConfig dataStoreConfig();

// The guide store at appDataFilePath("Vireo-epg.realm"): RealmEpg only, schema version 0, deleted
// and created anew when its layout differs.
StoreConfig epgStoreConfig();

// Opens the guide store with epgStoreConfig(); the caller closes it after use.
std::unique_ptr<Realm> openEpgStore();

} // namespace vireo
