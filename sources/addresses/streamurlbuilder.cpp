/*
 * Builds playable stream addresses for the two provider kinds from a content id and its playlist.
 * Both builders load the playlist by the item's playlist id, take the server from its stored
 * address and join path segments with providerUrl. The Xtream builder reads the user and password
 * from the query of the stored address, while the 1-Stream one first waits for a token and puts it
 * in the last segment. Errors are thrown inside the futures, so they travel down the chain to
 * runCatchingAsync.
 */
#include "sources/addresses/streamurlbuilder.h"

#include "core/playlists/playlistservice.h"
#include "sources/onestream/onestreamtokencache.h"
#include "sources/providers/queryencoding.h"

namespace vireo {

OneStreamTokenSource defaultOneStreamTokenSource() {
    return [](const PlaylistInfo& playlist) { return oneStreamAuthorization(playlist); };
}

QString authorizationToken(const HttpHeaders& headers) {
    for (const auto& [name, value] : headers)
        if (name == "Authorization") return QString::fromUtf8(value);
    throw AppError(QStringLiteral("The playlist has no access token"));
}

const ContentId& contentIdOf(const StreamItem& item) {
    return std::visit(
        [](const auto& i) -> const ContentId& {
            // Channel calls its id "id" while Movie and Episode call it "identifier". The explicit
            // return type keeps this a reference into the item, so the item must outlive the
            // result.
            if constexpr (std::is_same_v<std::decay_t<decltype(i)>, Channel>) return i.id;
            else return i.identifier;
        },
        item);
}

QString streamExtension(const StreamItem& item, const PlaylistInfo& playlist) {
    // A channel gets ".m3u8" only if the playlist prefers HLS and the provider lists that output.
    // Preferring HLS without "m3u8" in allowedOutputs still gives ".ts".
    if (std::holds_alternative<Channel>(item))
        return playlist.preferHls && playlist.providerData.allowedOutputs.contains(QStringLiteral("m3u8"))
                   ? QStringLiteral(".m3u8")
                   : QStringLiteral(".ts");
    const QStringList& extensions = std::holds_alternative<Movie>(item) ? std::get<Movie>(item).containerExtensions
                                                                        : std::get<Episode>(item).containerExtensions;
    if (extensions.isEmpty()) throw AppError(QStringLiteral("The title has no container extension"));
    // The first extension wins: a title with "mkv" and "mp4", in that order, plays as ".mkv".
    return QLatin1Char('.') + extensions.first();
}

static QString xtreamKind(const StreamItem& item) {
    // The cases follow the order of the StreamItem variant (Channel, Movie, Episode), so
    // reordering its types would change the addresses.
    switch (item.index()) {
    case 0: return QStringLiteral("live");
    case 1: return QStringLiteral("movie");
    default: return QStringLiteral("series");
    }
}

QFuture<PlaylistInfo> loadPlaylistOf(PlaylistService& playlists, const ContentId& id) {
    return playlists.findById(id.playlistId).then([](Result<PlaylistInfo> r) {
        // Rethrowing turns a failed Result into a failed future, so later steps run only with a
        // playlist.
        if (r.isFailure()) throw r.error();
        return std::move(r).value();
    });
}

XtreamStreamUrlBuilder::XtreamStreamUrlBuilder(std::shared_ptr<PlaylistService> playlists)
    : m_playlists(std::move(playlists)) {}

FutureResult<QUrl> XtreamStreamUrlBuilder::build(const StreamItem& item) {
    return runCatchingAsync([this, item] {
        return loadPlaylistOf(*m_playlists, contentIdOf(item)).then([item](const PlaylistInfo& playlist) {
            const QUrl stored(playlist.providerData.url);
            // A stored address without a username or password gives an empty segment here, not an
            // error.
            return providerUrl(stored, {xtreamKind(item), queryParameter(stored, QStringLiteral("username")).value_or(QString()),
                                        queryParameter(stored, QStringLiteral("password")).value_or(QString()),
                                        contentIdOf(item).externalId.asText() + streamExtension(item, playlist)});
        });
    });
}

OneStreamStreamUrlBuilder::OneStreamStreamUrlBuilder(std::shared_ptr<PlaylistService> playlists, OneStreamTokenSource tokens)
    : m_playlists(std::move(playlists)), m_tokens(std::move(tokens)) {}

FutureResult<QUrl> OneStreamStreamUrlBuilder::build(const StreamItem& item) {
    return runCatchingAsync([this, item] {
        // Copied so that the later steps use their own token source and don't reach through this
        // once the playlist arrives.
        auto tokens = m_tokens;
        return loadPlaylistOf(*m_playlists, contentIdOf(item)).then([item, tokens](const PlaylistInfo& playlist) {
            return tokens(playlist).then([item, playlist](const HttpHeaders& headers) {
                return providerUrl(QUrl(playlist.providerData.url),
                                   {QStringLiteral("play"), QStringLiteral("link"), contentIdOf(item).externalId.asText(),
                                    authorizationToken(headers) + streamExtension(item, playlist)});
            });
        }).unwrap();
    });
}

} // namespace vireo
