#pragma once

#include "core/records/ids.h"
#include "core/records/playlist.h"
#include "core/result.h"
#include "sources/xmltv/guiderefresh.h"

namespace vireo {

// The guide operations over the XMLTV import: refreshing one source and reading the programmes
// of one channel. (Source bookkeeping is EpgService's.)
class EpgGuideService {
public:
    virtual ~EpgGuideService() = default;
    virtual FutureResult<Unit> refreshSource(const EpgSource& source) = 0;
    virtual FutureResult<QList<EpgProgram>> findChannelProgrammes(const ContentId& channel) = 0;
};

class EpgRepository;
class PlaylistService;
class UserAgentSource;

class EpgGuideServiceImpl : public EpgGuideService {
public:
    struct Deps {
        std::shared_ptr<PlaylistService> playlists; // the playlist of a source
        std::shared_ptr<EpgRepository> sources;     // stores a source's last refresh
        std::shared_ptr<UserAgentSource> userAgent; // none: "Vireo/mobile"
        AnswerLimits limits = AnswerLimits::fromBuild();
    };
    explicit EpgGuideServiceImpl(Deps deps) : m_deps(std::move(deps)) {}

    FutureResult<Unit> refreshSource(const EpgSource& source) override;
    FutureResult<QList<EpgProgram>> findChannelProgrammes(const ContentId& channel) override;

    // What one refresh runs with: the HTTP downloader and text bound of the limits, the process's
    // token cache and these.
    GuideRefreshDeps refreshDeps() const;

private:
    Deps m_deps;
};

} // namespace vireo
