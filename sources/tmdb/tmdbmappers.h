#pragma once

#include "core/records/content.h"
#include "core/records/tmdb.h"
#include "sources/tmdb/tmdbapi.h"

#include <QList>
#include <optional>

// Readers of the movie database's answers.

namespace vireo {

enum class TmdbKind { movie, tv };

// A trending, search, recommendation or similar entry; throws AppError when a required field is
// missing. Without api the visual stays empty.
TmdbItem mapTmdbItem(JsonObject object, TmdbKind kind, const TmdbApi* api);
// Every entry of "results" (an absent list is empty; an element that is no object fails the
// call); entries with a missing field are dropped, and logged as a warning when warn is set.
QList<TmdbItem> mapTmdbItems(JsonObject answer, TmdbKind kind, const TmdbApi* api, bool warn);

// Backdrop, poster and logo of an "images" object, by language score and then vote average.
Visual chooseImages(JsonObject images, const TmdbApi& api);
// The YouTube key of the best video of a "videos" object; none when there is none.
std::optional<QString> chooseTrailer(JsonObject videos, const QString& language, TmdbKind kind);

// "season/1,season/2": the distinct seasons of the episodes in order of first appearance, at
// most the first 16.
inline constexpr qsizetype kMaxSeasonsPerRequest = 16;
QString seasonList(const QList<Episode>& episodes);
// The stored episodes that the answer's seasons cover, with the answer's texts and stills.
QList<Episode> mergeEpisodes(JsonObject answer, const QList<Episode>& stored, const TmdbApi& api);

// Cast (actors only), recommendations and similar titles of a details answer.
TmdbRelated mapRelated(JsonObject answer, TmdbKind kind, const TmdbApi& api);

} // namespace vireo
