#pragma once

#include "core/reactive/clock.h"

#include <QFuture>
#include <QString>
#include <chrono>
#include <memory>

namespace vireo {

class CategoryService;
class ChannelService;
class PlaylistService;
class SeriesService;
template <typename T> class VodService;
struct Movie;

// The services an import reads the playlist with and fetches and stores each kind with.
struct PlaylistImportDeps {
    std::shared_ptr<PlaylistService> playlists;
    std::shared_ptr<CategoryService> categories;
    std::shared_ptr<ChannelService> channels;
    std::shared_ptr<VodService<Movie>> movies;
    std::shared_ptr<SeriesService> series;
};

struct PlaylistImportOptions {
    static constexpr std::chrono::milliseconds kPause{2500};
    // Before the channels, the movies and the series, from the end of the step before.
    std::chrono::milliseconds pause = kPause;
    Clock* clock = &Clock::system();
};

// Downloads the catalogue of one playlist from its provider and stores it: the categories
// always, then the channels, movies and series as the playlist's refresh preferences say, one
// kind after the other, each fetched as one list and stored in one transaction (without pauses, a
// kind's fetch runs while the kind before it is stored; the stores stay in order). Nothing is
// deleted, so a step that fails leaves what the earlier ones (and earlier imports) stored.
// Runs on the calling thread, which must run an event loop; the waits never block it. Fails with
// the AppError of the first failing step.
QFuture<void> runPlaylistImport(const PlaylistImportDeps& deps, const QString& playlistId,
                                PlaylistImportOptions options = {});

// Waits on the calling thread's event loop; cancelled when context goes first.
QFuture<void> pauseOn(Clock& clock, std::chrono::milliseconds delay, QObject* context);

} // namespace vireo
