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

// Finds its collaborators in the calling thread's registry (PlaylistService, EpgRepository).
class EpgGuideServiceImpl : public EpgGuideService {
public:
    explicit EpgGuideServiceImpl(AnswerLimits limits = AnswerLimits::fromBuild()) : m_limits(limits) {}
    FutureResult<Unit> refreshSource(const EpgSource& source) override;
    FutureResult<QList<EpgProgram>> findChannelProgrammes(const ContentId& channel) override;

    // The refresh's collaborators from the calling thread's registry.
    static GuideRefreshDeps depsFromRegistry(const AnswerLimits& limits = AnswerLimits::fromBuild());

private:
    AnswerLimits m_limits;
};

} // namespace vireo
