#pragma once

#include "legacy/engine/legacyschema.h"
#include "legacy/store/legacyrecords.h"

namespace vireo {

// The schema of the legacy store: its ids, property types, indexes and the one link are part of
// the stored format.
template <typename R> const LegacyCollectionSchema& legacySchemaOf();
template <typename E> const LegacyEmbeddedSchema& legacyEmbeddedSchemaOf();
template <> const LegacyCollectionSchema& legacySchemaOf<IsarMigration>();
template <> const LegacyCollectionSchema& legacySchemaOf<IsarCategory>();
template <> const LegacyCollectionSchema& legacySchemaOf<IsarCategoryUserData>();
template <> const LegacyCollectionSchema& legacySchemaOf<IsarChannel>();
template <> const LegacyCollectionSchema& legacySchemaOf<IsarChannelUserData>();
template <> const LegacyCollectionSchema& legacySchemaOf<IsarChannelGroupV2>();
template <> const LegacyCollectionSchema& legacySchemaOf<IsarChannelInGroup>();
template <> const LegacyCollectionSchema& legacySchemaOf<IsarMovie>();
template <> const LegacyCollectionSchema& legacySchemaOf<IsarMovieDetails>();
template <> const LegacyCollectionSchema& legacySchemaOf<IsarMovieUserData>();
template <> const LegacyCollectionSchema& legacySchemaOf<IsarProfile>();
template <> const LegacyCollectionSchema& legacySchemaOf<IsarSeries>();
template <> const LegacyCollectionSchema& legacySchemaOf<IsarSeriesDetails>();
template <> const LegacyCollectionSchema& legacySchemaOf<IsarSeriesUserData>();
template <> const LegacyCollectionSchema& legacySchemaOf<IsarEpisode>();
template <> const LegacyCollectionSchema& legacySchemaOf<IsarEpisodeUserData>();
template <> const LegacyCollectionSchema& legacySchemaOf<IsarEpgV3>();
template <> const LegacyEmbeddedSchema& legacyEmbeddedSchemaOf<IsarFavorite>();
template <> const LegacyEmbeddedSchema& legacyEmbeddedSchemaOf<IsarPlayback>();
template <> const LegacyEmbeddedSchema& legacyEmbeddedSchemaOf<IsarVisibility>();
template <> const LegacyEmbeddedSchema& legacyEmbeddedSchemaOf<IsarEmbeddedChannelInGroup>();

// The seventeen collection schemas in the order in which the store is opened with them.
QList<const LegacyCollectionSchema*> legacySchemas();
// The four embedded types.
QList<const LegacyEmbeddedSchema*> legacyEmbeddedSchemas();

// The link "channels" of IsarChannelGroupV2 to IsarChannelInGroup.
const LegacyLinkSchema& legacyGroupChannelsLink();

inline constexpr QLatin1StringView kLegacySchemaVersionText{"3.1.0+1"};

} // namespace vireo
