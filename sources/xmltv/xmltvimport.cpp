#include "sources/xmltv/xmltvimport.h"

#include "core/apperror.h"
#include "core/log.h"
#include "sources/xmltv/fnv1a64.h"

#include <QFileInfo>
#include <SQLiteCpp/Database.h>

namespace vireo {
namespace {
// Whole seconds of a ms instant, the fraction cut off toward zero.
qint64 seconds(qint64 ms) { return ms / 1000; }

// An import touches every page of a large guide; a smaller page cache keeps its memory bounded
// (the operating system's file cache still serves the pages). The write-ahead log is copied back
// every 32 MB instead of every 4 MB: the pages of one channel's rows, changed by several batches,
// are then written back once.
void setUpForImport(Realm& realm) {
    realm.database().exec("PRAGMA cache_size = -16384");
    realm.database().exec("PRAGMA wal_autocheckpoint = 8192");
}
} // namespace

RealmEpg toRealm(const EpgProgram& program, const QString& sourceId) {
    const qint64 start = seconds(program.start);
    return RealmEpg{epgProgramId(sourceId, program.epgId, start),
                    sourceId,
                    program.epgId,
                    start,
                    seconds(program.end),
                    program.title.value_or(QString()),
                    program.description.value_or(QString()),
                    program.visual};
}

XmltvParseStats importXmltv(Realm& guide, const QString& path, const EpgSource& source, qint64 nowMs, qint64 textBytes) {
    const QFileInfo file(path);
    if (!file.exists()) throw AppError(QStringLiteral("Guide file not found: ") + path);
    if (file.size() < 2) throw AppError(QStringLiteral("Guide file too short: %1 bytes").arg(file.size()));

    const qint64 threshold = seconds(nowMs - std::chrono::duration_cast<std::chrono::milliseconds>(source.history).count());
    setUpForImport(guide);
    guide.write([&](Realm& r) {
        r.removeAll<RealmEpg>(Query().equals(QStringLiteral("source_id"), source.id)
                                  .where(QStringLiteral("\"start_seconds_utc\" < ?"), {threshold}));
    });

    // Each batch is written on the store's writer thread while the next one is parsed; the parse
    // waits for the previous write before handing over another batch, so at most three are held
    // (the one being written, the rows of the next, the programmes being parsed).
    QFuture<void> writing;
    auto awaitWriting = [&writing]() {
        if (!writing.isValid()) return;
        writing.waitForFinished(); // rethrows the write's error
        writing = {};
    };
    const QString sourceId = source.id;
    try {
        const XmltvParseStats stats = XmltvParser::parse(path, [&](const QList<EpgProgram>& batch) {
            // The rows are made while the writer still stores the batch before.
            QList<RealmEpg> rows;
            rows.reserve(batch.size());
            for (const EpgProgram& program : batch) rows.append(toRealm(program, sourceId));
            awaitWriting();
            appLogger().info(QStringLiteral("Saving %1 items into realm").arg(batch.size()));
            writing = guide.writeAsync([rows = std::move(rows)](Realm& r) {
                setUpForImport(r);
                storeAllWithUpdate(r, rows);
            });
        }, textBytes);
        awaitWriting();
        return stats;
    } catch (...) {
        try {
            awaitWriting();
        } catch (...) {
        }
        throw;
    }
}

} // namespace vireo
