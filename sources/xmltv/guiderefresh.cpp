#include "sources/xmltv/guiderefresh.h"

#include "core/apperror.h"
#include "core/log.h"
#include "core/store/storefiles.h"
#include "sources/providers/providerhttp.h"
#include "sources/providers/useragentsource.h"
#include "sources/xmltv/xmltvimport.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QSet>
#include <QWaitCondition>

namespace vireo {
namespace {

// Held while a source's file is written and read, so two runs never share it.
class SourceRunLock {
public:
    explicit SourceRunLock(QString id) : m_id(std::move(id)) {
        QMutexLocker lock(&mutex());
        while (running().contains(m_id)) freed().wait(&mutex());
        running().insert(m_id);
    }
    ~SourceRunLock() {
        QMutexLocker lock(&mutex());
        running().remove(m_id);
        freed().wakeAll();
    }

private:
    static QMutex& mutex() {
        static QMutex m;
        return m;
    }
    static QSet<QString>& running() {
        static QSet<QString> s;
        return s;
    }
    static QWaitCondition& freed() {
        static QWaitCondition c;
        return c;
    }
    QString m_id;
};

XmltvParseStats downloadAndImport(const EpgSource& source, const EpgDownloadContext& context, const GuideRefreshDeps& deps) {
    SourceRunLock lock(source.id);
    const QString path = deps.downloader->download(source, context);
    auto removeFile = [&path]() {
        if (QFile::exists(path) && !QFile::remove(path))
            appLogger().error(QStringLiteral("Cannot delete guide file ") + path);
    };
    try {
        auto guide = Realm::open(deps.guideStore ? *deps.guideStore : epgStoreConfig());
        const XmltvParseStats stats = importXmltv(*guide, path, source, QDateTime::currentMSecsSinceEpoch());
        guide->close();
        removeFile();
        return stats;
    } catch (...) {
        removeFile();
        throw;
    }
}

} // namespace

FutureResult<XmltvParseStats> refreshGuideSource(const EpgSource& source, const GuideRefreshDeps& deps) {
    QObject* context = threadContext();
    return runCatchingAsync([source, deps, context]() {
        const bool linked = source.relatedPlaylist && !source.relatedPlaylist->trimmed().isEmpty();
        QFuture<std::optional<PlaylistInfo>> playlist =
            linked && deps.findPlaylist ? deps.findPlaylist(*source.relatedPlaylist)
                                        : QtFuture::makeReadyFuture(std::optional<PlaylistInfo>());
        QFuture<EpgDownloadContext> downloadContext =
            detail::thenOn(playlist, context, [deps](const std::optional<PlaylistInfo>& linkedPlaylist) {
                QFuture<QString> agent = deps.userAgent ? deps.userAgent() : providerUserAgent();
                return agent.then(QtFuture::Launch::Sync, [linkedPlaylist, tokens = deps.tokens](const QString& userAgent) {
                    return EpgDownloadContext{linkedPlaylist, userAgent, tokens};
                });
            });
        QFuture<XmltvParseStats> imported =
            downloadContext.then(QtFuture::Launch::Async, [source, deps](const EpgDownloadContext& c) {
                return downloadAndImport(source, c, deps);
            });
        return detail::thenOn(imported, context, [source, deps](const XmltvParseStats& stats) {
            if (deps.saveSource) {
                EpgSource stamped = source;
                stamped.lastRefresh = QDateTime::currentMSecsSinceEpoch();
                deps.saveSource(stamped);
            }
            return stats;
        });
    });
}

} // namespace vireo
