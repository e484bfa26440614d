/*
 * Builds catalogue records from parsed panel answers in two depths. The list mappers make a light
 * record per element and mark it as having no details; the details mappers build a fuller one from
 * a separate answer, taking its identity from the id the caller asked for. Small helpers shared by
 * both turn out-of-range numbers and blank texts into none. Series details also run each episode
 * through its own mapper, and the account mapper rebuilds the address to store from the typed one
 * and what the server reports. The functions keep no state between calls, so they need no
 * particular order.
 */
#include "sources/xtream/xtreammappers.h"

#include "core/apperror.h"
#include "core/log.h"
#include "core/util.h"
#include "sources/providers/queryencoding.h"

#include <chrono>

namespace vireo {

namespace {

using namespace std::chrono;

// Categories, streams and series all get their ids here, so a channel's category 12 and the
// category element 12 of the same playlist yield equal parts and can be matched.
ContentId xtreamId(const QString& playlistId, qint64 value) { return ContentId{playlistId, IntExternalId{value}}; }

// The text is tested but not trimmed: one with outer spaces around real characters passes through
// unchanged.
std::optional<QString> nonBlank(std::optional<QString> text) {
    if (isNullOrBlank(text)) return std::nullopt;
    return text;
}

std::optional<qint64> positive(std::optional<qint64> value) {
    if (!value || *value < 1) return std::nullopt;
    return value;
}

// "tmdb_id" when given, else "tmdb"; a value below 1 is none.
std::optional<qint64> tmdbIdOf(JsonObject item) {
    // The choice between the fields comes before the range check: a "tmdb_id" of 0 gives none, and
    // "tmdb" is not consulted.
    auto id = readInt(item, "tmdb_id");
    if (!id) id = readInt(item, "tmdb");
    return positive(id);
}

// "rating" when given, else twice "rating_5based".
std::optional<double> listRating(JsonObject item) {
    // A "rating" of 0 counts as given and is returned as it is. Only without one is the other
    // scale used: 4.2 of 5 becomes 8.4.
    if (auto rating = readDouble(item, "rating")) return rating;
    if (auto five = readDouble(item, "rating_5based")) return *five * 2;
    return std::nullopt;
}

// Zero minutes means an unknown length, not an empty one: 0 gives none, 45 gives 2,700,000 ms.
std::optional<milliseconds> minutesAtLeastOne(std::optional<qint64> minutes) {
    if (!minutes || *minutes < 1) return std::nullopt;
    return durationOf(*minutes, std::chrono::minutes(1));
}

// Lengths under a minute are taken as unknown: 59 gives none, 60 gives 60,000 ms.
std::optional<milliseconds> secondsAtLeastAMinute(std::optional<qint64> secs) {
    if (!secs || *secs < 60) return std::nullopt;
    return durationOf(*secs, seconds(1));
}

// The list has one entry in every case. Without the field that entry is an empty string, so a
// non-empty list does not prove that the extension is known.
QStringList extensionsOf(JsonObject item) {
    return QStringList{readString(item, "container_extension").value_or(QString())};
}

} // namespace

std::optional<Category> mapXtreamCategory(JsonObject item, qsizetype position, const QString& playlistId,
                                          CategoryType type) {
    const auto id = readInt(item, "category_id");
    if (!id) return std::nullopt;
    Category category;
    category.type = type;
    category.id = xtreamId(playlistId, *id);
    category.name = readString(item, "category_name").value_or(QString());
    // Categories are numbered from 1: the element at position 0 gets 1. Channels store their
    // position unshifted.
    category.num = position + 1;
    return category;
}

std::optional<Channel> mapXtreamChannel(JsonObject item, qsizetype position, const QString& playlistId) {
    const auto streamId = readInt(item, "stream_id");
    const auto categoryId = readInt(item, "category_id");
    // A stream without a category is dropped like one without an id, so every channel returned has
    // exactly one category.
    if (!streamId || !categoryId) return std::nullopt;
    Channel channel;
    channel.id = xtreamId(playlistId, *streamId);
    channel.categories = {xtreamId(playlistId, *categoryId)};
    channel.name = readString(item, "name").value_or(QString());
    channel.icon = readString(item, "stream_icon");
    channel.epgName = readString(item, "epg_channel_id");
    // The archive length comes in days (the panels' "catch-up days"); it is stored in hours.
    channel.replayDuration = durationOf(readInt(item, "tv_archive_duration").value_or(0), hours(24)).value_or(0ms);
    channel.addDate = readEpochSeconds(item, "added").value_or(0);
    channel.num = position;
    return channel;
}

std::optional<Movie> mapXtreamMovie(JsonObject item, const QString& playlistId) {
    const auto streamId = readInt(item, "stream_id");
    const auto categoryId = readInt(item, "category_id");
    if (!streamId || !categoryId) return std::nullopt;
    Movie movie;
    movie.identifier = xtreamId(playlistId, *streamId);
    movie.categories = {xtreamId(playlistId, *categoryId)};
    movie.name.raw = readString(item, "name").value_or(QString());
    movie.visual.cover = readString(item, "stream_icon");
    movie.lastModificationDate = readEpochSeconds(item, "added").value_or(0);
    movie.containerExtensions = extensionsOf(item);
    movie.ratingOnTen = listRating(item);
    movie.tmdbId = tmdbIdOf(item);
    // Backdrop, plot, length and release date are not filled from a list element; the flag tells
    // such a record from one built by mapXtreamMovieDetails.
    movie.hasDetails = false;
    return movie;
}

std::optional<Series> mapXtreamSeries(JsonObject item, const QString& playlistId) {
    const auto seriesId = readInt(item, "series_id");
    const auto categoryId = readInt(item, "category_id");
    if (!seriesId || !categoryId) return std::nullopt;
    Series series;
    series.identifier = xtreamId(playlistId, *seriesId);
    series.categories = {xtreamId(playlistId, *categoryId)};
    series.name.raw = readString(item, "name").value_or(QString());
    series.visual.backdrop = readBackdropPath(item);
    series.visual.cover = readString(item, "cover");
    series.description.longText = readString(item, "plot");
    series.lastModificationDate = readEpochSeconds(item, "last_modified").value_or(0);
    // The series answers spell this key "releaseDate", while the movie details use "release_date";
    // the two are not interchangeable.
    series.releaseDate = readDate(item, "releaseDate");
    series.duration = minutesAtLeastOne(readInt(item, "episode_run_time"));
    series.ratingOnTen = listRating(item);
    series.tmdbId = tmdbIdOf(item);
    series.youtubeTrailer = nonBlank(readString(item, "youtube_trailer"));
    series.hasDetails = false;
    return series;
}

// The record is joined from two objects: "info" holds the descriptive fields, "movie_data" the
// name, dates and container extension. Categories are not set here, so a caller replacing a list
// record must carry them over.
Movie mapXtreamMovieDetails(JsonObject answer, const ContentId& id) {
    const auto info = readDetailsMap(answer, "info");
    const auto data = readMap(answer, "movie_data");
    if (!info || !data) throw AppError(QStringLiteral("Cannot find vod info for item ") + id.externalId.asText());
    Movie movie;
    movie.identifier = id;
    movie.name.raw = readString(*data, "name").value_or(QString());
    movie.visual.backdrop = readBackdropPath(*info);
    movie.visual.cover = readString(*info, "movie_image");
    movie.description.longText = readString(*info, "plot");
    movie.lastModificationDate = readEpochSeconds(*data, "added").value_or(0);
    movie.releaseDate = readDate(*data, "release_date");
    movie.duration = secondsAtLeastAMinute(readInt(*info, "duration_secs"));
    movie.ratingOnTen = readDouble(*info, "rating");
    movie.containerExtensions = extensionsOf(*data);
    movie.tmdbId = positive(readInt(*info, "tmdb_id"));
    movie.youtubeTrailer = nonBlank(readString(*info, "youtube_trailer"));
    movie.hasDetails = true;
    return movie;
}

std::optional<Episode> mapXtreamEpisode(JsonObject item, const ContentId& series) {
    const auto id = readInt(item, "id");
    if (!id) return std::nullopt;
    Episode episode;
    // An episode has only its own number in the answer; the playlist comes from the series it
    // belongs to.
    episode.identifier = xtreamId(series.playlistId, *id);
    episode.series = series;
    episode.season = readInt(item, "season").value_or(0);
    episode.num = readInt(item, "episode_num").value_or(0);
    episode.name.raw = QString();
    episode.name.title = readString(item, "title").value_or(QString());
    // "info" is optional: without it the episode is still returned, only with no plot, picture or
    // length. Its "movie_image" serves as backdrop here, whereas a movie uses the same key as
    // cover.
    if (const auto info = readMap(item, "info")) {
        episode.description.longText = readString(*info, "plot");
        episode.visual.backdrop = readString(*info, "movie_image");
        episode.duration = secondsAtLeastAMinute(readInt(*info, "duration_secs"));
    }
    episode.lastModificationDate = readEpochSeconds(item, "added").value_or(0);
    episode.containerExtensions = extensionsOf(item);
    return episode;
}

Series mapXtreamSeriesDetails(JsonObject answer, const ContentId& id) {
    const auto info = readDetailsMap(answer, "info");
    if (!info) throw AppError(QStringLiteral("Cannot find vod info for item ") + id.externalId.asText());
    Series series;
    series.identifier = id;
    series.name.raw = readString(*info, "name").value_or(QString());
    series.visual.backdrop = readBackdropPath(*info);
    series.visual.cover = readString(*info, "cover");
    series.description.longText = readString(*info, "plot");
    series.lastModificationDate = readEpochSeconds(*info, "last_modified").value_or(0);
    series.releaseDate = readDate(*info, "releaseDate");
    series.duration = minutesAtLeastOne(readInt(*info, "episode_run_time"));
    std::optional<double> rating = readDouble(*info, "rating");
    // Unlike in the lists, a rating below 1 counts as missing, so a 0 falls through to the other
    // scale. The five-point value is doubled before the same test: rating 0 with 4.1 of 5 gives
    // 8.2, 0.5 becomes 1.0 and stays, 0.4 becomes 0.8 and is dropped.
    if (rating && *rating < 1.0) rating.reset();
    std::optional<double> fromFive = readDouble(*info, "rating_5based");
    if (fromFive) *fromFive *= 2;
    if (fromFive && *fromFive < 1.0) fromFive.reset();
    series.ratingOnTen = rating ? rating : fromFive;
    series.tmdbId = tmdbIdOf(*info);
    series.youtubeTrailer = nonBlank(readString(*info, "youtube_trailer"));
    series.hasDetails = true;

    // "episodes" is an object of season arrays, or on some servers an array of season arrays;
    // servers send [] when there are none.
    QList<JsonObject> all;
    if (const auto seasons = readMap(answer, "episodes")) {
        // The object's keys are ignored, since each episode states its own season. Values that are
        // not arrays are skipped.
        for (auto field : *seasons)
            if (field.value.type() == simdjson::dom::element_type::ARRAY) all += asObjectList(field.value);
    } else if (const auto seasons = readList(answer, "episodes")) {
        for (JsonElement season : *seasons)
            if (season.type() == simdjson::dom::element_type::ARRAY) all += asObjectList(season);
    }
    // Episodes without an id are left out; the rest keep the order of the answer, with no sorting
    // by season or number.
    for (const JsonObject& item : all)
        if (auto episode = mapXtreamEpisode(item, id)) series.episodes.append(std::move(*episode));
    return series;
}

ProviderData mapXtreamAccount(JsonObject answer, const QUrl& typedServer, const QString& username,
                              const QString& password) {
    const auto user = readMap(answer, "user_info");
    if (!user) throw AppError(QStringLiteral("User info is null"));
    const auto server = readMap(answer, "server_info");
    if (!server) throw AppError(QStringLiteral("Server info is null"));

    ProviderData data;
    data.providerType = ProviderType::xtream;
    // An expiry date that cannot be represented makes the reader throw. Catching it here costs
    // only the date; otherwise the whole account answer would be lost.
    try {
        data.expirationDate = readEpochSeconds(*user, "exp_date");
    } catch (const std::exception& e) {
        appLogger().error(QString::fromUtf8(e.what()));
        data.expirationDate = std::nullopt;
    }

    const auto protocol = readString(*server, "server_protocol");
    // A port outside 1 to 65535 is no port: the typed one serves, as when the server gives none.
    auto port = protocol == QStringLiteral("https") ? readInt(*server, "https_port") : readInt(*server, "port");
    if (port && (*port < 1 || *port > 65535)) {
        appLogger().error(QStringLiteral("Server port out of range: ") + QString::number(*port));
        port.reset();
    }
    QUrl stored;
    stored.setScheme(protocol.value_or(typedServer.scheme()));
    // The host stays the one the user typed; only scheme and port may come from the server's
    // answer.
    stored.setHost(typedServer.host());
    // The range check above keeps the narrowing to int lossless. QUrl gives -1 when the typed
    // address has no port, and the test for a positive value below then leaves the port unset.
    const int chosenPort = port ? int(*port) : typedServer.port();
    // A scheme's default port is left out, so http with 80 is stored without a port while http
    // with 8080 keeps it.
    const bool isDefault = (stored.scheme() == QLatin1String("http") && chosenPort == 80) ||
                           (stored.scheme() == QLatin1String("https") && chosenPort == 443);
    if (chosenPort > 0 && !isDefault) stored.setPort(chosenPort);
    // The credentials go into the stored address and into no other field here, so data.url must be
    // treated as a secret.
    data.url = providerUrl(stored, {}, {{QStringLiteral("username"), username}, {QStringLiteral("password"), password}})
                   .toString(QUrl::FullyEncoded);

    // Real servers put the formats inside user_info; some older ones at the top level.
    auto formats = readList(*user, "allowed_output_formats");
    if (!formats) formats = readList(answer, "allowed_output_formats");
    if (formats) {
        // Entries that are not strings are skipped. The type test must stay ahead of
        // value_unsafe(), which does not check for an error itself.
        for (JsonElement format : *formats)
            if (format.type() == simdjson::dom::element_type::STRING)
                data.allowedOutputs.append(QString::fromUtf8(std::string(format.get_string().value_unsafe())));
    }
    data.timeZone = readString(*server, "timezone");
    return data;
}

} // namespace vireo
