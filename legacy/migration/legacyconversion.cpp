/*
 * Turns legacy records one at a time into data-store records, keeping no state between calls.
 * Content records and their user data get new keys from legacyContentKey and the list of
 * playlists; where a required key cannot be resolved, the converter returns none and the record is
 * dropped. A playlist goes through convertLegacyPlaylist first, because legacyPlaylistEpgSource
 * builds the guide address from the converted id and url and writes the link back into the same
 * playlist. Embedded playback, favourite and visibility values share small converters, applied
 * through mapEmbedded.
 */
#include "legacy/migration/legacyconversion.h"

#include "core/apperror.h"
#include "core/channels/epgchannelkey.h"
#include "core/util.h"
#include "core/vod/titlenormaliser.h"
#include "sources/providers/queryencoding.h"

#include <QUrl>
#include <QUuid>
#include <cmath>
#include <limits>

namespace vireo {

namespace {

// A set of keys in first-seen order.
void addUnique(QList<QString>& set, const QString& key) {
    // The search is linear, so this suits short lists; a repeated key keeps its first position.
    if (!set.contains(key)) set.append(key);
}

// Parts that are missing in the profile are left out of the address. The path stays empty here;
// legacyPlaylistEpgSource later sets one on the same address.
QString playlistUrl(const IsarProfile& p) {
    QUrl url;
    if (p.protocol) url.setScheme(*p.protocol);
    if (p.url) url.setHost(*p.url);
    // A port outside 0 to 65535 is omitted instead of failing the whole playlist.
    if (p.port && *p.port >= 0 && *p.port <= 65535) url.setPort(int(*p.port));
    QueryParameters query;
    if (p.userName) query.append({QStringLiteral("username"), *p.userName});
    if (p.password) query.append({QStringLiteral("password"), *p.password});
    QString text = url.toString(QUrl::FullyEncoded);
    // The query is joined as text after the URL has been rendered, so QUrl does not process the
    // output of encodeQuery again.
    if (!query.isEmpty()) text += QLatin1Char('?') + QString::fromLatin1(encodeQuery(query));
    return text;
}

} // namespace

qint64 legacyScaled(qint64 value, qint64 factor) {
    // This test must come before the multiplication: the minimum times 24 overflows and would come
    // out as the negative limit instead of 0.
    if (value == std::numeric_limits<qint64>::min()) return 0;
    qint64 out = 0;
    // On overflow the signs of the operands tell which limit the true product passed: 4e17 × 24
    // gives the maximum, -4e17 × 24 the minimum. A zero value cannot get here, since its product
    // never overflows.
    if (__builtin_mul_overflow(value, factor, &out))
        return (value < 0) != (factor < 0) ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return out;
}

std::optional<QString> legacyContainerExtension(const QString& url) {
    // The path of the address: after "scheme://authority", before the query or fragment. (Read by
    // hand: parsing every movie address as a URL costs more than the rest of its conversion.)
    QStringView path(url);
    // Query and fragment go first, because either may hold slashes, points or "://" that would
    // mislead the searches below. The two cuts together leave the text before whichever mark comes
    // first: "a#b?c" becomes "a#b", then "a".
    if (const qsizetype end = path.indexOf(QLatin1Char('?')); end >= 0) path = path.left(end);
    if (const qsizetype end = path.indexOf(QLatin1Char('#')); end >= 0) path = path.left(end);
    if (const qsizetype scheme = path.indexOf(QLatin1String("://")); scheme >= 0) {
        // Starting three characters on skips the slashes of "://" itself, so the slash found is
        // the one that ends the authority.
        const qsizetype slash = path.indexOf(QLatin1Char('/'), scheme + 3);
        if (slash < 0) return std::nullopt; // no path: the host's points are not a file's
        path = path.mid(slash);
    }
    // Without a slash lastIndexOf gives -1, so the segment starts at 0 and is the whole text.
    const QStringView segment = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = segment.lastIndexOf(QLatin1Char('.'));
    // A point at the very end gives none, not an empty extension. Only the last point counts:
    // "a.tar.gz" gives "gz", and ".mkv" gives "mkv".
    if (dot < 0 || dot + 1 >= segment.size()) return std::nullopt;
    return segment.mid(dot + 1).toString();
}

RealmPlaylist convertLegacyPlaylist(const IsarProfile& p) {
    if (!p.uuid) throw AppError(QStringLiteral("Legacy playlist ") + QString::number(p.id) + QStringLiteral(" has no uuid"));
    RealmPlaylist out;
    out.id = *p.uuid;
    out.name = p.accountName;
    out.url = playlistUrl(p);
    // A profile without an expiration date gets the largest date, so the field always holds a
    // value.
    out.expiration_date_ms = p.expirationDate.value_or(kMaxDateMs);
    out.timezone = std::nullopt;
    out.prefer_hls = false;
    // The interval changes from days to hours: 3 becomes 72.
    out.refresh_preferences = RealmRefreshPreferences{p.isChannelSyncEnabled, p.isMovieSyncEnabled, p.isSeriesSyncEnabled,
                                                      legacyScaled(p.sync_interval_in_days, 24),
                                                      p.lastSyncInstantInMilliseconds};
    // The check also guards the dereference below; with a null or blank uid no cloud preferences
    // are assigned.
    if (!isNullOrBlank(p.relatedUserUid))
        out.cloud_preferences = RealmCloudSyncPreferences{true, p.lastSyncInstantInMilliseconds, *p.relatedUserUid};
    return out;
}

QString legacyEpgSourceId(const QString& playlistId) {
    // A version 5 UUID is a hash of namespace and name, so this value must stay fixed: with
    // another one the same playlist would get a different source id. Id128 writes the result as 32
    // hex digits without braces or hyphens.
    static const QUuid kNamespace(QStringLiteral("{6f1c2d0e-3b7a-4c55-9a1e-2f4d8b7c9e10}"));
    return QUuid::createUuidV5(kNamespace, playlistId).toString(QUuid::Id128);
}

RealmEpgSource legacyPlaylistEpgSource(RealmPlaylist& playlist) {
    QUrl url(playlist.url);
    // The marker may stand anywhere in the id, not just at its start. In this branch the null
    // query string removes the whole query, so the user name and password do not reach the guide
    // address.
    if (playlist.id.contains(QLatin1String("1S_"))) {
        url.setPath(QStringLiteral("/play/b2c/v1/xml-epg"));
        url.setQuery(QString());
    } else {
        url.setPath(QStringLiteral("/xmltv.php")); // the account's query stays
    }
    RealmEpgSource source;
    source.id = legacyEpgSourceId(playlist.id);
    source.name = playlist.name;
    source.url = url.toString(QUrl::FullyEncoded);
    source.related_playlist = playlist.id;
    source.history_in_days = 5;
    source.refresh_interval_hours = 24;
    source.offset_minutes = 0;
    source.latest_refresh_date_ms = 0;
    // The caller's playlist is changed here, so it has to be stored after this call for the link
    // to be kept.
    playlist.epg_source = source.id;
    return source;
}

std::optional<RealmCategory> convertLegacyCategory(const IsarCategory& r, const LegacyPlaylists& playlists) {
    const auto key = legacyContentKey(r.id, playlists);
    if (!key) return std::nullopt;
    // The values are positional and must follow the field order of RealmCategory.
    return RealmCategory{*key, r.type, r.name, r.num};
}

std::optional<RealmChannel> convertLegacyChannel(const IsarChannel& r, const LegacyPlaylists& playlists) {
    const auto key = legacyContentKey(r.id, playlists);
    // A missing category list drops the channel, while an empty one keeps it without categories.
    if (!key || !r.categories) return std::nullopt;
    RealmChannel out;
    out.internal_id = *key;
    // A category that cannot be resolved is left out alone and does not drop the channel. Ids
    // resolving to A, B, A give A, B.
    for (qint64 category : *r.categories)
        if (const auto k = legacyContentKey(category, playlists)) addUnique(out.internal_categories, *k);
    out.num = r.num;
    out.icon = r.icon;
    out.name = r.name;
    out.epg_name = epgChannelKey(r.epg_name);
    // Days become hours here too: 7 gives 168.
    out.replay_duration_hours = legacyScaled(r.replay_duration, 24);
    out.add_date_ms = 0;
    out.onestream_replay_id = std::nullopt;
    return out;
}

std::optional<RealmMovie> convertLegacyMovie(const IsarMovie& r, const LegacyPlaylists& playlists) {
    const auto category = legacyContentKey(r.category_id, playlists);
    const auto key = legacyContentKey(r.id, playlists);
    // Unlike a channel, a movie has a single category, so an unresolved one drops the record.
    if (!category || !key) return std::nullopt;
    RealmMovie out;
    out.internal_id = *key;
    out.internal_categories = {*category};
    out.name = r.name;
    // A missing name is normalised as an empty string, while the name field itself stays null.
    out.fts_name = ftsName(r.name.value_or(QString()));
    out.last_modification_date = r.last_modification_date;
    out.cover = r.cover;
    out.rating_on_ten = r.rating;
    // Ids below 1 are not copied, which leaves the field unset.
    if (r.tmdb_id && *r.tmdb_id >= 1) out.tmdb_id = r.tmdb_id;
    if (const auto extension = legacyContainerExtension(r.url)) out.container_extensions = {*extension};
    return out;
}

std::optional<RealmSeries> convertLegacySeries(const IsarSeries& r, const LegacyPlaylists& playlists) {
    const auto category = legacyContentKey(r.category_id, playlists);
    const auto key = legacyContentKey(r.id, playlists);
    // As with movies, both the category and the series itself must resolve.
    if (!category || !key) return std::nullopt;
    RealmSeries out;
    out.internal_id = *key;
    out.internal_categories = {*category};
    if (r.tmdb_id && *r.tmdb_id >= 1) out.tmdb_id = r.tmdb_id;
    out.name = r.name;
    out.fts_name = ftsName(r.name.value_or(QString()));
    out.last_modification_date = r.last_modification_date;
    out.cover = r.cover;
    out.backdrop = r.backdrop;
    out.rating_on_ten = r.rating;
    out.long_description = r.description;
    out.release_date = r.release_date;
    out.duration_minutes = r.episode_duration;
    out.youtube_trailer = r.trailer;
    return out;
}

RealmPlayback convertLegacyPlayback(const IsarPlayback& p) {
    return RealmPlayback{p.date, p.isDeleted, legacyPlaybackDuration(p), p.positionInMilliseconds};
}

RealmFavorite convertLegacyFavorite(const IsarFavorite& f) { return RealmFavorite{f.date, f.isFavorite}; }

RealmVisibility convertLegacyVisibility(const IsarVisibility& v) { return RealmVisibility{v.isVisible, v.date}; }

// Position 30000 with percent 0.5 gives 60000. A percent of 0 yields infinity or, with position 0,
// not-a-number; the finite check turns both into 0.
qint64 legacyPlaybackDuration(const IsarPlayback& p) {
    const double quotient = double(p.positionInMilliseconds) / p.percent;
    // Beyond ±2^63 the conversion to an integer is undefined: such a duration is no duration.
    constexpr double kLimit = 9223372036854775808.0;
    // The bounds differ on purpose: -2^63 fits a signed 64-bit integer, 2^63 does not.
    if (!std::isfinite(quotient) || quotient >= kLimit || quotient < -kLimit) return 0;
    return qint64(std::trunc(quotient));
}

namespace {
// An absent embedded value stays absent instead of becoming a default record; convert runs only on
// a present one.
template <typename E, typename F>
auto mapEmbedded(const std::optional<E>& value, F&& convert) -> std::optional<decltype(convert(*value))> {
    if (!value) return std::nullopt;
    return convert(*value);
}
} // namespace

std::optional<RealmCategoryUserData> convertLegacyCategoryUserData(const IsarCategoryUserData& r,
                                                                   const LegacyPlaylists& playlists) {
    const auto key = legacyContentKey(r.category_id, playlists);
    if (!key) return std::nullopt;
    RealmCategoryUserData out;
    out.internal_category_id = *key;
    // Hidden needs visibility data that says not visible; a category without such data counts as
    // shown. The date of that data is not carried over.
    out.is_hidden = r.visibilityData && !r.visibilityData->isVisible;
    out.favorite_date = 0;
    return out;
}

std::optional<RealmChannelUserData> convertLegacyChannelUserData(const IsarChannelUserData& r,
                                                                 const LegacyPlaylists& playlists) {
    const auto key = legacyContentKey(r.channel_id, playlists);
    // Only the key decides whether the record is kept: one whose three embedded values are all
    // absent is still converted.
    if (!key) return std::nullopt;
    RealmChannelUserData out;
    out.internal_channel_id = *key;
    out.playback = mapEmbedded(r.playbackData, convertLegacyPlayback);
    out.favorite_data = mapEmbedded(r.favoriteData, convertLegacyFavorite);
    out.visibility = mapEmbedded(r.visibilityData, convertLegacyVisibility);
    return out;
}

std::optional<RealmMovieUserData> convertLegacyMovieUserData(const IsarMovieUserData& r, const LegacyPlaylists& playlists) {
    const auto key = legacyContentKey(r.movie_id, playlists);
    if (!key) return std::nullopt;
    RealmMovieUserData out;
    out.internal_movie_id = *key;
    out.visibility = mapEmbedded(r.visibilityData, convertLegacyVisibility);
    out.favorite_data = mapEmbedded(r.favoriteData, convertLegacyFavorite);
    out.playback = mapEmbedded(r.playbackData, convertLegacyPlayback);
    return out;
}

std::optional<RealmSeriesUserData> convertLegacySeriesUserData(const IsarSeriesUserData& r,
                                                               const LegacyPlaylists& playlists) {
    const auto key = legacyContentKey(r.series_id, playlists);
    if (!key) return std::nullopt;
    RealmSeriesUserData out;
    out.internal_series_id = *key;
    out.favorite_data = mapEmbedded(r.favoriteData, convertLegacyFavorite);
    out.visibility = mapEmbedded(r.visibilityData, convertLegacyVisibility);
    return out;
}

std::optional<RealmEpisodeUserData> convertLegacyEpisodeUserData(const IsarEpisodeUserData& r,
                                                                 const LegacyPlaylists& playlists) {
    const auto key = legacyContentKey(r.episode_id, playlists);
    const auto series = legacyContentKey(r.series_id, playlists);
    // The episode record also refers to its series, so both keys are required.
    if (!key || !series) return std::nullopt;
    RealmEpisodeUserData out;
    out.internal_episode_id = *key;
    out.internal_series_id = *series;
    out.playback = mapEmbedded(r.playbackData, convertLegacyPlayback);
    return out;
}

std::optional<RealmChannelInGroup> convertLegacyGroupMember(const IsarEmbeddedChannelInGroup& m,
                                                            const IsarChannelGroupV2& group, const LegacyPlaylists& playlists) {
    const auto key = legacyContentKey(m.channelId, playlists);
    if (!key) return std::nullopt;
    // The id joins group and channel: group "g" and key "k" give "g#k", so the same channel listed
    // twice in a group gets the same id. Removed members are converted too and keep their flag.
    return RealmChannelInGroup{group.uuid + QLatin1Char('#') + *key, *key, group.uuid, m.date, m.isRemoved};
}

// This converter never returns none: a group whose members are all dropped comes back with an
// empty channel list.
std::optional<RealmGroup> convertLegacyGroup(const IsarChannelGroupV2& r, const LegacyPlaylists& playlists) {
    RealmGroup out;
    out.id = r.uuid;
    out.name = r.name;
    out.creation_date_ms = r.creation_date;
    out.last_modification_date_ms = r.lastModificationDate.value_or(0);
    // An absent flag compares unequal to true, so the group counts as not deleted.
    out.is_deleted = r.deleted == std::optional<bool>(true);
    for (const auto& member : r.embeddedChannels) {
        if (!member) continue; // a default element names no channel
        // Members that cannot be resolved are dropped one by one; the rest keep their order, and
        // duplicates are not merged.
        if (auto converted = convertLegacyGroupMember(*member, r, playlists)) out.channels.append(std::move(*converted));
    }
    return out;
}

} // namespace vireo
