/*
 * Fetches the account, categories, channels, movies and series of a 1-Stream provider and turns
 * the answers into records. Requests for a known playlist go through the token cache, which
 * supplies the header, and then through oneStreamGet; the account request gets its header straight
 * from the credentials. Lists go from body to mapper without a full document being kept, while
 * details, categories and the account are parsed whole. Details start from a content id alone, so
 * they look up the playlist first. Continuations use Launch::Sync to stay on the pool thread that
 * delivered the answer.
 */
#include "sources/onestream/onestreamdatasources.h"

#include "core/apperror.h"
#include "core/log.h"
#include "core/playlists/playlistservice.h"
#include "core/redact.h"
#include "sources/onestream/onestreammappers.h"
#include "sources/onestream/onestreamroutes.h"
#include "sources/providers/queryencoding.h"


namespace vireo {
namespace {

QUrl serverOf(const PlaylistInfo& playlist) { return QUrl(playlist.providerData.url); }

// GET with the playlist's token, retried once after a refused token.
QFuture<OneStreamReply> getWithToken(const OneStreamDeps& deps, const PlaylistInfo& playlist, const QUrl& url,
                                     const BodyLimit& limit) {
    // The lambda may be called a second time with a new token, so it holds its own url and limit
    // and builds a fresh request at each call.
    return deps.tokens->send(playlist, [url, limit](const HttpHeaders& headers) { return oneStreamGet(url, headers, limit); });
}

// One object, parsed on the pool thread the answer arrives on.
QFuture<std::shared_ptr<JsonDocument>> getJson(const OneStreamDeps& deps, const PlaylistInfo& playlist, const QUrl& url) {
    return getWithToken(deps, playlist, url, objectAnswerLimit(deps.limits)).then(QtFuture::Launch::Sync, oneStreamJson);
}

// The answer's body handed to read on the thread the answer arrives on, without a parsed
// document of it.
template <typename Read>
auto getContentList(const OneStreamDeps& deps, const PlaylistInfo& playlist, const QUrl& url, Read read) {
    // oneStreamBody throws for a status outside 200 to 299, so read never sees the body of an
    // error page.
    return getWithToken(deps, playlist, url, listAnswerLimit(deps.limits)).then(QtFuture::Launch::Sync, [read](const OneStreamReply& answer) {
        return read(oneStreamBody(answer));
    });
}

// Categories of the types left, after those found so far; one failure fails all.
QFuture<QList<Category>> categoriesFrom(OneStreamDeps deps, PlaylistInfo playlist, QList<CategoryType> types,
                                        QList<Category> sofar) {
    // Ends the recursion: each round takes one type off the list and passes on the rest, so the
    // requests run one after another and not at once.
    if (types.isEmpty()) return QtFuture::makeReadyFuture(sofar);
    const CategoryType type = types.takeFirst();
    return getWithToken(deps, playlist, OneStreamRoutes::categories(serverOf(playlist), type), listAnswerLimit(deps.limits))
        .then(QtFuture::Launch::Sync, [deps, playlist, types, sofar, type](const OneStreamReply& reply) {
            // Tested before the general check so that a 403 gets its own message; a 401 or a 500
            // falls to the next line with its number.
            if (reply.status == 403) throw AppError(QStringLiteral("Failed to auth, invalid credentials (error 403)"));
            if (!reply.ok()) throw AppError(QStringLiteral("Invalid response code: %1").arg(reply.status));
            const auto doc = oneStreamJson(reply);
            QList<Category> all = sofar;
            // The index comes from this answer's list alone, so category numbers start again for
            // each type, while the categories themselves are added to those found so far.
            all += mapIndexedNotNull(OneStreamMappers::contentOf(*doc), [&](qsizetype i, JsonObject o) {
                return OneStreamMappers::category(playlist.id, type, i, o);
            });
            return categoriesFrom(deps, playlist, types, all);
        })
        .unwrap();
}

QFuture<PlaylistInfo> playlistOf(const OneStreamDeps& deps, const ContentId& id) {
    // The error is put in a future instead of thrown, so callers meet it in the same place as a
    // failed lookup.
    if (!deps.findPlaylist)
        return QtFuture::makeExceptionalFuture<PlaylistInfo>(std::make_exception_ptr(AppError(QStringLiteral("No playlist lookup"))));
    return deps.findPlaylist(id.playlistId);
}

} // namespace

QFuture<ProviderData> OneStreamAccountDataSource::fetchProviderData(const ProviderCredentials& credentials) {
    const QUrl url = OneStreamRoutes::account(credentials.server);
    // There is no playlist to ask the token cache about here, so the header is made from the
    // credentials. The request is not repeated if the server refuses the token.
    return oneStreamAuthorizationHeader(credentials)
        .then(QtFuture::Launch::Sync,
              [url, limit = objectAnswerLimit(m_limits)](const HttpHeaders& headers) { return oneStreamGet(url, headers, limit); })
        .unwrap()
        .then(QtFuture::Launch::Sync, [url, credentials](const OneStreamReply& reply) {
            const auto doc = oneStreamJson(reply);
            // The request's address is handed on because the stored server address is derived from
            // it.
            return OneStreamMappers::providerData(*doc, url, credentials.username, credentials.password);
        });
}

QFuture<QList<Category>> OneStreamCategoryDataSource::findAll(const PlaylistInfo& playlist) {
    // The order of this list is also the order of the result: live, then movies, then series.
    return categoriesFrom(m_deps, playlist, {CategoryType::live, CategoryType::movies, CategoryType::series}, {});
}

QFuture<QList<Channel>> OneStreamChannelDataSource::findAll(const PlaylistInfo& playlist) {
    // Copied because the continuations can run after this call has returned, and they must not
    // depend on this object.
    const OneStreamDeps deps = m_deps;
    // A failed login is passed on unlogged; a failure of the list is logged.
    return deps.tokens->authorization(playlist)
        .then(QtFuture::Launch::Sync, [deps, playlist](const HttpHeaders&) {
            // The headers of the login step are ignored: it only makes a failed login end the
            // chain before the logging handler below is attached. getContentList then gets the
            // token from the cache itself.
            return getContentList(deps, playlist, OneStreamRoutes::liveChannels(serverOf(playlist)),
                                  [playlist](const QByteArray& body) {
                                      // Entries for which the mapper answers none, such as a
                                      // channel without an id or categories, are left out of the
                                      // list and of the logged count.
                                      auto channels = mapListObjects(body, OneStreamMappers::contentPlace(), [&](qsizetype i, JsonObject o) {
                                          return OneStreamMappers::channel(playlist.id, i, o);
                                      });
                                      appLogger().info(QStringLiteral("Success, %1 items found").arg(channels.size()));
                                      return channels;
                                  })
                .onFailed([](const std::exception&) -> QList<Channel> {
                    // The bare throw passes the same exception on, so the future still fails after
                    // the error is logged.
                    appLogger().error(AppError::from(std::current_exception()).message());
                    throw;
                });
        })
        .unwrap();
}

QFuture<QList<Movie>> OneStreamMovieDataSource::findAll(const PlaylistInfo& playlist) {
    const QUrl url = OneStreamRoutes::movies(serverOf(playlist));
    appLogger().debug(QStringLiteral("Find all movies (1-Stream): ") + redactSecrets(url.toString()));
    // The position is not used, as a movie record gets no number from its place in the list,
    // unlike a channel.
    return getContentList(m_deps, playlist, url, [playlist](const QByteArray& body) {
        return mapListObjects(body, OneStreamMappers::contentPlace(),
                              [&](qsizetype, JsonObject o) { return OneStreamMappers::movie(playlist.id, o); });
    });
}

QFuture<Movie> OneStreamMovieDataSource::findDetails(const ContentId& id) {
    // The steps capture id and a copy of the dependencies, since the playlist, the request and the
    // parsing all come after this call has returned.
    return playlistOf(m_deps, id)
        .then(QtFuture::Launch::Sync, [deps = m_deps, id](const PlaylistInfo& playlist) {
            const QUrl url = OneStreamRoutes::movie(serverOf(playlist), id.externalId.asText());
            appLogger().debug(QStringLiteral("Find movie by id (1-Stream): ") + redactSecrets(url.toString()));
            return getJson(deps, playlist, url).then(QtFuture::Launch::Sync, [id](const std::shared_ptr<JsonDocument>& doc) {
                // The record keeps the id it was asked for, whatever id the answer may carry.
                return OneStreamMappers::movieDetails(id, *doc);
            });
        })
        .unwrap();
}

QFuture<QList<Series>> OneStreamSeriesDataSource::findAll(const PlaylistInfo& playlist) {
    return getContentList(m_deps, playlist, OneStreamRoutes::series(serverOf(playlist)), [playlist](const QByteArray& body) {
        // An entry that throws is logged with its JSON and dropped, so one bad series doesn't cost
        // the whole list. The return type is spelled out because the lambda returns both a Series
        // and nullopt.
        return mapListObjects(body, OneStreamMappers::contentPlace(), [&](qsizetype, JsonObject o) -> std::optional<Series> {
            try {
                return OneStreamMappers::series(playlist.id, o);
            } catch (const std::exception&) {
                appLogger().error(AppError::from(std::current_exception()).message());
                appLogger().info(jsonText(o));
                return std::nullopt;
            }
        });
    });
}

QFuture<Series> OneStreamSeriesDataSource::findDetails(const ContentId& id) {
    return playlistOf(m_deps, id)
        .then(QtFuture::Launch::Sync, [deps = m_deps, id](const PlaylistInfo& playlist) {
            const QUrl url = OneStreamRoutes::oneSeries(serverOf(playlist), id.externalId.asText());
            // The password parameter is cut out first and the rest is then redacted, before
            // anything reaches the log.
            appLogger().info(QStringLiteral("Http request: ") + redactSecrets(urlWithout(url, {QStringLiteral("password")})));
            return getJson(deps, playlist, url).then(QtFuture::Launch::Sync, [id](const std::shared_ptr<JsonDocument>& doc) {
                return OneStreamMappers::seriesDetails(id, *doc);
            });
        })
        .unwrap();
}

} // namespace vireo
