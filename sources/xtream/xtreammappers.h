#pragma once

#include "core/records/content.h"
#include "core/records/playlist.h"
#include "sources/providers/jsonreaders.h"

#include <QList>
#include <optional>

namespace vireo {

// Turn the JSON answers of player_api.php into catalogue records. A mapper answers none for an
// element without its required ids; the few that throw say so.

std::optional<Category> mapXtreamCategory(JsonObject item, qsizetype position, const QString& playlistId,
                                          CategoryType type);
// Throws on an "added" beyond the date range.
std::optional<Channel> mapXtreamChannel(JsonObject item, qsizetype position, const QString& playlistId);
// Throws on an "added" beyond the date range.
std::optional<Movie> mapXtreamMovie(JsonObject item, const QString& playlistId);
// Throws on a "last_modified" beyond the date range.
std::optional<Series> mapXtreamSeries(JsonObject item, const QString& playlistId);
// The get_vod_info answer; throws "Cannot find vod info for item " + id without info or movie_data.
Movie mapXtreamMovieDetails(JsonObject answer, const ContentId& id);
// The get_series_info answer with its episodes; throws as above without info, and the type
// error for an episode that is not an object.
Series mapXtreamSeriesDetails(JsonObject answer, const ContentId& id);
std::optional<Episode> mapXtreamEpisode(JsonObject item, const ContentId& series);

// The account answer; throws "User info is null" / "Server info is null".
ProviderData mapXtreamAccount(JsonObject answer, const QUrl& typedServer, const QString& username,
                              const QString& password);

} // namespace vireo
