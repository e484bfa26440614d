/*
 * Turns parsed movie-database answers into the program's records and picks the best images and
 * trailer by score. Single entries map through mapTmdbItem(), which throws when a required field
 * is missing; the list readers catch that and drop the entry, so one bad title does not cost the
 * whole list. Images and videos are scored by language, sorted stably and taken from the top. For
 * series, seasonList() names the seasons to request and mergeEpisodes() joins the returned ones
 * with the stored episodes.
 */
#include "sources/tmdb/tmdbmappers.h"

#include "core/apperror.h"
#include "core/log.h"
#include "core/util.h"

#include <algorithm>
#include <chrono>

namespace vireo {
namespace {
using std::chrono::milliseconds;
using std::chrono::minutes;

// Only a missing value throws; an empty text is passed on. The list readers rely on this exception
// to drop an entry.
QString required(JsonObject object, std::string_view key) {
    auto value = readString(object, key);
    if (!value) throw AppError(QStringLiteral("Missing field ") + QString::fromUtf8(key.data(), qsizetype(key.size())));
    return *value;
}

// The elements of a list that are objects; others are left out.
QList<JsonObject> objectsOf(JsonObject object, std::string_view key) {
    QList<JsonObject> out;
    if (auto list = readList(object, key))
        for (JsonElement element : *list)
            if (element.is_object()) out.append(element.get_object().value_unsafe());
    return out;
}

// A list that must hold objects only (absent is empty).
QList<JsonObject> strictObjectsOf(JsonObject object, std::string_view key) {
    auto value = jsonValue(object, key);
    // An explicit null counts as an absent list.
    if (!value || value->is_null()) return {};
    return asObjectList(*value);
}

// An entry with its sort keys: the score decides, and the vote breaks ties between images.
// Trailers leave the vote at 0.
struct Scored {
    JsonObject entry;
    int score;
    double vote;
};

// Ranks all entries, then walks down the ranking until one has a usable path, so a blank
// "file_path" on the best image falls through to the next.
std::optional<QString> bestImage(const QList<JsonObject>& entries, const std::function<int(const std::optional<QString>&)>& scoreOf,
                                 TmdbImageQuality quality, const TmdbApi& api) {
    QList<Scored> scored;
    for (JsonObject entry : entries)
        scored.append({entry, scoreOf(readString(entry, "iso_639_1")), readDouble(entry, "vote_average").value_or(0)});
    // A score of 10 with a vote of 5.1 goes before a score of 5 with a vote of 9.0. Full ties keep
    // the order of the answer, which is why the sort is stable.
    std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
        return a.score != b.score ? a.score > b.score : a.vote > b.vote;
    });
    for (const Scored& s : scored)
        if (auto url = api.imageUrl(quality, readString(s.entry, "file_path"))) return url;
    return std::nullopt;
}
} // namespace

TmdbItem mapTmdbItem(JsonObject object, TmdbKind kind, const TmdbApi* api) {
    const bool movie = kind == TmdbKind::movie;
    TmdbItem item;
    const auto id = readInt(object, "id");
    if (!id) throw AppError(QStringLiteral("Missing field id"));
    item.id = *id;
    item.originalTitle = required(object, movie ? "original_title" : "original_name");
    item.title = required(object, movie ? "title" : "name");
    // Searches pass no api, as they need no images.
    if (api) {
        item.visual.backdrop = api->imageUrl(TmdbImageQuality::backdropNormal, readString(object, "backdrop_path"));
        item.visual.cover = api->imageUrl(TmdbImageQuality::posterNormal, readString(object, "poster_path"));
    }
    item.releaseDate = readDate(object, movie ? "release_date" : "first_air_date");
    item.voteAverage = readDouble(object, "vote_average");
    return item;
}

QList<TmdbItem> mapTmdbItems(JsonObject answer, TmdbKind kind, const TmdbApi* api, bool warn) {
    QList<TmdbItem> out;
    for (JsonObject entry : strictObjectsOf(answer, "results")) {
        // Only an AppError drops the entry; any other exception leaves the function and fails the
        // whole call. The list itself is read outside the try, so its errors do the same.
        try {
            out.append(mapTmdbItem(entry, kind, api));
        } catch (const AppError& e) {
            if (warn) appLogger().warning(QStringLiteral("Cannot map ") + jsonText(entry) + QStringLiteral(": ") + e.message());
        }
    }
    return out;
}

Visual chooseImages(JsonObject images, const TmdbApi& api) {
    const QString language = api.language;
    // For the language "de", German scores 10, English 5, no language 2 and French 0. The user's
    // language is tested first, so English scores 10 when it is that language.
    auto byLanguage = [&](const std::optional<QString>& iso) {
        if (iso == language) return 10;
        if (iso == u"en") return 5;
        if (!iso || iso == u"null") return 2;
        return 0;
    };
    // The ranking used behind a logo. For "de", an image without a language scores 10, a German
    // one 5, an English one 2 and the rest 0.
    auto withoutLanguageFirst = [&](const std::optional<QString>& iso) {
        if (!iso || iso == u"null") return 10;
        if (iso == language) return 5;
        if (iso == u"en") return 2;
        return 0;
    };
    Visual visual;
    // Must be chosen before the backdrop and cover, because whether a logo was found decides how
    // those are scored.
    visual.logo = bestImage(objectsOf(images, "logos"), byLanguage, TmdbImageQuality::original, api);
    // A logo carries the title, so the pictures behind it should carry no text of their own.
    const std::function<int(const std::optional<QString>&)> score =
        visual.logo ? std::function<int(const std::optional<QString>&)>(withoutLanguageFirst) : byLanguage;
    visual.backdrop = bestImage(objectsOf(images, "backdrops"), score, TmdbImageQuality::backdropNormal, api);
    visual.cover = bestImage(objectsOf(images, "posters"), score, TmdbImageQuality::posterNormal, api);
    return visual;
}

// Adds a point for the type "Trailer" to the language points. With "de", a German trailer of a
// series scores 3, while a German teaser and an English trailer both score 2, and the earlier one
// in the answer wins that tie. For movies, English earns nothing extra unless it matches the
// language.
std::optional<QString> chooseTrailer(JsonObject videos, const QString& language, TmdbKind kind) {
    QList<Scored> scored;
    for (JsonObject video : strictObjectsOf(videos, "results")) {
        // Only a YouTube video's key makes a watch address.
        if (readString(video, "site").value_or(QString()).compare(u"YouTube", Qt::CaseInsensitive) != 0) continue;
        int score = readString(video, "type") == u"Trailer" ? 1 : 0;
        const auto iso = readString(video, "iso_639_1");
        // The test for an empty code is needed because every string contains the empty one, so
        // such a video would otherwise count as being in the user's language.
        const bool inLanguage = iso && !iso->isEmpty() && language.contains(*iso);
        if (kind == TmdbKind::movie) score += inLanguage ? 1 : 0;
        else score += inLanguage ? 2 : (iso == u"en" ? 1 : 0);
        scored.append({video, score, 0});
    }
    std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) { return a.score > b.score; });
    if (scored.isEmpty()) return std::nullopt;
    // Only the top entry is asked for its key; if that is blank there is no trailer, and the next
    // entry is not tried.
    auto key = readString(scored.first().entry, "key");
    if (isNullOrBlank(key)) return std::nullopt;
    return key;
}

QString seasonList(const QList<Episode>& episodes) {
    QList<qint64> seasons;
    // Keeps the order of first appearance: episodes of seasons 2, 1 and 2 give
    // "season/2,season/1".
    for (const Episode& e : episodes)
        if (!seasons.contains(e.season)) seasons.append(e.season);
    QStringList parts;
    // Seasons beyond the limit are not requested, so mergeEpisodes() returns none of their
    // episodes.
    for (qint64 season : seasons.mid(0, kMaxSeasonsPerRequest)) parts.append(QStringLiteral("season/%1").arg(season));
    return parts.join(u',');
}

// Walks the answer and looks up each episode among the stored ones, so the result follows the
// answer's order. Stored episodes that the answer lacks, and answered ones that are not stored,
// are both left out.
QList<Episode> mergeEpisodes(JsonObject answer, const QList<Episode>& stored, const TmdbApi& api) {
    QHash<QString, Episode> byKey;
    for (const Episode& e : stored) {
        // The dash keeps pairs apart: season 1 episode 12 is "1-12" and season 11 episode 2 is
        // "11-2".
        const QString key = QStringLiteral("%1-%2").arg(e.season).arg(e.num);
        // When two stored episodes share season and number, the first one is kept.
        if (!byKey.contains(key)) byKey.insert(key, e);
    }
    QList<Episode> out;
    for (auto [key, value] : answer) {
        // The appended seasons sit at the top level of the answer under the names they were
        // requested by, among the title's own fields.
        if (!key.starts_with("season/")) continue;
        const JsonObject season = asObject(value);
        for (JsonObject element : strictObjectsOf(season, "episodes")) {
            const auto seasonNumber = readInt(element, "season_number");
            const auto number = readInt(element, "episode_number");
            if (!seasonNumber || !number) continue;
            const auto it = byKey.constFind(QStringLiteral("%1-%2").arg(*seasonNumber).arg(*number));
            if (it == byKey.constEnd()) continue;
            const Episode& old = *it;
            Episode e;
            // Identity, series and file data come from the stored episode, since the answer knows
            // nothing of them.
            e.identifier = old.identifier;
            e.series = old.series;
            e.containerExtensions = old.containerExtensions;
            e.lastModificationDate = old.lastModificationDate;
            e.season = *seasonNumber;
            e.num = *number;
            e.name.raw = old.name.raw;
            // A name that is not a string is kept as its JSON text; without the field the title
            // stays unset.
            if (auto name = jsonValue(element, "name"))
                e.name.title = name->is_string() ? readString(element, "name") : std::optional(jsonText(*name));
            const auto overview = readString(element, "overview");
            // One overview fills both texts. When it is empty, each falls back to its own stored
            // text.
            e.description = Description{firstNotEmpty({overview, old.description.shortText}),
                                        firstNotEmpty({overview, old.description.longText})};
            e.visual.cover = firstNotEmpty({api.imageUrl(TmdbImageQuality::still, readString(element, "still_path")),
                                            old.visual.backdrop});
            // The runtime is in minutes; without one the stored duration is kept.
            if (const auto runtime = readInt(element, "runtime")) e.duration = durationOf(*runtime, minutes(1));
            else e.duration = old.duration;
            out.append(e);
        }
    }
    return out;
}

TmdbRelated mapRelated(JsonObject answer, TmdbKind kind, const TmdbApi& api) {
    TmdbRelated related;
    // Runs map on each element of a nested list. A missing parent or list leaves the result empty,
    // and an element that throws is logged and skipped, so the rest still gets through.
    auto eachEntry = [](std::optional<JsonObject> parent, std::string_view list, const auto& map) {
        if (!parent) return;
        auto entries = readList(*parent, list);
        if (!entries) return;
        for (JsonElement element : *entries) {
            try {
                map(asObject(element));
            } catch (const std::exception&) {
                appLogger().error(QStringLiteral("Cannot map ") + jsonText(element));
            }
        }
    };
    eachEntry(readMap(answer, "credits"), "cast", [&](JsonObject entry) {
        // Returning skips other crew silently, whereas the throws below also log the entry.
        if (readString(entry, "known_for_department") != u"Acting") return;
        if (!readInt(entry, "id")) throw AppError(QStringLiteral("Missing field id"));
        TmdbCastMember member;
        member.name = required(entry, "name");
        member.character = required(entry, "character");
        member.profile = api.imageUrl(TmdbImageQuality::original, readString(entry, "profile_path"));
        // Appended last, so an entry that throws on a missing field leaves no half-filled member
        // behind.
        related.cast.append(member);
    });
    eachEntry(readMap(answer, "recommendations"), "results",
              [&](JsonObject entry) { related.recommendations.append(mapTmdbItem(entry, kind, &api)); });
    eachEntry(readMap(answer, "similar"), "results",
              [&](JsonObject entry) { related.similar.append(mapTmdbItem(entry, kind, &api)); });
    return related;
}

} // namespace vireo
