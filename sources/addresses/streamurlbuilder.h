#pragma once

#include "core/records/content.h"
#include "core/result.h"
#include "sources/providers/providerhttp.h"

#include <QUrl>
#include <functional>
#include <memory>
#include <variant>

namespace vireo {

class PlaylistService;
struct PlaylistInfo;

// What can be played from its own stream address.
using StreamItem = std::variant<Channel, Movie, Episode>;

// The stream address of a channel, movie or episode of one provider kind.
class StreamUrlBuilder {
public:
    virtual ~StreamUrlBuilder() = default;
    virtual FutureResult<QUrl> build(const StreamItem& item) = 0;
};

// The header map holding a 1-Stream playlist's "Authorization" token.
using OneStreamTokenSource = std::function<QFuture<HttpHeaders>(const PlaylistInfo& playlist)>;
// The token cache of the process.
OneStreamTokenSource defaultOneStreamTokenSource();

// The value of the "Authorization" entry; throws when there is none.
QString authorizationToken(const HttpHeaders& headers);
// The extension of an item's stream, with its leading period; throws for a movie or episode
// without a container extension.
QString streamExtension(const StreamItem& item, const PlaylistInfo& playlist);
const ContentId& contentIdOf(const StreamItem& item);
// The playlist of a content id; a Failure of the service fails the answer with its error.
QFuture<PlaylistInfo> loadPlaylistOf(PlaylistService& playlists, const ContentId& id);

// scheme://host:port/live|movie|series/(user)/(password)/(id)(extension)
class XtreamStreamUrlBuilder : public StreamUrlBuilder {
public:
    explicit XtreamStreamUrlBuilder(std::shared_ptr<PlaylistService> playlists);
    FutureResult<QUrl> build(const StreamItem& item) override;

private:
    std::shared_ptr<PlaylistService> m_playlists;
};

// scheme://host:port/play/link/(id)/(token)(extension)
class OneStreamStreamUrlBuilder : public StreamUrlBuilder {
public:
    explicit OneStreamStreamUrlBuilder(std::shared_ptr<PlaylistService> playlists,
                                       OneStreamTokenSource tokens = defaultOneStreamTokenSource());
    FutureResult<QUrl> build(const StreamItem& item) override;

private:
    std::shared_ptr<PlaylistService> m_playlists;
    OneStreamTokenSource m_tokens;
};

} // namespace vireo
