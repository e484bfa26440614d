/*
 * Turns the JSON of a 1-Stream provider into categories, channels, movies, series, episodes and
 * account data. List mappers take one object and answer none when its id or, except for
 * categories, its category list is missing, so the caller can skip that entry. Details mappers
 * take the whole document and throw when a required section is absent. Other missing members
 * become none, an empty text or zero, depending on the field. The functions keep no state, and
 * every id is paired with the playlist it belongs to.
 */
#include "sources/onestream/onestreammappers.h"

#include "core/apperror.h"
#include "sources/providers/queryencoding.h"

namespace vireo::OneStreamMappers {
namespace {
using namespace std::chrono;

ContentId idOf(const QString& playlistId, const QString& text) { return {playlistId, StringExternalId{text}}; }

// Each element of a list in its text form.
QList<ContentId> categoriesOf(const QString& playlistId, JsonArray list) {
    QList<ContentId> out;
    for (JsonElement item : list) {
        QString text;
        // Numbers are written as decimal text, so 12 and "12" give the same category id and match
        // the text ids made by category(). The unchecked reads are valid because the type was
        // tested just before.
        switch (item.type()) {
        case simdjson::dom::element_type::STRING:
            text = QString::fromUtf8(item.get_string().value_unsafe().data(), qsizetype(item.get_string().value_unsafe().size()));
            break;
        case simdjson::dom::element_type::INT64: text = QString::number(item.get_int64().value_unsafe()); break;
        case simdjson::dom::element_type::UINT64: text = QString::number(item.get_uint64().value_unsafe()); break;
        default: text = jsonText(item);
        }
        out.append(idOf(playlistId, text));
    }
    return out;
}

// The required, non-empty category list; none when absent or empty.
std::optional<QList<ContentId>> requiredCategories(const QString& playlistId, JsonObject o) {
    const auto list = readList(o, "categories");
    // An empty list counts as missing, so a channel, movie or series that belongs to no category
    // is dropped by its mapper.
    if (!list || list->size() == 0) return std::nullopt;
    return categoriesOf(playlistId, *list);
}

// Only the keys are used: links with the members "mp4" and "mkv" give the list "mp4", "mkv". Their
// order matters, as streamExtension takes the first one. A missing object gives an empty list.
QStringList memberNames(std::optional<JsonObject> object) {
    QStringList names;
    if (!object) return names;
    for (auto [key, value] : *object) names.append(QString::fromUtf8(key.data(), qsizetype(key.size())));
    return names;
}

// The first element of an array that is a text and not empty.
std::optional<QString> firstText(std::optional<JsonArray> list) {
    if (!list) return std::nullopt;
    for (JsonElement item : *list) {
        // Elements of other types and empty texts are passed over, so an array of null, "" and
        // "a.jpg" gives "a.jpg".
        if (item.type() != simdjson::dom::element_type::STRING) continue;
        const auto s = item.get_string().value_unsafe();
        if (!s.empty()) return QString::fromUtf8(s.data(), qsizetype(s.size()));
    }
    return std::nullopt;
}

std::optional<double> ratingOf(JsonObject o) {
    // A rating that can be read wins even if it is 0; only without one is the five-point rating
    // doubled, so 3.5 becomes 7.
    if (const auto rating = readDouble(o, "rating")) return rating;
    if (const auto five = readDouble(o, "rating_5based")) return *five * 2;
    return std::nullopt;
}

std::optional<qint64> tmdbIdOf(JsonObject o) {
    const auto id = readInt(o, "tmdb_id");
    // Ids start at 1, so a 0 or a negative number is treated as no id.
    if (!id || *id < 1) return std::nullopt;
    return id;
}

std::optional<QString> trailerOf(JsonObject o) {
    const auto trailer = readString(o, "youtube_trailer");
    // Trimming serves only the test for blank text; the trailer is returned as it was received.
    if (!trailer || trailer->trimmed().isEmpty()) return std::nullopt;
    return trailer;
}

std::optional<milliseconds> minutes(std::optional<qint64> value) {
    if (!value) return std::nullopt;
    // 45 becomes 2,700,000 ms. The unit is written with its full namespace because plain "minutes"
    // would name this function.
    return durationOf(*value, std::chrono::minutes(1));
}
std::optional<milliseconds> seconds(std::optional<qint64> value) {
    if (!value) return std::nullopt;
    return durationOf(*value, std::chrono::seconds(1));
}

// Never returns, so callers may use their optional sections right after the check that leads here.
[[noreturn]] void noVodInfo(const ContentId& id) {
    throw AppError(QStringLiteral("Cannot find vod info for item ") + id.externalId.asText());
}
} // namespace

QList<JsonObject> contentOf(const JsonDocument& doc) {
    // The member name and the error text come from contentPlace, so this whole-document reader and
    // the list reader that takes the same place agree on both.
    const JsonListPlace place = contentPlace();
    const auto content = jsonValue(doc.rootObject(), *place.member);
    if (!content) throw AppError(place.missing);
    return asObjectList(*content);
}

JsonListPlace contentPlace() { return JsonListPlace::memberOf("content", QStringLiteral("Cannot find 'content' in response")); }

std::optional<Category> category(const QString& playlistId, CategoryType type, qsizetype position, JsonObject o) {
    const auto id = readString(o, "category_id");
    if (!id) return std::nullopt;
    Category c;
    c.type = type;
    c.id = idOf(playlistId, *id);
    c.name = readString(o, "category_name").value_or(QString());
    // The place in the provider's list, which keeps its order.
    c.num = position;
    return c;
}

std::optional<Channel> channel(const QString& playlistId, qsizetype position, JsonObject o) {
    const auto id = readString(o, "stream_id");
    if (!id) return std::nullopt;
    auto categories = requiredCategories(playlistId, o);
    if (!categories) return std::nullopt;
    Channel c;
    c.id = idOf(playlistId, *id);
    c.categories = std::move(*categories);
    c.name = readString(o, "name").value_or(QString());
    c.icon = readString(o, "stream_icon");
    c.num = position;
    c.epgName = readString(o, "epg_channel_id");
    // The provider counts in hours: 72 becomes 259,200,000 ms. A missing value, or one that
    // durationOf can't turn into a duration, means a replay time of zero.
    c.replayDuration = durationOf(readInt(o, "tv_archive_duration").value_or(0), hours(1)).value_or(0ms);
    c.addDate = readDate(o, "created_at").value_or(0);
    // Stays none when absent, so a channel without a replay id is still listed.
    c.oneStreamReplayId = readString(o, "tv_archive_id");
    return c;
}

std::optional<Movie> movie(const QString& playlistId, JsonObject o) {
    const auto id = readString(o, "stream_id");
    if (!id) return std::nullopt;
    auto categories = requiredCategories(playlistId, o);
    if (!categories) return std::nullopt;
    Movie m;
    m.identifier = idOf(playlistId, *id);
    m.categories = std::move(*categories);
    m.name.raw = readString(o, "name").value_or(QString());
    m.visual.cover = readString(o, "stream_icon");
    m.lastModificationDate = readDate(o, "added").value_or(0);
    // A movie without links is still listed, with no extensions; asking streamExtension for its
    // address then throws.
    m.containerExtensions = memberNames(readMap(o, "links"));
    m.ratingOnTen = ratingOf(o);
    return m;
}

std::optional<Series> series(const QString& playlistId, JsonObject o) {
    const auto id = readString(o, "series_id");
    if (!id) return std::nullopt;
    auto categories = requiredCategories(playlistId, o);
    if (!categories) return std::nullopt;
    Series s;
    s.identifier = idOf(playlistId, *id);
    s.categories = std::move(*categories);
    s.name.raw = readString(o, "name").value_or(QString());
    s.visual.backdrop = firstText(readList(o, "backdrop_path"));
    s.visual.cover = readString(o, "cover");
    s.description.longText = readString(o, "plot");
    s.lastModificationDate = readDate(o, "added").value_or(0);
    s.releaseDate = readDate(o, "release_date");
    // Series run times are in minutes, while the movie and episode details below are in seconds.
    s.duration = minutes(readInt(o, "episode_run_time"));
    s.ratingOnTen = ratingOf(o);
    s.tmdbId = tmdbIdOf(o);
    s.youtubeTrailer = trailerOf(o);
    return s;
}

Movie movieDetails(const ContentId& id, const JsonDocument& doc) {
    const JsonObject root = doc.rootObject();
    const auto info = readDetailsMap(root, "info");
    const auto vod = readMap(root, "vod");
    // Both sections are needed: the name, date and links come from "vod" and the rest from "info".
    if (!info || !vod) noVodInfo(id);
    Movie m;
    m.identifier = id;
    m.name.raw = readString(*vod, "name").value_or(QString());
    const auto backdrop = readString(*info, "backdrop");
    // The single text is preferred, and the array is searched only when that text is missing or
    // empty.
    m.visual.backdrop = backdrop && !backdrop->isEmpty() ? backdrop : firstText(readList(*info, "backdrop_path"));
    m.visual.cover = readString(*info, "movie_image");
    m.description.longText = readString(*info, "plot");
    m.lastModificationDate = readDate(*vod, "added").value_or(0);
    m.releaseDate = readDate(*info, "release_date");
    m.duration = seconds(readInt(*info, "duration_secs"));
    // Only "rating" is read here; the five-point rating used for the list entry is not consulted.
    m.ratingOnTen = readDouble(*info, "rating");
    m.containerExtensions = memberNames(readMap(*vod, "links"));
    m.tmdbId = tmdbIdOf(*info);
    m.youtubeTrailer = trailerOf(*info);
    // Set only by the two details mappers, so it tells such a record from one made from a list.
    m.hasDetails = true;
    return m;
}

Series seriesDetails(const ContentId& id, const JsonDocument& doc) {
    const JsonObject root = doc.rootObject();
    const auto info = readDetailsMap(root, "info");
    if (!info) noVodInfo(id);
    Series s;
    s.identifier = id;
    s.name.raw = readString(*info, "name").value_or(QString());
    s.visual.backdrop = firstText(readList(*info, "backdrop_path"));
    s.visual.cover = readString(*info, "cover");
    s.description.longText = readString(*info, "plot");
    s.lastModificationDate = readDate(*info, "last_modified").value_or(0);
    s.releaseDate = readDate(*info, "release_date");
    s.duration = minutes(readInt(*info, "episode_run_time"));
    // Unlike ratingOf, a rating below 1 counts as none, so a 0 gives way to the five-point one:
    // rating 0 with 4.2 of five gives 8.4. The five-point value is tested after doubling, so 0.4
    // becomes 0.8 and is dropped too.
    auto rating = readDouble(*info, "rating");
    if (rating && *rating < 1.0) rating.reset();
    auto five = readDouble(*info, "rating_5based");
    if (five) *five *= 2;
    if (five && *five < 1.0) five.reset();
    s.ratingOnTen = rating ? rating : five;
    s.tmdbId = tmdbIdOf(*info);
    s.youtubeTrailer = trailerOf(*info);
    s.hasDetails = true;

    const auto episodes = readMap(root, "episodes");
    // A series without an episode map is still a valid answer, with an empty episode list.
    if (!episodes) return s;
    for (auto [season, list] : *episodes) {
        // Seasons that aren't arrays are skipped, so the rest of the series survives them.
        if (list.type() != simdjson::dom::element_type::ARRAY) continue;
        for (JsonObject e : asObjectList(list)) {
            const auto episodeId = readString(e, "id");
            // An episode without an id could not be addressed, so it is left out alone.
            if (!episodeId) continue;
            Episode episode;
            episode.identifier = idOf(id.playlistId, *episodeId);
            episode.series = id;
            // Taken from the episode itself and not from the key it is listed under; 0 when
            // absent.
            episode.season = readInt(e, "season").value_or(0);
            episode.num = readInt(e, "episode_num").value_or(0);
            // The section is optional: without it the episode has no plot, picture or duration but
            // is still added.
            if (const auto episodeInfo = readMap(e, "info")) {
                episode.description.longText = readString(*episodeInfo, "plot");
                episode.visual.backdrop = readString(*episodeInfo, "movie_image");
                episode.duration = seconds(readInt(*episodeInfo, "duration_secs"));
            }
            episode.lastModificationDate = readDate(e, "added").value_or(0);
            episode.containerExtensions = memberNames(readMap(e, "links"));
            s.episodes.append(std::move(episode));
        }
    }
    return s;
}

ProviderData providerData(const JsonDocument& doc, const QUrl& requestUrl, const QString& username,
                          const QString& password) {
    const JsonObject root = doc.rootObject();
    const auto userInfo = readMap(root, "user_info");
    if (!userInfo) throw AppError(QStringLiteral("User info is null"));
    ProviderData data;
    data.providerType = ProviderType::oneStream;
    data.expirationDate = readDate(*userInfo, "expire_at");
    // A second reading of the same member, as seconds since the epoch, for an expiry that readDate
    // doesn't accept. If both fail, the account has no expiry date.
    if (!data.expirationDate) data.expirationDate = readEpochSeconds(*userInfo, "expire_at");
    // Keeps the server of the request but not its path, and adds the credentials as query
    // parameters. The encoded form is stored so that special characters in them survive when the
    // text is parsed as a QUrl again.
    data.url = QString::fromUtf8(providerUrl(requestUrl, {}, {{QStringLiteral("username"), username},
                                                              {QStringLiteral("password"), password}})
                                     .toEncoded());
    const auto formats = readList(*userInfo, "allowed_output_formats");
    // The list itself is required but may be empty. For channels, streamExtension looks in it for
    // "m3u8".
    if (!formats) throw AppError(QStringLiteral("Cannot find 'allowed_output_formats' in user info"));
    for (JsonElement item : *formats) {
        if (item.type() == simdjson::dom::element_type::STRING) {
            const auto s = item.get_string().value_unsafe();
            data.allowedOutputs.append(QString::fromUtf8(s.data(), qsizetype(s.size())));
        } else {
            // An entry that isn't text is kept in its JSON form, so nothing in the list is lost.
            data.allowedOutputs.append(jsonText(item));
        }
    }
    // Optional: without it the time zone stays none and the account is still accepted.
    if (const auto serverInfo = readMap(root, "server_info")) data.timeZone = readString(*serverInfo, "timezone");
    return data;
}

} // namespace vireo::OneStreamMappers
