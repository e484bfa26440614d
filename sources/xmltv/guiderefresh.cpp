/*
 * Refreshes a guide source as a chain of futures: look up the linked playlist, get the user agent,
 * download, import, then stamp the source. The download and the import form one queued run per
 * source id, because the file's path depends on that id. The queue is shared by the whole process,
 * while the lookups before it and the stamp after it stay outside.
 */
#include "sources/xmltv/guiderefresh.h"

#include "core/apperror.h"
#include "core/log.h"
#include "core/store/storefiles.h"
#include "core/threading/threadcontext.h"
#include "sources/providers/providerhttp.h"
#include "sources/providers/useragentsource.h"
#include "sources/xmltv/xmltvimport.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QHash>
#include <QPromise>

namespace vireo {
namespace {

// Runs of one source queue behind each other, so two runs never share its file: each run starts
// when the one before it has ended, whatever its outcome.
QFuture<XmltvParseStats> queuedRun(const QString& sourceId, std::function<QFuture<XmltvParseStats>()> run) {
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<QPromise<void>>> lastRun;
    auto mine = std::make_shared<QPromise<void>>();
    mine->start();
    QFuture<void> before;
    {
        // The lock covers only the swap of the queue's tail: each run takes the previous promise
        // to wait on and leaves its own for the next.
        QMutexLocker lock(&mutex);
        auto& slot = lastRun[sourceId];
        before = slot ? slot->future() : QtFuture::makeReadyFuture();
        slot = mine;
    }
    auto release = [sourceId, mine]() {
        // Finished before the lock is taken: the next run's continuation is synchronous and may
        // start right here, and it could come back to this mutex.
        mine->finish();
        QMutexLocker lock(&mutex);
        // With runs A and B queued, A finds B's promise in the slot and leaves it; removing it
        // would let a third run start beside B.
        if (lastRun.value(sourceId) == mine) lastRun.remove(sourceId);
    };
    // A run's promise only ever finishes (never fails or is canceled), so before's one
    // continuation always runs.
    return detail::settle(before.then(QtFuture::Launch::Sync, std::move(run)).unwrap(), false)
        .then(QtFuture::Launch::Sync, [release](const Result<XmltvParseStats>& result) {
            // Released on success and failure alike, before the outcome is passed on; otherwise
            // later runs of this source would wait forever.
            release();
            if (result.isFailure()) throw result.error();
            return result.value();
        });
}

// Imports a downloaded file with a guide-store handle of its own, then deletes the file in every case.
XmltvParseStats importFile(const QString& path, const EpgSource& source, const GuideRefreshDeps& deps) {
    auto removeFile = [&path]() {
        if (QFile::exists(path) && !QFile::remove(path))
            appLogger().error(QStringLiteral("Cannot delete guide file ") + path);
    };
    try {
        auto guide = Realm::open(deps.guideStore ? *deps.guideStore : epgStoreConfig());
        const XmltvParseStats stats = importXmltv(*guide, path, source, QDateTime::currentMSecsSinceEpoch(), deps.guideTextBytes);
        guide->close();
        // Deleted while the run still holds its place in the queue, so a following download cannot
        // lose its new file to this removal.
        removeFile();
        return stats;
    } catch (...) {
        removeFile();
        throw;
    }
}

QFuture<XmltvParseStats> downloadAndImport(const EpgSource& source, const EpgDownloadContext& context, const GuideRefreshDeps& deps) {
    return queuedRun(source.id, [source, context, deps]() {
        // The import is moved to a pool thread, so parsing does not hold up the thread that
        // completed the download. A failed download skips it.
        return deps.downloader->download(source, context).then(QtFuture::Launch::Async, [source, deps](const QString& path) {
            return importFile(path, source, deps);
        });
    });
}

} // namespace

FutureResult<XmltvParseStats> refreshGuideSource(const EpgSource& source, const GuideRefreshDeps& deps) {
    // Taken on the calling thread, before any step can move the work elsewhere; the later steps
    // use it to come back.
    QObject* context = threadContext();
    return runCatchingAsync([source, deps, context]() {
        // A blank playlist id counts as no link, and the refresh goes on without a playlist.
        const bool linked = source.relatedPlaylist && !source.relatedPlaylist->trimmed().isEmpty();
        QFuture<std::optional<PlaylistInfo>> playlist =
            linked && deps.findPlaylist ? deps.findPlaylist(*source.relatedPlaylist)
                                        : QtFuture::makeReadyFuture(std::optional<PlaylistInfo>());
        QFuture<EpgDownloadContext> downloadContext =
            detail::thenOn(playlist, context, [deps](const std::optional<PlaylistInfo>& linkedPlaylist) {
                QFuture<QString> agent = deps.userAgent ? deps.userAgent() : providerUserAgent(nullptr);
                return agent.then(QtFuture::Launch::Sync, [linkedPlaylist, tokens = deps.tokens](const QString& userAgent) {
                    return EpgDownloadContext{linkedPlaylist, userAgent, tokens};
                });
            });
        QFuture<XmltvParseStats> imported =
            downloadContext.then(QtFuture::Launch::Sync, [source, deps](const EpgDownloadContext& c) {
                return downloadAndImport(source, c, deps);
            }).unwrap();
        return detail::thenOn(imported, context, [source, deps](const XmltvParseStats& stats) {
            if (deps.saveSource) {
                EpgSource stamped = source;
                // Read after the import has ended, so it is later than the time handed to
                // importXmltv.
                stamped.lastRefresh = QDateTime::currentMSecsSinceEpoch();
                deps.saveSource(stamped);
            }
            return stats;
        });
    });
}

} // namespace vireo
