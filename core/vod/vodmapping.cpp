/*
 * Converts between stored rows and the records used by the rest of the program, and prepares
 * details rows. When reading, values from details go before those of the provider's row, which
 * fill the gaps. When writing, the merge functions keep stored values where the new item has none,
 * while the overwrite functions mostly let missing values clear them. The functions only fill the
 * objects they are given or return, so storing the result is up to the caller.
 */
#include "core/vod/vodmapping.h"

#include "core/util.h"
#include "core/vod/titlenormaliser.h"

#include <chrono>

namespace vireo {
namespace {
using std::chrono::duration_cast;
using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;

std::optional<milliseconds> ofMinutes(const std::optional<qint64>& m) {
    if (!m) return std::nullopt;
    return duration_cast<milliseconds>(minutes(*m));
}
// Rounds down, first to seconds and then to minutes: 5399999 ms gives 5399 s and then 89 minutes.
// A length under a minute becomes 0, not null.
std::optional<qint64> wholeMinutes(const std::optional<milliseconds>& d) {
    if (!d) return std::nullopt;
    return duration_cast<seconds>(*d).count() / 60;
}
std::optional<qint64> wholeMs(const std::optional<milliseconds>& d) {
    if (!d) return std::nullopt;
    return d->count();
}

QList<ContentId> parseKeys(const QList<QString>& keys) {
    QList<ContentId> out;
    out.reserve(keys.size());
    for (const auto& key : keys) out.append(ContentId::parse(key));
    return out;
}
QList<QString> keysOf(const QList<ContentId>& ids) {
    QList<QString> out;
    out.reserve(ids.size());
    for (const auto& id : ids) out.append(id.key());
    return out;
}

// Serves movies and series, whose user data share these two fields. Playback is left out because a
// series keeps it per episode. Without a row, or without one of the fields, the record keeps its
// defaults.
template <typename UserData>
void readUserData(Vod& vod, const std::optional<UserData>& userData) {
    if (!userData) return;
    // FavoriteData takes the flag first, whereas the stored RealmFavorite is built with the date
    // first.
    if (const auto& f = userData->favorite_data) vod.favoriteData = FavoriteData{f->is_favorite, f->date_ms};
    if (const auto& v = userData->visibility) vod.visibilityData = VisibilityData{v->is_visible, v->date};
}

// The raw name is kept untouched, because toRealmMovie and toRealmSeries write it back and derive
// fts_name from it. The title is the movie database's name if there is one, else the cleaned raw
// name: "|FR| Alien 4K" gives "Alien".
ContentName nameOf(const std::optional<QString>& raw, const std::optional<QString>& tmdbName) {
    return ContentName{raw.value_or(QString()), firstNotEmpty({tmdbName, normaliseTitle(raw)})};
}
} // namespace

std::optional<Playback> toPlayback(const std::optional<RealmPlayback>& p) {
    if (!p || p->is_deleted) return std::nullopt;
    return Playback{p->date_ms, milliseconds(p->duration_ms), milliseconds(p->position_ms)};
}

RealmPlayback toRealmPlayback(const Playback& p) {
    // The deleted mark is always written as false, so playing an episode again after its history
    // was removed brings it back.
    return RealmPlayback{p.date, false, qint64(p.duration.count()), qint64(p.position.count())};
}

// The movie row can stand in only for cover, rating and tmdb id. Backdrop, logo, descriptions,
// release date, duration and trailer need a details row.
Movie toMovie(const RealmMovie& row, const std::optional<RealmMovieUserData>& userData,
              const std::optional<RealmMovieDetails>& details) {
    Movie m;
    m.identifier = ContentId::parse(row.internal_id);
    m.categories = parseKeys(row.internal_categories);
    // Set outside the branch below, since nameOf falls back to the cleaned provider name when no
    // details are stored.
    m.name = nameOf(row.name, details ? details->tmdb_name : std::nullopt);
    readUserData(m, userData);
    m.lastModificationDate = row.last_modification_date;
    m.containerExtensions = row.container_extensions;
    m.hasDetails = details.has_value();
    if (details) {
        m.visual = Visual{firstNotEmpty({details->backdrop}), firstNotEmpty({details->cover, row.cover}), details->logo};
        m.description = Description{firstNotEmpty({details->short_description}), firstNotEmpty({details->long_description})};
        m.releaseDate = details->release_date_epoch_ms;
        if (details->duration_ms) m.duration = milliseconds(*details->duration_ms);
        m.ratingOnTen = firstNonNull<double>({details->rating, row.rating_on_ten});
        m.tmdbId = firstNonNull<qint64>({details->tmdb_id, row.tmdb_id});
        m.youtubeTrailer = firstNotEmpty({details->trailer});
    } else {
        m.visual.cover = firstNotEmpty({row.cover});
        m.ratingOnTen = row.rating_on_ten;
        m.tmdbId = row.tmdb_id;
    }
    if (userData) m.playback = toPlayback(userData->playback);
    return m;
}

Series toSeries(const RealmSeries& row, const std::optional<RealmSeriesUserData>& userData,
                const std::optional<RealmSeriesDetails>& details, const QList<Episode>& episodes) {
    Series s;
    s.identifier = ContentId::parse(row.internal_id);
    s.categories = parseKeys(row.internal_categories);
    readUserData(s, userData);
    s.lastModificationDate = row.last_modification_date;
    s.hasDetails = details.has_value();
    s.episodes = episodes;
    // An empty details object stands in for a missing one, so each field below is a single choice
    // of details first, row second. hasDetails is taken from the optional above, as d no longer
    // tells the two cases apart.
    const RealmSeriesDetails d = details.value_or(RealmSeriesDetails{});
    s.name = nameOf(row.name, d.tmdb_name);
    s.visual = Visual{firstNotEmpty({d.backdrop, row.backdrop}), firstNotEmpty({d.cover, row.cover}), d.logo};
    // The series row has one description, the long one, so it also fills in for the short text.
    s.description = Description{firstNotEmpty({d.short_desc, row.long_description}),
                                firstNotEmpty({d.long_desc, row.long_description})};
    s.releaseDate = firstNonNull<qint64>({d.release_date, row.release_date});
    // Both sources hold minutes, so a duration read back from the store is a whole number of
    // minutes.
    s.duration = firstNonNull<milliseconds>({ofMinutes(d.episode_duration_minutes), ofMinutes(row.duration_minutes)});
    s.ratingOnTen = firstNonNull<double>({d.rating_on_ten, row.rating_on_ten});
    s.tmdbId = firstNonNull<qint64>({d.tmdb_id, row.tmdb_id});
    s.youtubeTrailer = firstNotEmpty({d.youtube_trailer, row.youtube_trailer});
    return s;
}

Episode toEpisode(const RealmEpisode& row, const std::optional<RealmEpisodeUserData>& userData) {
    Episode e;
    e.identifier = ContentId::parse(row.internal_id);
    e.series = ContentId::parse(row.internal_series_id);
    e.season = row.season.value_or(0);
    e.num = row.num.value_or(0);
    // The stored title goes into the title part and raw stays empty. toRealmEpisode takes
    // whichever is filled, so the name survives a round trip.
    e.name = ContentName{QString(), row.title.value_or(QString())};
    e.description = Description{row.short_desc, row.long_desc};
    // The row has one picture column, which serves as both backdrop and cover.
    e.visual = Visual{row.cover, row.cover, std::nullopt};
    e.duration = ofMinutes(row.duration_minutes);
    e.lastModificationDate = row.last_modification_date;
    e.containerExtensions = row.container_extensions;
    if (userData) e.playback = toPlayback(userData->playback);
    return e;
}

RealmMovie toRealmMovie(const Movie& m) {
    RealmMovie row;
    row.internal_id = m.identifier.key();
    row.tmdb_id = m.tmdbId;
    row.name = m.name.raw;
    // Has to be derived anew whenever name is written, because matchStoredItems and similarItems
    // compare fts_name and not name.
    row.fts_name = ftsName(m.name.raw);
    row.last_modification_date = m.lastModificationDate;
    row.cover = m.visual.cover;
    row.rating_on_ten = m.ratingOnTen;
    row.internal_categories = keysOf(m.categories);
    row.container_extensions = m.containerExtensions;
    return row;
}

// Stores the provider's side of a series. Episodes, the short description, the logo and the
// cleaned title have no place in this row and are not carried over.
RealmSeries toRealmSeries(const Series& s) {
    RealmSeries row;
    row.internal_id = s.identifier.key();
    row.tmdb_id = s.tmdbId;
    row.name = s.name.raw;
    row.fts_name = ftsName(s.name.raw);
    row.last_modification_date = s.lastModificationDate;
    row.cover = s.visual.cover;
    row.backdrop = s.visual.backdrop;
    row.rating_on_ten = s.ratingOnTen;
    row.internal_categories = keysOf(s.categories);
    row.long_description = s.description.longText;
    row.release_date = s.releaseDate;
    // Seconds are lost here: 45 min 50 s is stored as 45.
    row.duration_minutes = wholeMinutes(s.duration);
    row.youtube_trailer = s.youtubeTrailer;
    return row;
}

RealmEpisode toRealmEpisode(const Episode& e) {
    RealmEpisode row;
    row.internal_id = e.identifier.key();
    row.internal_series_id = e.series.key();
    row.last_modification_date = e.lastModificationDate;
    row.num = e.num;
    row.season = e.season;
    row.title = firstNotEmpty({e.name.raw, e.name.title});
    row.short_desc = e.description.shortText;
    row.long_desc = e.description.longText;
    // The one picture column: the movie database's still, else the provider's picture, which
    // its answer gives as the backdrop.
    row.cover = firstNotEmpty({e.visual.cover, e.visual.backdrop});
    row.duration_minutes = wholeMinutes(e.duration);
    row.container_extensions = e.containerExtensions;
    return row;
}

// Each value of the new item wins if present, else the stored one stays: an answer without a
// rating leaves a stored 7.1 in place. The argument order inside the firstNotEmpty and
// firstNonNull calls carries this rule.
void mergeTmdbDetails(RealmMovieDetails& d, const QString& key, const Movie& r, qint64 now) {
    d.internal_movie_id = key;
    d.download_date = now;
    d.tmdb_id = firstNonNull<qint64>({r.tmdbId, d.tmdb_id});
    d.name = firstNotEmpty({r.name.raw, d.name});
    d.tmdb_name = firstNotEmpty({r.name.title, d.tmdb_name});
    d.backdrop = firstNotEmpty({r.visual.backdrop, d.backdrop});
    d.cover = firstNotEmpty({r.visual.cover, d.cover});
    d.logo = firstNotEmpty({r.visual.logo, d.logo});
    d.rating = firstNonNull<double>({r.ratingOnTen, d.rating});
    d.release_date_epoch_ms = firstNonNull<qint64>({r.releaseDate, d.release_date_epoch_ms});
    d.duration_ms = firstNonNull<qint64>({wholeMs(r.duration), d.duration_ms});
    d.long_description = firstNotEmpty({r.description.longText, d.long_description});
    d.short_description = firstNotEmpty({r.description.shortText, d.short_description});
    d.trailer = firstNotEmpty({r.youtubeTrailer, d.trailer});
}

// Plain assignment, so a value the provider does not send clears the stored one. tmdb_name is not
// touched, and a name merged earlier goes on being the title in toMovie.
void overwriteWithProvider(RealmMovieDetails& d, const Movie& r, qint64 now) {
    d.internal_movie_id = r.identifier.key();
    d.download_date = now;
    d.tmdb_id = r.tmdbId;
    d.name = r.name.raw;
    d.backdrop = r.visual.backdrop;
    d.cover = r.visual.cover;
    d.logo = r.visual.logo;
    d.rating = r.ratingOnTen;
    d.release_date_epoch_ms = r.releaseDate;
    d.duration_ms = wholeMs(r.duration);
    d.long_description = r.description.longText;
    d.short_description = r.description.shortText;
    d.trailer = r.youtubeTrailer;
}

// The row's key comes from the item's identifier, not from an argument as in the movie overload,
// so the item must carry the identifier of the stored series.
void mergeTmdbDetails(RealmSeriesDetails& d, const Series& r, qint64 now) {
    d.internal_series_id = r.identifier.key();
    d.download_date = now;
    // No fallback here, unlike the fields below: an item without an id clears the stored one.
    d.tmdb_id = r.tmdbId;
    d.tmdb_name = firstNotEmpty({r.name.title, d.tmdb_name});
    d.backdrop = firstNotEmpty({r.visual.backdrop, d.backdrop});
    d.cover = firstNotEmpty({r.visual.cover, d.cover});
    d.logo = firstNotEmpty({r.visual.logo, d.logo});
    d.rating_on_ten = firstNonNull<double>({r.ratingOnTen, d.rating_on_ten});
    d.release_date = firstNonNull<qint64>({r.releaseDate, d.release_date});
    d.episode_duration_minutes = firstNonNull<qint64>({wholeMinutes(r.duration), d.episode_duration_minutes});
    d.long_desc = firstNotEmpty({r.description.longText, d.long_desc});
    d.short_desc = firstNotEmpty({r.description.shortText, d.short_desc});
    d.youtube_trailer = firstNotEmpty({r.youtubeTrailer, d.youtube_trailer});
    d.bad_meta_data = std::nullopt;
}

void overwriteWithProvider(RealmSeriesDetails& d, const Series& r, qint64 now) {
    d.internal_series_id = r.identifier.key();
    d.download_date = now;
    d.tmdb_id = r.tmdbId;
    d.name = r.name.raw;
    // Clearing it makes nameOf return to the cleaned provider name.
    d.tmdb_name = std::nullopt;
    d.backdrop = r.visual.backdrop;
    d.cover = r.visual.cover;
    d.logo = r.visual.logo;
    d.rating_on_ten = r.ratingOnTen;
    d.release_date = r.releaseDate;
    d.episode_duration_minutes = wholeMinutes(r.duration);
    d.long_desc = r.description.longText;
    d.short_desc = r.description.shortText;
    d.youtube_trailer = firstNotEmpty({d.youtube_trailer, r.youtubeTrailer}); // a stored trailer wins
    d.bad_meta_data = std::nullopt;
}

RealmMovieDetails matchedDetails(const QString& key, const TmdbItem& item, const std::optional<RealmMovieDetails>& stored,
                                 qint64 now) {
    RealmMovieDetails d;
    d.internal_movie_id = key;
    d.download_date = now;
    d.tmdb_id = item.id;
    // The one field where a stored value goes before the matched item's. The other stored details
    // are not carried over.
    d.cover = firstNotEmpty({stored ? stored->cover : std::nullopt, item.visual.cover});
    d.backdrop = item.visual.backdrop;
    d.tmdb_name = item.title;
    d.rating = item.voteAverage;
    return d;
}

// Sets just what the item offers. When toSeries gets the result, the fields left empty, such as
// the descriptions and the trailer, are filled from the series row.
RealmSeriesDetails matchedDetails(const QString& key, const TmdbItem& item, qint64 now) {
    RealmSeriesDetails d;
    d.internal_series_id = key;
    d.download_date = now;
    d.last_meta_data_fetch = now;
    d.tmdb_id = item.id;
    d.cover = item.visual.cover;
    d.backdrop = item.visual.backdrop;
    d.tmdb_name = item.title;
    d.rating_on_ten = item.voteAverage;
    return d;
}

} // namespace vireo
