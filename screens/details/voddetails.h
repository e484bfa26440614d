#pragma once

#include "core/records/changes.h"
#include "core/records/content.h"

#include <QString>
#include <QUrl>
#include <optional>

namespace vireo {

// The rules of the details page that need no service: which episode a series resumes at, what the
// play button says and plays, and which picture the header shows.

// The episode with the latest playback date (the first of equals); none when none was played.
std::optional<Episode> lastPlayedEpisode(const Series& series);

// The episode a series resumes at: in stored order, the last one played later than the one before
// it (the first when none is); none when that one has no playback; the next one of the list when
// less than 5 minutes of it are left and it is not the last.
std::optional<Episode> resumeEpisode(const Series& series);

// The episode without its playback, so it plays from the start.
Episode withoutPlayback(Episode episode);

// The item without its pictures (shown before the movie database's arrive).
template <typename T>
T withoutVisual(T item) {
    item.visual = Visual{};
    return item;
}
VodItem withoutVisual(const VodItem& item);

// Whole minutes of duration minus position, truncated, never below 0.
qint64 minutesRemaining(const Playback& playback);

// What the first button of the header plays: the item, and for a series its episode. None for a
// series without episodes.
struct PlayChoice {
    VodItem content;
    std::optional<Episode> episode;
};
std::optional<PlayChoice> playChoice(const VodItem& item);

// "original" in place of "w1280" (a backdrop shown large) or "w300" (an episode picture).
QString largeImage(const QString& address, const QString& size);
// An episode's own picture: its cover, else its backdrop (where the provider's picture of an
// episode is stored); the empty text when it has neither.
QString episodeImage(const Episode& episode);
// An episode's picture on its sheet (its episodeImage): none when that is not an address; a
// picture of the movie database's image host at full size ("original" in place of "w300"); any
// other as it is.
QString episodePicture(const std::optional<QString>& cover, const QString& imageHost);
// The header's backdrop: none without movie-database details; else the first non-empty of the
// large backdrop and the cover.
QString headerBackdrop(const Vod& vod);

// The video site's watch page of a trailer: https, the site's host, "/watch", "v" = the key.
QUrl trailerUrl(const QString& host, const QString& key);

// The first entry that is present and not empty; the empty text when none is.
QString firstNonEmpty(std::initializer_list<std::optional<QString>> texts);

// The first entry that is present, an empty text included; the empty text when none is.
QString firstPresent(std::initializer_list<std::optional<QString>> texts);

const Vod& vodOf(const VodItem& item);
Vod& vodOf(VodItem& item);

} // namespace vireo
