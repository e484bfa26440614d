/*
 * Passes the guide source calls on to the repository inside runCatchingAsync, and builds the guide
 * grid. A grid takes three steps: the filter's channels from the channel service, their stored
 * programmes from the repository, then the layout on one common window.
 */
#include "core/epg/epgservice.h"

#include "core/channels/channelservice.h"
#include "core/epg/epgprograms.h"
#include "core/threading/threadcontext.h"

#include <QDateTime>

namespace vireo {

EpgSourceServiceImpl::EpgSourceServiceImpl(Deps deps) : m_deps(std::move(deps)) {}

FutureResult<Unit> EpgSourceServiceImpl::saveSource(const EpgSource& source) {
    return runCatchingAsync([this, source] { return m_deps.repository->saveSource(source); });
}

FutureResult<Unit> EpgSourceServiceImpl::deleteSource(const QString& sourceId) {
    return runCatchingAsync([this, sourceId] { return m_deps.repository->deleteSource(sourceId); });
}

EpgSourcesStream EpgSourceServiceImpl::watchSources() { return m_deps.repository->watchSources(); }

FutureResult<EpgSource> EpgSourceServiceImpl::findSource(const QString& sourceId) {
    return runCatchingAsync([this, sourceId] { return m_deps.repository->findSource(sourceId); });
}

FutureResult<EpgGrid> EpgSourceServiceImpl::buildGrid(const ChannelFilter& filter) {
    return runCatchingAsync([this, filter] {
        // The repository and the text are fetched up front, so the later steps do not reach
        // through this. The text is also asked for here because the layout that uses it runs on
        // another thread.
        std::shared_ptr<EpgRepository> repo = m_deps.repository;
        const QString noProgram = m_deps.texts->noProgramFound();
        QObject* context = threadContext();
        auto channels = getOrThrow(m_deps.channels->channels(filter));
        // The layout of some hundred thousand programmes runs off the calling thread.
        return mapFuture(channels, context, [repo, noProgram](const QList<Channel>& list) {
            // The same list goes into the read and the layout, as layOutEpgGrid pairs channels and
            // programmes by position.
            return repo->findProgrammes(list).then(QtFuture::Launch::Async, [list, noProgram](QFuture<QList<QList<EpgProgram>>> read) {
                // Taken, not copied: the layout then moves the programmes.
                return layOutEpgGrid(list, takeOnlyResult(read), QDateTime::currentMSecsSinceEpoch(),
                                     [&noProgram](qint64 start, qint64 end, const QString& key) {
                                         return epgPlaceholder(start, end, key, noProgram);
                                     });
            });
        });
    });
}

} // namespace vireo
