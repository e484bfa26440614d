#pragma once

#include "core/epg/epggrid.h"
#include "core/epg/epgrepository.h"
#include "core/records/channelfilter.h"
#include "core/result.h"

#include <memory>

namespace vireo {

class ChannelService;
class GuideTexts;

// The guide sources for the screens and the guide import.
class EpgService {
public:
    virtual ~EpgService() = default;
    virtual FutureResult<Unit> saveSource(const EpgSource& source) = 0;
    virtual FutureResult<Unit> deleteSource(const QString& sourceId) = 0;
    // Not wrapped.
    virtual EpgSourcesStream watchSources() = 0;
    virtual FutureResult<EpgSource> findSource(const QString& sourceId) = 0;
    // The guide grid of the filter's channels (ChannelService::channels), now ± 2 hours widened to
    // every stored programme; a failing channel list or guide read is a Failure.
    virtual FutureResult<EpgGrid> buildGrid(const ChannelFilter& filter) = 0;
};

class EpgSourceServiceImpl : public EpgService {
public:
    struct Deps {
        std::shared_ptr<EpgRepository> repository;
        std::shared_ptr<ChannelService> channels; // the channels of a grid
        std::shared_ptr<GuideTexts> texts;        // the placeholder of a grid's gaps
    };
    explicit EpgSourceServiceImpl(Deps deps);

    FutureResult<Unit> saveSource(const EpgSource& source) override;
    FutureResult<Unit> deleteSource(const QString& sourceId) override;
    EpgSourcesStream watchSources() override;
    FutureResult<EpgSource> findSource(const QString& sourceId) override;
    FutureResult<EpgGrid> buildGrid(const ChannelFilter& filter) override;

private:
    Deps m_deps;
};

} // namespace vireo
