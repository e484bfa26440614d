#pragma once

#include "core/records/content.h"
#include "core/records/tmdb.h"
#include "core/store/classes.h"

#include <QList>
#include <optional>

// Between stored movies, series and episodes and their records.

namespace vireo {

Movie toMovie(const RealmMovie& movie, const std::optional<RealmMovieUserData>& userData,
              const std::optional<RealmMovieDetails>& details);
Series toSeries(const RealmSeries& series, const std::optional<RealmSeriesUserData>& userData,
                const std::optional<RealmSeriesDetails>& details, const QList<Episode>& episodes = {});
Episode toEpisode(const RealmEpisode& episode, const std::optional<RealmEpisodeUserData>& userData);

RealmMovie toRealmMovie(const Movie& movie);
RealmSeries toRealmSeries(const Series& series);
RealmEpisode toRealmEpisode(const Episode& episode);

// A stored playback while it counts (not deleted).
std::optional<Playback> toPlayback(const std::optional<RealmPlayback>& playback);
RealmPlayback toRealmPlayback(const Playback& playback);

// The details writes: the movie database's values merged field by field over the stored ones,
// or the provider's values written over them. stored is the item's details row (new when none).
void mergeTmdbDetails(RealmMovieDetails& stored, const QString& key, const Movie& item, qint64 nowMs);
void overwriteWithProvider(RealmMovieDetails& stored, const Movie& item, qint64 nowMs);
void mergeTmdbDetails(RealmSeriesDetails& stored, const Series& item, qint64 nowMs);
void overwriteWithProvider(RealmSeriesDetails& stored, const Series& item, qint64 nowMs);

// Details built in memory for an item matched to a movie-database title.
RealmMovieDetails matchedDetails(const QString& key, const TmdbItem& item, const std::optional<RealmMovieDetails>& stored,
                                 qint64 nowMs);
RealmSeriesDetails matchedDetails(const QString& key, const TmdbItem& item, qint64 nowMs);

} // namespace vireo
