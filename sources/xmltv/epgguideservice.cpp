/*
 * Connects the guide operations to the services of the application: a refresh gets a newly built
 * set of dependencies and gives up its statistics, and a channel's programmes are read from the
 * default stores.
 */
#include "sources/xmltv/epgguideservice.h"

#include "core/epg/epgrepository.h"
#include "core/playlists/playlistservice.h"
#include "sources/providers/useragentsource.h"
#include "sources/xmltv/channelprogrammes.h"

namespace vireo {

GuideRefreshDeps EpgGuideServiceImpl::refreshDeps() const {
    GuideRefreshDeps deps;
    deps.downloader = std::make_shared<HttpEpgDownloader>(m_deps.limits);
    deps.guideTextBytes = m_deps.limits.guideTextBytes;
    deps.tokens = oneStreamTokenCache();
    // The lambdas capture the shared pointers rather than this object, so a running refresh does
    // not depend on the service's lifetime.
    deps.findPlaylist = [playlists = m_deps.playlists](const QString& id) {
        return playlists->findById(id).then([](const Result<PlaylistInfo>& r) { return r.getOrNull(); });
    };
    deps.userAgent = [userAgent = m_deps.userAgent] { return providerUserAgent(userAgent); };
    deps.saveSource = [sources = m_deps.sources](const EpgSource& source) { sources->saveSource(source); };
    return deps;
}

FutureResult<Unit> EpgGuideServiceImpl::refreshSource(const EpgSource& source) {
    return map(refreshGuideSource(source, refreshDeps()), [](const XmltvParseStats&) { return Unit{}; });
}

FutureResult<QList<EpgProgram>> EpgGuideServiceImpl::findChannelProgrammes(const ContentId& channel) {
    // The qualified name picks the free function; unqualified, it would find this method again.
    return runCatchingAsync([&] { return vireo::findChannelProgrammes(channel); });
}

} // namespace vireo
