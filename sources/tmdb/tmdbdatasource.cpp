/*
 * Fetches details, related titles and trending titles from the movie database as chains of
 * futures. A details call checks the configuration, rejects titles of the demonstration server,
 * loads the stored title, searches for its database id if none is stored, and then requests and
 * maps the details. Related titles take the same first steps but need a stored id, and trending
 * needs only the configuration. Errors thrown before a chain exists are caught and returned as
 * failed futures, so callers meet both kinds in the same place.
 */
#include "sources/tmdb/tmdbdatasource.h"

#include "core/apperror.h"
#include "core/log.h"
#include "core/playlists/playlistservice.h"
#include "core/threading/threadcontext.h"
#include "core/vod/titlenormaliser.h"
#include "core/vod/vodservice.h"
#include "sources/tmdb/tmdbmappers.h"

#include <QDateTime>
#include <chrono>

namespace vireo {
namespace {
using std::chrono::milliseconds;
using std::chrono::minutes;

template <typename T> constexpr bool isSeries = std::is_same_v<T, Series>;
template <typename T> constexpr TmdbKind kindOf = isSeries<T> ? TmdbKind::tv : TmdbKind::movie;
template <typename T> QString kindSegment() { return isSeries<T> ? QStringLiteral("tv") : QStringLiteral("movie"); }

// Wraps an error caught before any future exists, so that the public methods report it through
// their result instead of throwing.
template <typename R>
QFuture<R> failed(std::exception_ptr error) {
    return QtFuture::makeExceptionalFuture<R>(std::move(error));
}

// The year in local time. The search parameter and the comparison of results both go through here,
// so they agree on the year of a given moment.
int yearOf(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms).date().year(); }

std::optional<milliseconds> minutesOf(std::optional<qint64> m) {
    if (!m) return std::nullopt;
    return durationOf(*m, minutes(1));
}

// The first element of "episode_run_time" (all must be integers).
std::optional<qint64> firstRunTime(JsonObject object) {
    auto list = readList(object, "episode_run_time");
    if (!list) return std::nullopt;
    std::optional<qint64> first;
    // The loop runs on after the first number so that the whole list is checked: [45, 50] gives
    // 45, but [45, "x"] throws.
    for (JsonElement element : *list) {
        if (!element.is_int64()) throw AppError(QStringLiteral("episode_run_time holds a ") + jsonTypeName(element));
        if (!first) first = element.get_int64().value_unsafe();
    }
    return first;
}

// Builds a fresh item instead of changing the stored one. The raw name and, for series, the stored
// episodes are the only parts taken from stored; the texts, dates, rating and images come from the
// answer.
template <typename T>
T detailsFrom(JsonObject answer, const T& stored, const ContentId& id, qint64 tmdbId, const TmdbApi& api) {
    T item;
    item.identifier = id;
    item.name.raw = stored.name.raw;
    item.name.title = readString(answer, isSeries<T> ? "name" : "title");
    const auto images = readMap(answer, "images");
    item.visual = images ? chooseImages(*images, api) : Visual{};
    item.description = Description{readString(answer, "tagline"), readString(answer, "overview")};
    item.lastModificationDate = QDateTime::currentMSecsSinceEpoch();
    item.releaseDate = readDate(answer, isSeries<T> ? "first_air_date" : "release_date");
    // Both kinds give an optional count of minutes: a series the first entry of its run-time list,
    // a movie its single "runtime". None stays none.
    item.duration = minutesOf(isSeries<T> ? firstRunTime(answer) : readInt(answer, "runtime"));
    item.ratingOnTen = readDouble(answer, "vote_average");
    item.tmdbId = tmdbId;
    if (const auto videos = readMap(answer, "videos")) item.youtubeTrailer = chooseTrailer(*videos, api.language, kindOf<T>);
    item.hasDetails = false;
    // Has to be if constexpr, so that the movie instantiation is not compiled against the episode
    // list.
    if constexpr (isSeries<T>) item.episodes = mergeEpisodes(answer, stored.episodes, api);
    return item;
}

// Gets everything in one request by appending the extra parts to the main one. A series with
// stored seasons 1 and 2 asks for "images,videos,season/1,season/2", and mergeEpisodes() later
// finds those seasons in the same answer.
template <typename T>
QFuture<T> requestDetails(const TmdbApi& api, const T& stored, const ContentId& id, qint64 tmdbId) {
    QueryParameters query;
    QString append = QStringLiteral("images,videos");
    if constexpr (isSeries<T>) {
        const QString seasons = seasonList(stored.episodes);
        // Without stored episodes the season list is empty, and adding it would leave a trailing
        // comma.
        if (!seasons.isEmpty()) append += u',' + seasons;
        // The two kinds differ in the order of these parameters, and url() keeps the order it is
        // given.
        query = {{QStringLiteral("api_key"), api.apiKey}, {QStringLiteral("language"), api.language}};
    } else {
        query = {{QStringLiteral("language"), api.language}, {QStringLiteral("api_key"), api.apiKey}};
    }
    query.append({QStringLiteral("append_to_response"), append});
    // Asks for the same groups that chooseImages() ranks: the user's language, English and images
    // without a language.
    query.append({QStringLiteral("include_image_language"), api.imageLanguages()});
    const QUrl url = api.url({QStringLiteral("3"), kindSegment<T>(), QString::number(tmdbId)}, query);
    if constexpr (isSeries<T>) appLogger().info(QStringLiteral("TMDB request: ") + tmdbLogAddress(url));
    else appLogger().info(QStringLiteral("Tmdb request: ") + tmdbLogAddress(url) + u'}');
    // Everything is captured by value because this runs after requestDetails() has returned.
    return tmdbGet(api, url).then([api, stored, id, tmdbId](const TmdbAnswer& answer) {
        if (!answer.isOk())
            throw AppError((isSeries<T> ? QStringLiteral("Cannot find series ") : QStringLiteral("Cannot find movie ")) +
                           stored.name.raw + QStringLiteral(" : Invalid response code: ") + QString::number(answer.status));
        // Kept in a local so that the document lives as long as the objects being read from it.
        const auto doc = answer.json();
        return detailsFrom<T>(doc->rootObject(), stored, id, tmdbId, api);
    });
}
} // namespace

QFuture<void> rejectDemoServer(const TmdbApi& api, const std::shared_ptr<PlaylistService>& playlists, const ContentId& id) {
    if (api.demoHost.isEmpty()) return QtFuture::makeReadyFuture(); // no demonstration server in this build
    const QString demoHost = api.demoHost;
    // Comes after the test for an empty host, so a build without a demonstration server needs no
    // playlist service. This throws directly rather than through the future; both callers are
    // inside a try block that converts it.
    if (!playlists) throw AppError(QStringLiteral("No PlaylistService was handed in"));
    // Only a playlist that was found and whose address contains the host stops the request. A
    // lookup that gives a failed result lets it go on.
    return mapFuture(playlists->findById(id.playlistId), [demoHost](const Result<PlaylistInfo>& r) {
        if (r.isSuccess() && r.value().providerData.url.contains(demoHost)) throw AppError(QString());
    });
}

// Picks an id in steps: a single result wins outright; a movie without a date needs exactly one
// title match; with a date the first result of the same year wins. Several results for a series
// without a date end in "not found".
QFuture<qint64> searchTmdbId(const TmdbApi& api, bool series, const QString& rawName, std::optional<qint64> releaseDate) {
    const QString q = normaliseTitle(rawName);
    QueryParameters query{{QStringLiteral("query"), q}, {QStringLiteral("api_key"), api.apiKey}, {QStringLiteral("language"), api.language}};
    if (releaseDate)
        query.append({series ? QStringLiteral("first_air_date_year") : QStringLiteral("primary_release_year"),
                      QString::number(yearOf(*releaseDate))});
    const QUrl url = api.url({QStringLiteral("3"), QStringLiteral("search"), series ? QStringLiteral("tv") : QStringLiteral("movie")}, query);
    appLogger().info((series ? QStringLiteral("Searching series ") : QStringLiteral("Search movie [")) + q +
                     (series ? QStringLiteral(" on tmdb: ") : QStringLiteral("] on tmdb: ")) + tmdbLogAddress(url));
    const QString what = series ? QStringLiteral("Series [") : QStringLiteral("Movie [");
    return tmdbGet(api, url).then([series, q, releaseDate, what](const TmdbAnswer& answer) -> qint64 {
        if (!answer.isOk())
            throw AppError((series ? QStringLiteral("Cannot find series [") : QStringLiteral("Cannot find movie [")) + q +
                           QStringLiteral("] : Invalid response code: ") + QString::number(answer.status));
        const auto doc = answer.json();
        // No api is passed because only ids, titles and dates are needed here. Entries that cannot
        // be mapped are dropped silently and do not count as results below.
        const QList<TmdbItem> results = mapTmdbItems(doc->rootObject(), series ? TmdbKind::tv : TmdbKind::movie, nullptr, false);
        // A lone result is accepted without comparing its title or year.
        if (results.size() == 1) return results.first().id;
        if (!series && !releaseDate) {
            std::optional<qint64> found;
            for (const TmdbItem& item : results) {
                // The results' titles are compared, ignoring case, with the normalised name and
                // not the raw one. For "heat", the results "Heat" and "Heat 2" leave one match, so
                // the first is taken; two results titled "Heat" are ambiguous and throw.
                if (item.title.toLower() != q.toLower() && item.originalTitle.toLower() != q.toLower()) continue;
                if (found) throw AppError(what + q + QStringLiteral("] not found (ambiguous result)"));
                found = item.id;
            }
            if (found) return *found;
        }
        // The year was already part of the query, but it is checked again on each result. The
        // order of the answer decides between several titles of the same year.
        if (releaseDate)
            for (const TmdbItem& item : results)
                if (item.releaseDate && yearOf(*item.releaseDate) == yearOf(*releaseDate)) return item.id;
        throw AppError(what + q + QStringLiteral("] not found"));
    });
}

template <typename T>
QFuture<QList<T>> TmdbDataSource<T>::findAll(const PlaylistInfo&) {
    // Reported as a failed future, not thrown, like the errors of the other methods.
    return failed<QList<T>>(std::make_exception_ptr(AppError(QStringLiteral("The movie database has no playlist catalogue"))));
}

template <typename T>
QFuture<T> TmdbDataSource<T>::findDetails(const ContentId& id) {
    try {
        m_api.requireConfigured();
        // Taken on the calling thread, before anything asynchronous starts, and handed to every
        // mapFuture() step below.
        QObject* context = threadContext();
        std::shared_ptr<VodService<T>> service = m_deps.service.get();
        // The steps below use local copies of the settings, service and id and never touch this,
        // so they do not depend on the data source still existing when they run.
        const TmdbApi api = m_api;
        return mapFuture(rejectDemoServer(api, m_deps.playlists, id), context, [=]() {
            // Asks for the local copy only. getOrThrow() turns a failed result into an exception,
            // which ends the chain.
            return mapFuture(getOrThrow(service->details(id, Source::local)), context, [=](const T& stored) {
                appLogger().debug((isSeries<T> ? QStringLiteral("Find series by id [") : QStringLiteral("Find movie by id [")) +
                                  toText(stored.tmdbId) + QStringLiteral("] (TMDB)"));
                // Both branches give a future, so a stored id skips the search while the next step
                // stays the same.
                QFuture<qint64> tmdbId = stored.tmdbId
                    ? QtFuture::makeReadyFuture(*stored.tmdbId)
                    : searchTmdbId(api, isSeries<T>, stored.name.raw, stored.releaseDate);
                return mapFuture(tmdbId, context, [=](qint64 found) { return requestDetails<T>(api, stored, id, found); });
            });
        });
    } catch (...) {
        return failed<T>(std::current_exception());
    }
}

template <typename T>
QFuture<TmdbRelated> TmdbDataSource<T>::findRelated(const ContentId& id) {
    try {
        m_api.requireConfigured();
        QObject* context = threadContext();
        std::shared_ptr<VodRepository<T>> repository = m_deps.repository;
        // Checked before any request is made; the catch below turns it into a failed future.
        if (!repository) throw AppError(QStringLiteral("No VodRepository was handed in"));
        const TmdbApi api = m_api;
        return mapFuture(rejectDemoServer(api, m_deps.playlists, id), context, [=]() {
            return mapFuture(repository->findById(id), context, [api](const T& stored) {
                // Unlike findDetails(), this does not search for a missing id.
                if (!stored.tmdbId) throw AppError(QStringLiteral("Tmdb id is null"));
                const qint64 tmdbId = *stored.tmdbId;
                // One request brings the cast and both lists of titles, which mapRelated() then
                // takes apart.
                const QUrl url = api.url({QStringLiteral("3"), kindSegment<T>(), QString::number(tmdbId)},
                                         {{QStringLiteral("language"), api.language},
                                          {QStringLiteral("api_key"), api.apiKey},
                                          {QStringLiteral("append_to_response"), QStringLiteral("credits,recommendations,similar")}});
                appLogger().info(QStringLiteral("Tmdb request: ") + tmdbLogAddress(url) + u'}');
                // Attached without a context, so the answer is parsed and mapped away from the
                // calling thread.
                return tmdbGet(api, url).then([api](const TmdbAnswer& answer) {
                    const auto doc = answer.json();
                    return mapRelated(doc->rootObject(), kindOf<T>, api);
                });
            });
        });
    } catch (...) {
        return failed<TmdbRelated>(std::current_exception());
    }
}

template <typename T>
QFuture<QList<TmdbItem>> TmdbDataSource<T>::findTrending() {
    try {
        m_api.requireConfigured();
        const TmdbApi api = m_api;
        const QUrl url = api.url({QStringLiteral("3"), QStringLiteral("trending"), kindSegment<T>(), QStringLiteral("week")},
                                 {{QStringLiteral("language"), api.language}, {QStringLiteral("api_key"), api.apiKey}});
        return tmdbGet(api, url).then([api](const TmdbAnswer& answer) {
            const auto doc = answer.json();
            // The pointer refers to the lambda's own copy of the settings and is used only during
            // this call. Entries that cannot be mapped are logged here, unlike in a search.
            return mapTmdbItems(doc->rootObject(), kindOf<T>, &api, true);
        });
    } catch (...) {
        return failed<QList<TmdbItem>>(std::current_exception());
    }
}

template <typename T>
std::optional<QString> TmdbDataSource<T>::unavailableReason() const {
    // The same test as requireConfigured(), so a reason is given exactly when the requests would
    // be refused for lack of configuration.
    if (m_api.isConfigured()) return std::nullopt;
    return QString::fromLatin1(kTmdbNotConfigured);
}

// The member templates are defined in this file, so both kinds must be instantiated here for other
// files to link against them.
template class TmdbDataSource<Movie>;
template class TmdbDataSource<Series>;

} // namespace vireo
