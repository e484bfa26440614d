#pragma once

#include "core/records/playlist.h"
#include "core/result.h"
#include "core/store/realm.h"
#include "sources/xmltv/epgdownloader.h"
#include "sources/xmltv/xmltvparser.h"

#include <functional>
#include <memory>

namespace vireo {

// What a guide refresh calls on the worker that starts it.
struct GuideRefreshDeps {
    std::shared_ptr<EpgDownloader> downloader;
    std::shared_ptr<OneStreamTokenCache> tokens;
    // The linked playlist; a failure answers none.
    std::function<QFuture<std::optional<PlaylistInfo>>(const QString& playlistId)> findPlaylist;
    std::function<QFuture<QString>()> userAgent;
    // Stores the source's new last refresh time; started, not awaited.
    std::function<void(const EpgSource&)> saveSource;
    std::optional<StoreConfig> guideStore; // epgStoreConfig() when none
    qint64 guideTextBytes = AnswerLimits().guideTextBytes; // longer titles and descriptions are cut
};

// Refreshes one guide source: downloads its file, imports it on a worker with a guide-store
// handle of its own, stamps the source after a successful import and deletes the file in every
// case. Two refreshes of the same source never run at once: the second waits for the first.
// Call on a thread with an event loop; the answer never fails and completes on that thread.
FutureResult<XmltvParseStats> refreshGuideSource(const EpgSource& source, const GuideRefreshDeps& deps);

} // namespace vireo
