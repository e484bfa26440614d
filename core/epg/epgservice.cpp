#include "core/epg/epgservice.h"

#include "core/channels/channelservice.h"
#include "core/epg/epgprograms.h"
#include "core/registry/servicelocator.h"
#include "core/threading/threadcontext.h"

#include <QDateTime>

namespace vireo {

EpgRepository& EpgSourceServiceImpl::repository() {
    if (!m_repository) m_repository = serviceLocator().get<EpgRepository>();
    return *m_repository;
}

FutureResult<Unit> EpgSourceServiceImpl::saveSource(const EpgSource& source) {
    return runCatchingAsync([this, source] { return repository().saveSource(source); });
}

FutureResult<Unit> EpgSourceServiceImpl::deleteSource(const QString& sourceId) {
    return runCatchingAsync([this, sourceId] { return repository().deleteSource(sourceId); });
}

EpgSourcesStream EpgSourceServiceImpl::watchSources() { return repository().watchSources(); }

FutureResult<EpgSource> EpgSourceServiceImpl::findSource(const QString& sourceId) {
    return runCatchingAsync([this, sourceId] { return repository().findSource(sourceId); });
}

FutureResult<EpgGrid> EpgSourceServiceImpl::buildGrid(const ChannelFilter& filter) {
    return runCatchingAsync([this, filter] {
        repository();
        std::shared_ptr<EpgRepository> repo = m_repository;
        const QString noProgram = serviceLocator().get<GuideTexts>()->noProgramFound();
        QObject* context = threadContext();
        auto channels = getOrThrow(serviceLocator().get<ChannelService>()->channels(filter));
        // The layout of some hundred thousand programmes runs off the calling thread.
        return mapFuture(channels, context, [repo, noProgram](const QList<Channel>& list) {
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
