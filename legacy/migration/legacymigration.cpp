/*
 * Moves the legacy store's records into the data store on a worker thread and reports to an object
 * on the interface thread. The worker opens both stores, stores the playlists, then runs the
 * kSteps table, where migrateCollection streams one collection through a RowPipe into one write
 * transaction. The converted data is checkpointed to disk before "done" is sent and the legacy
 * folder deleted; a failed or cancelled run keeps that folder. The worker polls an atomic cancel
 * flag between steps, and its messages reach LegacyMigrationProgress as queued calls.
 */
#include "legacy/migration/legacymigration.h"

#include "core/log.h"
#include "core/paths.h"
#include "core/store/realmholder.h"
#include "core/util.h"
#include "legacy/migration/legacyconversion.h"
#include "legacy/migration/rowpipe.h"
#include "legacy/store/legacycollection.h"
#include "legacy/store/legacylocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <SQLiteCpp/Database.h>
#include <sqlite3.h>
#include <thread>

namespace vireo {

namespace {

// 1300 converted rows leave the reader as batches of 512, 512 and 276.
constexpr qsizetype kBatchRows = 512;
// Up to 8 × 512 = 4096 rows can wait in the pipe, besides the batch being filled and the one being
// stored.
constexpr qsizetype kBatchesAhead = 8;

// One conversion step: every record of the legacy collection converted and stored with update,
// in key order, inside one write transaction of the data store. A thread of its own reads and
// converts the records while this one writes them; an error on either side rolls the step back.
template <typename L, typename Convert>
void migrateCollection(Realm& store, LegacyDatabase& legacy, const QList<IsarProfile>& playlists, Convert convert) {
    using Row = typename std::invoke_result_t<Convert, const L&, const QList<IsarProfile>&>::value_type;
    // Thrown out of the record callback to end forEachRecord early, as the callback returns
    // nothing that could ask for a stop.
    struct Stopped {};
    RowPipe<Row> pipe(kBatchesAhead);
    std::thread reader([&] {
        try {
            QList<Row> batch;
            batch.reserve(kBatchRows);
            LegacyCollection<L>(legacy).forEachRecord([&](const L& record) {
                // A record whose conversion yields no value is dropped, so a batch counts
                // converted rows, not records read.
                if (auto row = convert(record, playlists)) batch.append(std::move(*row));
                if (batch.size() < kBatchRows) return;
                // The exchange leaves an empty list without reserved room, hence the reserve that
                // follows. A false put means the writing side has given up.
                if (!pipe.put(std::exchange(batch, {}))) throw Stopped{};
                batch.reserve(kBatchRows);
            });
            if (!batch.isEmpty()) pipe.put(std::move(batch));
            pipe.finish();
        } catch (const Stopped&) {
            pipe.finish();
        } catch (...) {
            // Carried to the writing thread, where take rethrows it inside the write callback; an
            // exception that left the thread's function would end the process.
            pipe.finish(std::current_exception());
        }
    });
    // Runs on a normal return and on an exception from the write alike. abandon must come before
    // join: a reader blocked in put on a full pipe would otherwise never wake, and the join would
    // hang.
    const auto joinReader = qScopeGuard([&] {
        pipe.abandon();
        reader.join();
    });
    store.write([&](Realm& realm) {
        while (auto batch = pipe.take()) {
            storeAllWithUpdate(realm, *batch);
            pipe.recycle(std::move(*batch));
        }
    });
}

using Step = void (*)(Realm&, LegacyDatabase&, const QList<IsarProfile>&);

// These wrappers fix the record type and the converter, so that the ten conversions share the Step
// signature and fit into one table.
void migrateLegacyCategories(Realm& s, LegacyDatabase& l, const QList<IsarProfile>& p) {
    migrateCollection<IsarCategory>(s, l, p, convertLegacyCategory);
}
void migrateLegacyChannels(Realm& s, LegacyDatabase& l, const QList<IsarProfile>& p) {
    migrateCollection<IsarChannel>(s, l, p, convertLegacyChannel);
}
void migrateLegacyMovies(Realm& s, LegacyDatabase& l, const QList<IsarProfile>& p) {
    migrateCollection<IsarMovie>(s, l, p, convertLegacyMovie);
}
void migrateLegacySeries(Realm& s, LegacyDatabase& l, const QList<IsarProfile>& p) {
    migrateCollection<IsarSeries>(s, l, p, convertLegacySeries);
}
void migrateLegacyCategoryUserData(Realm& s, LegacyDatabase& l, const QList<IsarProfile>& p) {
    migrateCollection<IsarCategoryUserData>(s, l, p, convertLegacyCategoryUserData);
}
void migrateLegacyChannelUserData(Realm& s, LegacyDatabase& l, const QList<IsarProfile>& p) {
    migrateCollection<IsarChannelUserData>(s, l, p, convertLegacyChannelUserData);
}
void migrateLegacyMovieUserData(Realm& s, LegacyDatabase& l, const QList<IsarProfile>& p) {
    migrateCollection<IsarMovieUserData>(s, l, p, convertLegacyMovieUserData);
}
void migrateLegacySeriesUserData(Realm& s, LegacyDatabase& l, const QList<IsarProfile>& p) {
    migrateCollection<IsarSeriesUserData>(s, l, p, convertLegacySeriesUserData);
}
void migrateLegacyEpisodeUserData(Realm& s, LegacyDatabase& l, const QList<IsarProfile>& p) {
    migrateCollection<IsarEpisodeUserData>(s, l, p, convertLegacyEpisodeUserData);
}
void migrateLegacyGroups(Realm& s, LegacyDatabase& l, const QList<IsarProfile>& p) {
    migrateCollection<IsarChannelGroupV2>(s, l, p, convertLegacyGroup);
}

// Run from first to last by legacyMigrationSteps, which divides by a fixed 10.0: a changed number
// of entries needs a changed divisor there.
constexpr Step kSteps[] = {migrateLegacyCategories,       migrateLegacyChannels,        migrateLegacyMovies,
                           migrateLegacySeries,           migrateLegacyCategoryUserData, migrateLegacyChannelUserData,
                           migrateLegacyMovieUserData,    migrateLegacySeriesUserData,   migrateLegacyEpisodeUserData,
                           migrateLegacyGroups};

// The converted data on disk before its source is deleted: a commit in the write-ahead log may
// be undone by a power loss until a checkpoint has written it into the store file.
void writeConvertedToDisk(Realm& store) {
    sqlite3* db = store.database().getHandle();
    const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    // A checkpoint that stays blocked ends here as well (SQLITE_BUSY); the exception keeps the
    // worker from reaching the deletion of the source.
    if (rc != SQLITE_OK)
        throw StoreError(QStringLiteral("Cannot write the migrated data to disk: ") + QString::fromUtf8(sqlite3_errstr(rc)));
}

} // namespace

void storeLegacyPlaylists(Realm& store, const QList<IsarProfile>& profiles) {
    QList<RealmPlaylist> playlists;
    // Converted before the transaction opens, so a conversion that throws leaves the data store
    // untouched.
    for (const IsarProfile& profile : profiles) playlists.append(convertLegacyPlaylist(profile));
    store.write([&](Realm& realm) {
        QList<RealmEpgSource> sources;
        for (RealmPlaylist& playlist : playlists) sources.append(legacyPlaylistEpgSource(playlist));
        storeAllWithUpdate(realm, sources);
        storeAllWithUpdate(realm, playlists);
    });
}

void legacyMigrationSteps(LegacyDatabase& legacy, Realm& store, const LegacyProgressSink& progress) {
    const QList<IsarProfile> playlists = LegacyCollection<IsarProfile>(legacy).findAll();
    storeLegacyPlaylists(store, playlists);
    for (int i = 0; i < int(std::size(kSteps)); ++i) {
        kSteps[i](store, legacy, playlists);
        // i = 0 reports 0.1 and i = 9 reports 1.0. A false answer ends the run between two
        // transactions, so the finished steps stay stored.
        if (!progress((i + 1) / 10.0)) return;
    }
}

void closeAndDeleteLegacyStore(LegacyStore& store) {
    // Closed first, since some platforms refuse to remove a file that is still open.
    if (store.database) store.database->close();
    try {
        const QString directory = legacyStoreDirectory();
        QDir folder(directory);
        if (folder.exists() && !folder.removeRecursively())
            throw AppError(QStringLiteral("Cannot delete the legacy store folder ") + directory);
        // The parent holds only what this application put there; it goes once it is empty.
        const QString parent = QFileInfo(directory).path();
        if (QDir(parent).exists() && QDir(parent).isEmpty()) QDir().rmdir(parent);
    } catch (...) {
        appLogger().error(QStringLiteral("Cannot delete the legacy store: ") + AppError::from(std::current_exception()).message());
    }
}

void deleteCachedEpgFile() {
    const QString path = appDataFilePath(QStringLiteral("epg.xml"));
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw AppError(QStringLiteral("Cannot delete the cached guide ") + path);
}

void legacyMigrationWorker(const LegacyMigrationPort& port) {
    const auto report = [&](const AppError& error) {
        appLogger().error(QStringLiteral("Migration of the legacy store failed: ") + error.message());
        port.send(error);
    };
    try {
        deleteCachedEpgFile();
    } catch (...) {
        // A guide file that cannot be deleted is logged and does not stop the migration.
        appLogger().error(AppError::from(std::current_exception()).message());
    }
    try {
        RealmHolder holder; // released when the worker ends
        holder.open();
        // A negative cache_size counts KiB, so this connection gets a page cache of 8 MiB.
        holder.realm().database().exec("PRAGMA cache_size = -8192");
        // The steps' commits only append to the write-ahead log; it is copied into the store once,
        // after the last step (writeConvertedToDisk), instead of after every large commit.
        holder.realm().database().exec("PRAGMA wal_autocheckpoint = 0");
        LegacyStore legacy = openLegacyStore();
        bool complete = false;
        try {
            bool cancelled = false;
            legacyMigrationSteps(*legacy.database, holder.realm(), [&](double value) {
                port.send(value);
                // Read after the step's value is sent, so a cancel during the last step still
                // counts and keeps the legacy folder.
                cancelled = port.cancelled();
                return !cancelled;
            });
            if (!cancelled) writeConvertedToDisk(holder.realm());
            complete = !cancelled;
        } catch (...) {
            report(AppError::from(std::current_exception()));
        }
        if (complete) {
            // Sent before the deletion, so the listener need not wait for it; the cancel flag is
            // not read from here on.
            port.send(QStringLiteral("done"));
            closeAndDeleteLegacyStore(legacy);
        } else {
            legacy.database->close(); // its folder stays: it holds data not converted yet
        }
    } catch (...) {
        report(AppError::from(std::current_exception()));
    }
}

// ---- interface side -----------------------------------------------------------------------------

LegacyMigrationProgress::LegacyMigrationProgress(QObject* parent) : QObject(parent) {}

LegacyMigrationProgress::~LegacyMigrationProgress() {
    cancel();
    // The worker's send captures this object, so the thread has to end before the object does.
    if (m_thread) m_thread->wait(); // the worker finishes its step and its close and delete
}

void LegacyMigrationProgress::start() {
    if (m_started) return;
    m_started = true;
    LegacyMigrationPort port;
    port.send = [this](LegacyMigrationMessage message) {
        QMetaObject::invokeMethod(this, [this, message = std::move(message)] { receive(message); }, Qt::QueuedConnection);
    };
    // The lambda holds its own reference to the flag. A cancel made before start() is noticed
    // after the playlists and the first step are stored.
    port.cancelled = [flag = m_cancelled] { return flag->load(); };
    m_thread.reset(QThread::create([port] { legacyMigrationWorker(port); }));
    m_thread->setObjectName(QStringLiteral("Isar to realm migration isolate"));
    // Covers a cancelled run, which sends neither "done" nor an error. The signal is queued behind
    // the worker's messages, so after either of those it finds m_ended set and does nothing.
    connect(m_thread.get(), &QThread::finished, this, [this] { end(std::nullopt); }, Qt::QueuedConnection);
    m_thread->start();
}

void LegacyMigrationProgress::cancel() { m_cancelled->store(true); }

void LegacyMigrationProgress::receive(const LegacyMigrationMessage& message) {
    if (m_ended) return;
    if (const double* value = std::get_if<double>(&message)) {
        emit progressed(*value);
    } else if (const AppError* error = std::get_if<AppError>(&message)) {
        end(*error);
    } else if (std::get<QString>(message) == QLatin1String("done")) {
        end(std::nullopt);
    }
}

void LegacyMigrationProgress::end(const std::optional<AppError>& error) {
    if (m_ended) return;
    // Set before the signal, so a slot that calls back into this object cannot cause a second
    // ended.
    m_ended = true;
    cancel();
    emit ended(error);
}

} // namespace vireo
