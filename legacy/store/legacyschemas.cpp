/*
 * Builds the schema descriptions of the legacy store, one function-local static per record type,
 * and hands them out by reference or pointer. Each specialization supplies the stored ids and the
 * index list, while collection() and embedded() take the name and the property list from the
 * record type itself. Collections reach their embedded types and their link through accessors too,
 * so whatever is requested first gets built first and file-scope initialization order plays no
 * part. The list functions at the end gather the addresses of the same statics, so callers share
 * these objects and must not delete them.
 */
#include "legacy/store/legacyschemas.h"

#include "legacy/store/legacycodec.h"

namespace vireo {

namespace {

using Kind = LegacyIndexSchema::Kind;

// The braces fill the struct by position, so the values must stay in its field order. Value
// indexes are neither unique nor replacing, and their last flag is false where hashIndex() sets it
// to true.
LegacyIndexSchema valueIndex(qint64 id, const char* property) {
    return {id, QString::fromLatin1(property), Kind::Value, false, false, false};
}
LegacyIndexSchema hashIndex(qint64 id, const char* property, bool unique, bool replace) {
    return {id, QString::fromLatin1(property), Kind::Hash, unique, replace, true};
}

// These ids are shared by collections that index a property of the same name: id_as_index has this
// id in IsarCategory, IsarChannel, IsarMovie, IsarProfile, IsarSeries and IsarEpisode. An index id
// is therefore distinct only within its collection, and a lookup must know the collection as well.
constexpr qint64 kIdAsIndex = 4860135317647675388LL;
constexpr qint64 kCategoryIdIndex = 9190778373896999248LL;
constexpr qint64 kNameWordsIndex = 8960882405442787957LL;
constexpr qint64 kSeriesIdIndex = 2952189918279709804LL;
constexpr qint64 kMovieIdAsIndex = 1634441196575329465LL;
// Ids use the full signed 64-bit range, so a negative one is valid and its sign must be kept.
constexpr qint64 kSeriesIdAsIndex = -524323719260562845LL;

template <typename E>
LegacyEmbeddedSchema embedded(qint64 id) {
    return {id, QString::fromLatin1(E::kName), legacyPropertySchemas<E>()};
}

// idName is the property that serves as the record's id, which is not "id" everywhere:
// IsarMigration uses "version" and the user data collections use the id of the item they belong
// to.
template <typename R>
LegacyCollectionSchema collection(qint64 id, const char* idName, QList<LegacyIndexSchema> indexes,
                                  QList<const LegacyEmbeddedSchema*> embeddedTypes = {}, QList<LegacyLinkSchema> links = {}) {
    // The struct takes links before embedded types, the reverse of this function's parameters. The
    // three lists are by-value parameters, so moving them costs the caller nothing.
    return {id, QString::fromLatin1(R::kName), QString::fromLatin1(idName), legacyPropertySchemas<R>(), std::move(indexes),
            std::move(links), std::move(embeddedTypes), QString(kLegacySchemaVersionText)};
}

} // namespace

// The static is built on the first call, with thread-safe initialization, and keeps one address
// afterwards. That lets collection schemas store plain pointers to it.
template <> const LegacyEmbeddedSchema& legacyEmbeddedSchemaOf<IsarFavorite>() {
    static const LegacyEmbeddedSchema s = embedded<IsarFavorite>(3411495256394630395LL);
    return s;
}
template <> const LegacyEmbeddedSchema& legacyEmbeddedSchemaOf<IsarPlayback>() {
    static const LegacyEmbeddedSchema s = embedded<IsarPlayback>(2603275669426511046LL);
    return s;
}
template <> const LegacyEmbeddedSchema& legacyEmbeddedSchemaOf<IsarVisibility>() {
    static const LegacyEmbeddedSchema s = embedded<IsarVisibility>(1355814464795117604LL);
    return s;
}
template <> const LegacyEmbeddedSchema& legacyEmbeddedSchemaOf<IsarEmbeddedChannelInGroup>() {
    static const LegacyEmbeddedSchema s = embedded<IsarEmbeddedChannelInGroup>(1554269224180997456LL);
    return s;
}

namespace {
const LegacyEmbeddedSchema* fav() { return &legacyEmbeddedSchemaOf<IsarFavorite>(); }
const LegacyEmbeddedSchema* play() { return &legacyEmbeddedSchemaOf<IsarPlayback>(); }
const LegacyEmbeddedSchema* vis() { return &legacyEmbeddedSchemaOf<IsarVisibility>(); }
} // namespace

// The link names its target collection by text instead of pointing to its schema, so building it
// does not build the schema of IsarChannelInGroup. Both sides read the same kName, which keeps
// them in step.
const LegacyLinkSchema& legacyGroupChannelsLink() {
    static const LegacyLinkSchema link{-5953637467203095320LL, QStringLiteral("channels"),
                                       QString::fromLatin1(IsarChannelInGroup::kName), false};
    return link;
}

// The empty braces mean no indexes; records are found by their version alone.
template <> const LegacyCollectionSchema& legacySchemaOf<IsarMigration>() {
    static const auto s = collection<IsarMigration>(699154348384723386LL, "version", {});
    return s;
}
template <> const LegacyCollectionSchema& legacySchemaOf<IsarCategory>() {
    static const auto s = collection<IsarCategory>(-4755059740594730637LL, "id",
                                                   {valueIndex(5117122708147080838LL, "type"), valueIndex(kIdAsIndex, "id_as_index")});
    return s;
}
template <> const LegacyCollectionSchema& legacySchemaOf<IsarCategoryUserData>() {
    // The id is category_id, but the index covers the separate property category_id_as_index. The
    // other user data collections follow the same pattern.
    static const auto s = collection<IsarCategoryUserData>(-1001158397761533683LL, "category_id",
                                                           {valueIndex(-3818144634515337674LL, "category_id_as_index")}, {vis()});
    return s;
}
template <> const LegacyCollectionSchema& legacySchemaOf<IsarChannel>() {
    static const auto s = collection<IsarChannel>(6559311121825661033LL, "id",
                                                  {valueIndex(kCategoryIdIndex, "category_id"), valueIndex(kIdAsIndex, "id_as_index"),
                                                   valueIndex(kNameWordsIndex, "nameWords")});
    return s;
}
template <> const LegacyCollectionSchema& legacySchemaOf<IsarChannelUserData>() {
    static const auto s = collection<IsarChannelUserData>(
        -2960745063071653144LL, "channel_id",
        {valueIndex(kCategoryIdIndex, "category_id"), valueIndex(506551704662002057LL, "channel_id_as_index")},
        {fav(), play(), vis()});
    return s;
}
template <> const LegacyCollectionSchema& legacySchemaOf<IsarChannelGroupV2>() {
    // The group holds a copy of the link but only pointers to embedded schemas.
    // IsarEmbeddedChannelInGroup is stored inside the group record, whereas IsarChannelInGroup is
    // a collection of its own, reached through the link. The uuid index is not unique, so the
    // schema does not rule out two groups with one uuid.
    static const auto s = collection<IsarChannelGroupV2>(
        -3467414575726480987LL, "id",
        {hashIndex(2134397340427724972LL, "uuid", false, false), valueIndex(-7129827335784030948LL, "profile_id")},
        {&legacyEmbeddedSchemaOf<IsarEmbeddedChannelInGroup>()}, {legacyGroupChannelsLink()});
    return s;
}
template <> const LegacyCollectionSchema& legacySchemaOf<IsarChannelInGroup>() {
    static const auto s = collection<IsarChannelInGroup>(9127286113313561633LL, "id",
                                                         {valueIndex(-5336987065030198030LL, "channel_id")});
    return s;
}
template <> const LegacyCollectionSchema& legacySchemaOf<IsarMovie>() {
    static const auto s = collection<IsarMovie>(209611728394598849LL, "id",
                                                {valueIndex(kCategoryIdIndex, "category_id"), valueIndex(kIdAsIndex, "id_as_index"),
                                                 valueIndex(kNameWordsIndex, "nameWords")});
    return s;
}
template <> const LegacyCollectionSchema& legacySchemaOf<IsarMovieDetails>() {
    static const auto s = collection<IsarMovieDetails>(-4455835633701705318LL, "movie_id",
                                                       {valueIndex(kMovieIdAsIndex, "movie_id_as_index")});
    return s;
}
template <> const LegacyCollectionSchema& legacySchemaOf<IsarMovieUserData>() {
    static const auto s = collection<IsarMovieUserData>(-8613948614472865786LL, "movie_id",
                                                        {valueIndex(kMovieIdAsIndex, "movie_id_as_index")}, {fav(), play(), vis()});
    return s;
}
template <> const LegacyCollectionSchema& legacySchemaOf<IsarProfile>() {
    static const auto s = collection<IsarProfile>(-1036419008855777887LL, "id", {valueIndex(kIdAsIndex, "id_as_index")});
    return s;
}
template <> const LegacyCollectionSchema& legacySchemaOf<IsarSeries>() {
    static const auto s = collection<IsarSeries>(8228405240860933153LL, "id",
                                                 {valueIndex(kCategoryIdIndex, "category_id"), valueIndex(kIdAsIndex, "id_as_index"),
                                                  valueIndex(kNameWordsIndex, "nameWords")});
    return s;
}
template <> const LegacyCollectionSchema& legacySchemaOf<IsarSeriesDetails>() {
    static const auto s = collection<IsarSeriesDetails>(6774755534935281484LL, "series_id",
                                                        {valueIndex(kSeriesIdAsIndex, "series_id_as_index")});
    return s;
}
template <> const LegacyCollectionSchema& legacySchemaOf<IsarSeriesUserData>() {
    // Series carry no playback state here; play() appears in the user data of episodes, movies and
    // channels.
    static const auto s = collection<IsarSeriesUserData>(2703432762575049103LL, "series_id",
                                                         {valueIndex(kSeriesIdAsIndex, "series_id_as_index")}, {fav(), vis()});
    return s;
}
template <> const LegacyCollectionSchema& legacySchemaOf<IsarEpisode>() {
    static const auto s = collection<IsarEpisode>(6222828384124681330LL, "id",
                                                  {valueIndex(kSeriesIdIndex, "series_id"), valueIndex(kIdAsIndex, "id_as_index")});
    return s;
}
template <> const LegacyCollectionSchema& legacySchemaOf<IsarEpisodeUserData>() {
    static const auto s = collection<IsarEpisodeUserData>(
        -7000789767576083514LL, "episode_id",
        {valueIndex(kSeriesIdIndex, "series_id"), valueIndex(-1578698567320893531LL, "episode_id_as_index")}, {play()});
    return s;
}
template <> const LegacyCollectionSchema& legacySchemaOf<IsarEpgV3>() {
    // The flags of hashIndex() are unique, then replace. With both true for uniqueId, Isar's
    // meaning is that storing a record with an existing value replaces the old one instead of
    // failing. Entries sharing a groupName are allowed, since that index has both flags false.
    static const auto s = collection<IsarEpgV3>(-78168214326686495LL, "id",
                                                {hashIndex(-6302961014654519938LL, "groupName", false, false),
                                                 valueIndex(-2659518370872103978LL, "profile"),
                                                 hashIndex(-6275468996282682414LL, "uniqueId", true, true)});
    return s;
}

// Keep this order when editing, because the store is opened with it. The first call builds all the
// collection schemas and, through them, the embedded ones; later calls return a new list holding
// the same pointers. A new specialization has no effect on this list until it is added here.
QList<const LegacyCollectionSchema*> legacySchemas() {
    return {&legacySchemaOf<IsarMigration>(),       &legacySchemaOf<IsarCategory>(),
            &legacySchemaOf<IsarCategoryUserData>(), &legacySchemaOf<IsarChannel>(),
            &legacySchemaOf<IsarChannelUserData>(),  &legacySchemaOf<IsarChannelGroupV2>(),
            &legacySchemaOf<IsarChannelInGroup>(),   &legacySchemaOf<IsarMovie>(),
            &legacySchemaOf<IsarMovieDetails>(),     &legacySchemaOf<IsarMovieUserData>(),
            &legacySchemaOf<IsarProfile>(),          &legacySchemaOf<IsarSeries>(),
            &legacySchemaOf<IsarSeriesDetails>(),    &legacySchemaOf<IsarSeriesUserData>(),
            &legacySchemaOf<IsarEpisode>(),          &legacySchemaOf<IsarEpisodeUserData>(),
            &legacySchemaOf<IsarEpgV3>()};
}

// These are the same objects the collections point to, so comparing addresses is enough to match
// an embedded type with its use in a collection.
QList<const LegacyEmbeddedSchema*> legacyEmbeddedSchemas() {
    return {&legacyEmbeddedSchemaOf<IsarFavorite>(), &legacyEmbeddedSchemaOf<IsarPlayback>(),
            &legacyEmbeddedSchemaOf<IsarVisibility>(), &legacyEmbeddedSchemaOf<IsarEmbeddedChannelInGroup>()};
}

} // namespace vireo
