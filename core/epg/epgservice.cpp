#include "core/epg/epgservice.h"

#include "core/registry/servicelocator.h"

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

} // namespace vireo
