#pragma once

#include "core/epg/epggrid.h"
#include "core/epg/epgrepository.h"
#include "core/records/channelfilter.h"
#include "core/result.h"

#include <memory>

namespace vireo {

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

// Fetches the EpgRepository from the registry at its first use and keeps it.
class EpgSourceServiceImpl : public EpgService {
public:
    FutureResult<Unit> saveSource(const EpgSource& source) override;
    FutureResult<Unit> deleteSource(const QString& sourceId) override;
    EpgSourcesStream watchSources() override;
    FutureResult<EpgSource> findSource(const QString& sourceId) override;
    // Also looks ChannelService up in the registry at its first use.
    FutureResult<EpgGrid> buildGrid(const ChannelFilter& filter) override;

protected:
    EpgRepository& repository();

private:
    std::shared_ptr<EpgRepository> m_repository;
};

} // namespace vireo
