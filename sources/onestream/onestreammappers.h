#pragma once

#include "core/records/content.h"
#include "core/records/playlist.h"
#include "sources/providers/jsonlist.h"
#include "sources/providers/jsonreaders.h"

namespace vireo {

// Mapping of 1-Stream answers to catalogue records. Element mappers answer none for an element
// without its required values.
namespace OneStreamMappers {
// The "content" array of a list answer; throws "Cannot find 'content' in response" or the type error.
QList<JsonObject> contentOf(const JsonDocument& doc);
// Where that array stands, for reading it one element at a time (forEachListObject).
JsonListPlace contentPlace();

std::optional<Category> category(const QString& playlistId, CategoryType type, qsizetype position, JsonObject o);
std::optional<Channel> channel(const QString& playlistId, qsizetype position, JsonObject o);
std::optional<Movie> movie(const QString& playlistId, JsonObject o);
// Throws when an element with both required values cannot be built.
std::optional<Series> series(const QString& playlistId, JsonObject o);

Movie movieDetails(const ContentId& id, const JsonDocument& doc);
Series seriesDetails(const ContentId& id, const JsonDocument& doc);

ProviderData providerData(const JsonDocument& doc, const QUrl& requestUrl, const QString& username,
                          const QString& password);
} // namespace OneStreamMappers

} // namespace vireo
