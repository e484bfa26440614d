#include "sources/xmltv/epgguideservice.h"

#include "core/epg/epgrepository.h"
#include "core/playlists/playlistservice.h"
#include "core/registry/servicelocator.h"
#include "sources/providers/useragentsource.h"
#include "sources/xmltv/channelprogrammes.h"

namespace vireo {

GuideRefreshDeps EpgGuideServiceImpl::depsFromRegistry(const AnswerLimits& limits) {
    GuideRefreshDeps deps;
    deps.downloader = std::make_shared<HttpEpgDownloader>(limits);
    deps.guideTextBytes = limits.guideTextBytes;
    deps.tokens = oneStreamTokenCache();
    deps.findPlaylist = [](const QString& id) {
        return serviceLocator().get<PlaylistService>()->findById(id).then(
            [](const Result<PlaylistInfo>& r) { return r.getOrNull(); });
    };
    deps.userAgent = [] { return providerUserAgent(); };
    deps.saveSource = [](const EpgSource& source) { serviceLocator().get<EpgRepository>()->saveSource(source); };
    return deps;
}

FutureResult<Unit> EpgGuideServiceImpl::refreshSource(const EpgSource& source) {
    return map(refreshGuideSource(source, depsFromRegistry(m_limits)), [](const XmltvParseStats&) { return Unit{}; });
}

FutureResult<QList<EpgProgram>> EpgGuideServiceImpl::findChannelProgrammes(const ContentId& channel) {
    return runCatchingAsync([&] { return vireo::findChannelProgrammes(channel); });
}

} // namespace vireo
