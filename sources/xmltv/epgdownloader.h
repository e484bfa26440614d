#pragma once

#include "core/buildsettings.h"
#include "core/records/playlist.h"
#include "sources/onestream/onestreamtokencache.h"
#include "sources/providers/providerhttp.h"

#include <QString>
#include <memory>
#include <optional>

namespace vireo {

// What a guide download needs besides the source: looked up by the caller beforehand.
struct EpgDownloadContext {
    std::optional<PlaylistInfo> playlist; // the source's linked playlist, when it has one
    QString userAgent;
    std::shared_ptr<OneStreamTokenCache> tokens; // for 1-Stream playlists
};

// Downloads a source's guide file; may be called from any thread.
class EpgDownloader {
public:
    virtual ~EpgDownloader() = default;
    // Completes with the path of the downloaded file, or fails.
    virtual QFuture<QString> download(const EpgSource& source, const EpgDownloadContext& context) = 0;
};

// GET to the source's address, streamed to "epg#" + source id + ".xml" in the application data
// folder; every status is written. Transfers that break off fail, and so does a file past the
// guide-download limit or one that would leave less than the limit's free space on the disk
// (checked before the file is written, against the announced length, and while it is written).
class HttpEpgDownloader : public EpgDownloader {
public:
    explicit HttpEpgDownloader(AnswerLimits limits = AnswerLimits::fromBuild()) : m_limits(limits) {}
    QFuture<QString> download(const EpgSource& source, const EpgDownloadContext& context) override;

    // The extra headers of a playlist: a 1-Stream playlist's token, only for a guide address on
    // the playlist server's own origin; none otherwise.
    static QFuture<HttpHeaders> headersFor(const std::optional<PlaylistInfo>& playlist, const QUrl& guideUrl,
                                  OneStreamTokenCache* tokens);
    static QString filePathFor(const QString& sourceId);

private:
    AnswerLimits m_limits;
};

} // namespace vireo
