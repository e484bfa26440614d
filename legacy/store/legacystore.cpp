/*
 * Moves an old store forward one schema version at a time. The manager keeps a map from target
 * version to step, runs the steps in ascending order and writes a dated record after each one; the
 * version lookup reads the same records back. The version 2 step reads the old collections in
 * full, turns flat user data and linked group members into embedded values, and writes the results
 * in one block. The version 3 step only deletes. Exceptions travel up through the manager to the
 * open function, and both log them before passing them on.
 */
#include "legacy/store/legacystore.h"

#include "core/apperror.h"
#include "core/log.h"
#include "legacy/store/legacycollection.h"
#include "legacy/store/legacylocation.h"
#include "legacy/store/legacyownership.h"

#include <QFileInfo>

namespace vireo {

namespace {
const Logger& managerLog() {
    static const Logger log(QStringLiteral("IsarMigrationManager"));
    return log;
}
} // namespace

// The date decides, not the version number: records {3, date 1000} and {2, date 2000} give 2.
// Dates are compared as milliseconds since the epoch, and the strict comparison keeps the earlier
// pick on a tie.
std::optional<qint64> latestRecordedLegacyVersion(LegacyDatabase& database) {
    std::optional<IsarMigration> pick;
    for (const IsarMigration& record : LegacyCollection<IsarMigration>(database).findAll())
        if (!pick || record.date.toMSecsSinceEpoch() > pick->date.toMSecsSinceEpoch()) pick = record;
    if (!pick) return std::nullopt;
    return pick->version;
}

LegacyStore openLegacyStore() {
    try {
        // Read before the open call below, so that it describes the disk as it was before this
        // call touched the store.
        const bool existed = QFileInfo(legacyStoreFile()).isFile();
        LegacyStore store;
        store.database = LegacyDatabase::open(legacySchemas(), legacyStoreDirectory(), kLegacyInstanceName);
        const qint64 version = existed ? IsarMigrationManager::kLatestVersion
                                       : latestRecordedLegacyVersion(*store.database).value_or(1);
        // If this throws, store leaves scope during unwinding and its unique_ptr destroys the
        // database before the handler below runs, so the caller receives no half-migrated store.
        IsarMigrationManager().migrate(version, *store.database);
        return store;
    } catch (...) {
        appLogger().error(QStringLiteral("Cannot open the legacy store: ") + AppError::from(std::current_exception()).message());
        throw;
    }
}

void LegacySchemaMigration::logStart() const {
    Logger(QStringLiteral("Isar schema migration v") + QString::number(m_version))
        .debug(QStringLiteral("Migrating schema to version ") + QString::number(m_version));
}

IsarMigrationManager::IsarMigrationManager() {
    // The key is the version a step produces, not the one it starts from; migrate() relies on this
    // when it looks up v + 1.
    m_steps.insert(2, std::make_shared<LegacySchemaMigrationV2>());
    m_steps.insert(3, std::make_shared<LegacySchemaMigrationV3>());
}

void IsarMigrationManager::migrate(qint64 version, LegacyDatabase& database) const {
    const QString latest = QString::number(kLatestVersion);
    if (version == kLatestVersion) {
        managerLog().debug(QStringLiteral("Skip migration: actual version is latest"));
        return;
    }
    managerLog().debug(QStringLiteral("Migration required: version ") + QString::number(version) + QStringLiteral(" to ") + latest);
    // From version 1 this runs step 2 with v = 1, then step 3 with v = 2, and stops at v = 3. A
    // new schema version needs both a higher kLatestVersion and a step in the map.
    for (qint64 v = version; v < kLatestVersion; ++v) {
        // QMap::value gives a null pointer for a key that has no step. From version 0 the lookup
        // of key 1 finds nothing, so the throw below ends the run before any step has touched
        // data. That throw lies outside the try block and is logged only by the caller.
        const auto step = m_steps.value(int(v + 1));
        if (!step)
            throw AppError(QStringLiteral("Migration required, schema changed to version ") + latest +
                           QStringLiteral(", actual state is ") + QString::number(v));
        try {
            step->migrate(database);
            // Recorded only after the step has returned, and in a write of its own. If step 3
            // fails after step 2 succeeded, the record for 2 remains and none for 3 is added.
            recordVersion(*step, database);
        } catch (...) {
            const AppError error = AppError::from(std::current_exception());
            // The error is logged here with the step's version and stack trace, then thrown on
            // unchanged, which also keeps later steps from running on a schema they do not expect.
            managerLog().error(QStringLiteral("Migration v") + QString::number(v + 1) + QStringLiteral(" failed: ") +
                               error.message() + error.stackTrace().value_or(QString()));
            throw;
        }
        managerLog().debug(QStringLiteral("Migration v") + QString::number(v + 1) + QStringLiteral(" successfully done"));
    }
}

void IsarMigrationManager::recordVersion(const LegacySchemaMigration& step, LegacyDatabase& database) {
    database.write([&] {
        // This date is what latestRecordedLegacyVersion() compares.
        LegacyCollection<IsarMigration>(database).put({step.version(), QDateTime::currentDateTimeUtc()});
    });
}

// ---- version 3: stored episodes and episode user data below id 1 go ------------------------------

void LegacySchemaMigrationV3::migrate(LegacyDatabase& database) const {
    logStart();
    database.write([&] {
        LegacyCollection<IsarEpisode>(database).deleteAll();
        LegacyCollection<IsarEpisodeUserData>(database).deleteWhereKeyBelow(1);
    });
}

// ---- version 2: embedded group members and embedded user data ----------------------------------

namespace {

constexpr qint64 kStampDate = 0;

// The date is required: without one there is no favourite entry, even if the flag is set. With a
// date and no flag the entry says false, so date 1000 alone gives {1000, false}.
std::optional<IsarFavorite> favoriteRule(const std::optional<qint64>& date, const std::optional<bool>& isFavorite) {
    if (!date) return std::nullopt;
    return IsarFavorite{*date, isFavorite.value_or(false)};
}

// Again no date means no entry. A missing or negative position marks the entry as deleted: date
// 1000 with no position gives a deleted entry at position 0, while position 5000 gives a live one.
// A negative position is stored as it is.
std::optional<IsarPlayback> playbackRule(const std::optional<qint64>& date, const std::optional<qint64>& position,
                                         const std::optional<double>& percent) {
    if (!date) return std::nullopt;
    IsarPlayback p;
    p.isDeleted = !position || *position < 0;
    p.date = *date;
    p.percent = percent.value_or(0.0);
    p.positionInMilliseconds = position.value_or(0);
    return p;
}

// Channels have no position, so the deleted mark comes from hide_watch or a missing date. Hidden
// without a date gives a deleted entry dated kStampDate; date 1000 and not hidden gives a live
// entry dated 1000; neither a date nor the hidden flag gives no entry.
std::optional<IsarPlayback> channelPlaybackRule(const IsarChannelUserData& d) {
    const bool hidden = d.hide_watch.value_or(false);
    if (!d.last_watch_date && !hidden) return std::nullopt;
    IsarPlayback p;
    p.isDeleted = hidden || !d.last_watch_date;
    p.date = d.last_watch_date.value_or(kStampDate);
    p.percent = 0.0;
    p.positionInMilliseconds = 0;
    return p;
}

} // namespace

void LegacySchemaMigrationV2::migrate(LegacyDatabase& database) const {
    logStart();
    const QList<IsarProfile> profiles = LegacyCollection<IsarProfile>(database).findAll();
    LegacyCollection<IsarSeriesUserData> seriesData(database);
    LegacyCollection<IsarEpisodeUserData> episodeData(database);
    LegacyCollection<IsarMovieUserData> movieData(database);
    LegacyCollection<IsarChannelUserData> channelData(database);
    LegacyCollection<IsarCategoryUserData> categoryData(database);
    LegacyCollection<IsarChannelGroupV2> groupCollection(database);
    const QList<IsarSeriesUserData> series = seriesData.findAll();
    const QList<IsarEpisodeUserData> episodes = episodeData.findAll();
    const QList<IsarMovieUserData> movies = movieData.findAll();
    const QList<IsarChannelUserData> channels = channelData.findAll();
    const QList<IsarCategoryUserData> categories = categoryData.findAll();
    QList<IsarChannelGroupV2> groups = groupCollection.findAll();

    // The links must be loaded before the write below, which deletes the IsarChannelInGroup
    // records.
    for (IsarChannelGroupV2& group : groups) loadGroupLinks(group);
    for (IsarChannelGroupV2& group : groups) {
        QList<std::optional<IsarEmbeddedChannelInGroup>> members;
        for (const IsarChannelInGroup& linked : group.channels.loaded) {
            const std::optional<IsarProfile> playlist = findLegacyPlaylist(linked.channel_id, profiles);
            // A member whose channel id leads to no playlist among the profiles is dropped from
            // the group, since its embedded form has to name a playlist.
            if (!playlist) continue;
            IsarEmbeddedChannelInGroup member;
            member.channelId = linked.channel_id;
            member.date = linked.add_date;
            // Only an explicit false counts as removed; a member with no value for present stays
            // in the group.
            member.isRemoved = linked.present == std::optional<bool>(false);
            member.playlistUUID = playlist->uuid.value_or(QString());
            members.append(member);
        }
        group.embeddedChannels = members;
    }

    database.write([&] {
        // The new records start from defaults and take over only the ids and the embedded values,
        // so the old flat fields are not copied. Each old record still yields one new record, even
        // when no embedded value results.
        QList<IsarCategoryUserData> newCategories;
        for (const IsarCategoryUserData& d : categories) {
            IsarCategoryUserData n;
            n.category_id = d.category_id;
            // The flag changes sense: is_hidden true is stored as false. An unset flag leaves
            // visibilityData empty instead of choosing a side.
            if (d.is_hidden) n.visibilityData = IsarVisibility{kStampDate, !*d.is_hidden};
            newCategories.append(n);
        }
        QList<IsarChannelUserData> newChannels;
        for (const IsarChannelUserData& d : channels) {
            IsarChannelUserData n;
            n.channel_id = d.channel_id;
            n.category_id = d.category_id;
            n.favoriteData = favoriteRule(d.favorite_date, d.is_favorite);
            n.playbackData = channelPlaybackRule(d);
            newChannels.append(n);
        }
        QList<IsarEpisodeUserData> newEpisodes;
        for (const IsarEpisodeUserData& d : episodes) {
            IsarEpisodeUserData n;
            n.episode_id = d.episode_id;
            n.series_id = d.series_id;
            n.playbackData = playbackRule(d.playback_date, d.playback_position, d.playback_percent);
            newEpisodes.append(n);
        }
        QList<IsarMovieUserData> newMovies;
        for (const IsarMovieUserData& d : movies) {
            IsarMovieUserData n;
            n.movie_id = d.movie_id;
            n.favoriteData = favoriteRule(d.favorite_date, d.is_favorite);
            n.playbackData = playbackRule(d.playback_date, d.playback_position_in_milliseconds, d.playback_percent);
            newMovies.append(n);
        }
        QList<IsarSeriesUserData> newSeries;
        for (const IsarSeriesUserData& d : series) {
            IsarSeriesUserData n;
            n.series_id = d.series_id;
            n.favoriteData = favoriteRule(d.favorite_date, d.is_favorite);
            newSeries.append(n);
        }
        // The groups take their members from embeddedChannels from now on, so their links are
        // reset before the groups are written back at the end of this block.
        for (IsarChannelGroupV2& group : groups) resetGroupLinks(group);
        seriesData.putAll(newSeries);
        movieData.putAll(newMovies);
        episodeData.putAll(newEpisodes);
        channelData.putAll(newChannels);
        categoryData.putAll(newCategories);
        LegacyCollection<IsarChannelInGroup>(database).deleteAll();
        groupCollection.putAll(groups);
    });
}

} // namespace vireo
