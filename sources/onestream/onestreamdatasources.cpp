#include "sources/onestream/onestreamdatasources.h"

#include "core/apperror.h"
#include "core/log.h"
#include "core/playlists/playlistservice.h"
#include "core/redact.h"
#include "core/registry/servicelocator.h"
#include "sources/onestream/onestreammappers.h"
#include "sources/onestream/onestreamroutes.h"
#include "sources/providers/queryencoding.h"

#include <QtConcurrent>

namespace vireo {
namespace {

QUrl serverOf(const PlaylistInfo& playlist) { return QUrl(playlist.providerData.url); }

// GET with the playlist's token, retried once after a refused token.
OneStreamReply getWithToken(const OneStreamContext& context, const PlaylistInfo& playlist, const QUrl& url) {
    return context.tokens->send(playlist, [&url](const HttpHeaders& headers) { return oneStreamGet(url, headers); });
}

std::shared_ptr<JsonDocument> getJson(const OneStreamContext& context, const PlaylistInfo& playlist, const QUrl& url) {
    return oneStreamJson(getWithToken(context, playlist, url));
}

QFuture<PlaylistInfo> playlistOf(const OneStreamContext& context, const ContentId& id) {
    if (!context.findPlaylist)
        return QtFuture::makeExceptionalFuture<PlaylistInfo>(std::make_exception_ptr(AppError(QStringLiteral("No playlist lookup"))));
    return context.findPlaylist(id.playlistId);
}

} // namespace

OneStreamContext OneStreamContext::fromRegistry() {
    return {oneStreamTokenCache(), [](const QString& playlistId) {
                return serviceLocator().get<PlaylistService>()->findById(playlistId).then(
                    [](const Result<PlaylistInfo>& result) {
                        if (result.isFailure()) throw result.error();
                        return result.value();
                    });
            }};
}

QFuture<ProviderData> OneStreamAccountDataSource::fetchProviderData(const ProviderCredentials& credentials) {
    return QtConcurrent::run([credentials]() {
        const HttpHeaders headers = oneStreamAuthorizationHeader(credentials);
        const QUrl url = OneStreamRoutes::account(credentials.server);
        const auto doc = oneStreamJson(oneStreamGet(url, headers));
        return OneStreamMappers::providerData(*doc, url, credentials.username, credentials.password);
    });
}

QFuture<QList<Category>> OneStreamCategoryDataSource::findAll(const PlaylistInfo& playlist) {
    return QtConcurrent::run([context = m_context, playlist]() {
        QList<Category> all;
        for (CategoryType type : {CategoryType::live, CategoryType::movies, CategoryType::series}) {
            const OneStreamReply reply = getWithToken(context, playlist, OneStreamRoutes::categories(serverOf(playlist), type));
            if (reply.status == 403) throw AppError(QStringLiteral("Failed to auth, invalid credentials (error 403)"));
            if (!reply.ok()) throw AppError(QStringLiteral("Invalid response code: %1").arg(reply.status));
            const auto doc = oneStreamJson(reply);
            all += mapIndexedNotNull(OneStreamMappers::contentOf(*doc), [&](qsizetype i, JsonObject o) {
                return OneStreamMappers::category(playlist.id, type, i, o);
            });
        }
        return all;
    });
}

QFuture<QList<Channel>> OneStreamChannelDataSource::findAll(const PlaylistInfo& playlist) {
    return QtConcurrent::run([context = m_context, playlist]() {
        context.tokens->authorization(playlist); // a failed login is passed on unlogged
        try {
            const auto doc = getJson(context, playlist, OneStreamRoutes::liveChannels(serverOf(playlist)));
            auto channels = mapIndexedNotNull(OneStreamMappers::contentOf(*doc), [&](qsizetype i, JsonObject o) {
                return OneStreamMappers::channel(playlist.id, i, o);
            });
            appLogger().info(QStringLiteral("Success, %1 items found").arg(channels.size()));
            return channels;
        } catch (const std::exception&) {
            appLogger().error(AppError::from(std::current_exception()).message());
            throw;
        }
    });
}

QFuture<QList<Movie>> OneStreamMovieDataSource::findAll(const PlaylistInfo& playlist) {
    return QtConcurrent::run([context = m_context, playlist]() {
        const QUrl url = OneStreamRoutes::movies(serverOf(playlist));
        appLogger().debug(QStringLiteral("Find all movies (1-Stream): ") + redactSecrets(url.toString()));
        const auto doc = getJson(context, playlist, url);
        return mapIndexedNotNull(OneStreamMappers::contentOf(*doc),
                                 [&](qsizetype, JsonObject o) { return OneStreamMappers::movie(playlist.id, o); });
    });
}

QFuture<Movie> OneStreamMovieDataSource::findDetails(const ContentId& id) {
    return playlistOf(m_context, id).then(QtFuture::Launch::Async, [context = m_context, id](const PlaylistInfo& playlist) {
        const QUrl url = OneStreamRoutes::movie(serverOf(playlist), id.externalId.asText());
        appLogger().debug(QStringLiteral("Find movie by id (1-Stream): ") + redactSecrets(url.toString()));
        return OneStreamMappers::movieDetails(id, *getJson(context, playlist, url));
    });
}

QFuture<QList<Series>> OneStreamSeriesDataSource::findAll(const PlaylistInfo& playlist) {
    return QtConcurrent::run([context = m_context, playlist]() {
        const auto doc = getJson(context, playlist, OneStreamRoutes::series(serverOf(playlist)));
        QList<Series> out;
        for (JsonObject o : OneStreamMappers::contentOf(*doc)) {
            try {
                if (auto s = OneStreamMappers::series(playlist.id, o)) out.append(std::move(*s));
            } catch (const std::exception&) {
                appLogger().error(AppError::from(std::current_exception()).message());
                appLogger().info(QString::fromStdString(simdjson::minify(o)));
            }
        }
        return out;
    });
}

QFuture<Series> OneStreamSeriesDataSource::findDetails(const ContentId& id) {
    return playlistOf(m_context, id).then(QtFuture::Launch::Async, [context = m_context, id](const PlaylistInfo& playlist) {
        const QUrl url = OneStreamRoutes::oneSeries(serverOf(playlist), id.externalId.asText());
        appLogger().info(QStringLiteral("Http request: ") + redactSecrets(urlWithout(url, {QStringLiteral("password")})));
        return OneStreamMappers::seriesDetails(id, *getJson(context, playlist, url));
    });
}

} // namespace vireo
