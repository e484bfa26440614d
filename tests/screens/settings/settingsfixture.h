/*
 * Gives settings tests a working set of services over a throwaway data folder. The repositories,
 * the services and a sync service that refuses its uploads are wired together once per fixture and
 * share one home state. Tests call the services directly, or use the watch helpers, which first
 * store items and then record a playback for each. Construction order matters, because later
 * members are built from earlier ones.
 */
#pragma once

#include "tests/core/sync/uploadsonlysync.h"
#include "core/categories/categoryrepository.h"
#include "core/categories/categoryservice.h"
#include "core/channels/channelrepository.h"
#include "core/channels/channelservice.h"
#include "core/channels/nowplayingcache.h"
#include "core/epg/epgrepository.h"
#include "core/epg/epgservice.h"
#include "core/paths.h"
#include "core/playlists/playlistrepository.h"
#include "core/playlists/playlistservice.h"
#include "core/sync/syncservice.h"
#include "core/vod/vodrepository.h"
#include "core/vod/vodservice.h"
#include "screens/home/homestateimpl.h"
#include "tests/testsupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vireo::test {

// A sync service with nobody signed in.
class NoCloud : public UploadsOnlySync {
public:
    FutureResult<SyncUser> uploadPlaylist(const PlaylistInfo&) override { return none(); }
    FutureResult<SyncUser> deletePlaylist(const QString&) override { return none(); }
    FutureResult<SyncUser> uploadPlayback() override { return none(); }
    FutureResult<SyncUser> uploadFavorites() override { return none(); }
    FutureResult<SyncUser> uploadGroups() override { return none(); }

private:
    // The refusal is a finished future holding a failure, not an exception, so callers go through
    // their ordinary error path without waiting.
    static FutureResult<SyncUser> none() {
        return QtFuture::makeReadyFuture(Result<SyncUser>::failure(AppError(QStringLiteral("Not signed in"))));
    }
};

// A data store in a temporary folder and the real catalogue, playlist and guide-source services
// over it, handed the application's home state; nobody is signed in to the cloud.
class CatalogueFixture {
public:
    // The member initializers run before this body, so the services already exist when the folder
    // is redirected. The override therefore reaches only paths that are looked up after
    // construction.
    CatalogueFixture() { overrideApplicationDirectory(dir.filePath(QStringLiteral("app"))); }
    // The override is global to the process and would otherwise carry over into the next test.
    ~CatalogueFixture() { overrideApplicationDirectory(std::nullopt); }

    // Turns a future into its value for test setup. A timeout or a failure is thrown, so a test
    // stops at the broken step instead of going on with missing data.
    template <typename T>
    static T valueOf(FutureResult<T> future) {
        if (!waitFor(future)) throw AppError(QStringLiteral("timed out"));
        const Result<T> result = future.result();
        if (result.isFailure()) throw AppError(QStringLiteral("Failure: ") + result.error().message());
        return result.value();
    }

    // All ids share one playlist part and differ only by number. The helpers below count channels
    // from 1, movies from 200, series from 300 and episodes from 400, and use 100 to 102 for the
    // categories.
    static ContentId id(qint64 n) { return ContentId{QStringLiteral("XC_a"), IntExternalId{n}}; }

    // Also called while the members are being initialized, so it may read only members declared
    // above channels.
    ChannelServiceImpl::Deps channelDeps() const {
        return {std::make_shared<RealmChannelRepository>(std::nullopt, std::make_shared<NowPlayingCache>()), categories, home, sync, {}};
    }
    MovieServiceImpl::Deps movieDeps() const { return {std::make_shared<RealmMovieRepository>(), home, sync, {}}; }
    SeriesServiceImpl::Deps seriesDeps() const { return {std::make_shared<RealmSeriesRepository>(), home, sync, {}}; }

    // Stores channels and movies and plays them, the last named played last.
    void watchChannels(const QStringList& names) {
        QList<Channel> list;
        for (int i = 0; i < names.size(); ++i) {
            Channel c;
            c.id = id(i + 1);
            c.name = names[i];
            c.num = i + 1;
            c.categories = {id(100)};
            list.append(c);
        }
        // The items are stored before their playback is written, since the update addresses them
        // by id.
        valueOf(channels->storeAll(list));
        // The first playback value grows with the index: three names get 1000, 1001 and 1002,
        // which makes the last name the most recent.
        for (int i = 0; i < names.size(); ++i)
            valueOf(channels->updateUserData(id(i + 1), PlaybackChange{std::nullopt, Playback{1000 + i, {}, {}}}));
    }
    void watchMovies(const QStringList& names) {
        QList<Movie> list;
        for (int i = 0; i < names.size(); ++i) {
            Movie m;
            m.identifier = id(200 + i);
            m.name.raw = names[i];
            m.categories = {id(101)};
            m.containerExtensions = {QStringLiteral("mkv")};
            list.append(m);
        }
        valueOf(movies->storeAll(list));
        for (int i = 0; i < names.size(); ++i)
            valueOf(movies->updateUserData(id(200 + i), PlaybackChange{std::nullopt, Playback{1000 + i, {}, {}}}));
    }
    void watchSeries(const QStringList& names) {
        QList<Series> list;
        for (int i = 0; i < names.size(); ++i) {
            Series s;
            s.identifier = id(300 + i);
            s.name.raw = names[i];
            s.categories = {id(102)};
            // Each series gets a single episode, because a series playback names the episode that
            // was played. For i = 1 the series is 301 and the episode 401, and the change below
            // carries id 401 where channels and movies pass nothing.
            Episode e;
            e.identifier = id(400 + i);
            e.series = s.identifier;
            e.season = 1;
            e.num = 1;
            s.episodes = {e};
            list.append(s);
        }
        valueOf(series->storeAll(list));
        for (int i = 0; i < names.size(); ++i)
            valueOf(series->updateUserData(id(300 + i), PlaybackChange{id(400 + i), Playback{1000 + i, {}, {}}}));
    }

    QTemporaryDir dir;
    // Keep this order: home and sync are copied into the services below, categories goes into
    // channels, and channels into sources. A member moved above what it copies would read a
    // pointer that is not yet constructed.
    std::shared_ptr<HomeStateImpl> home = std::make_shared<HomeStateImpl>(HomeStateImpl::Deps{});
    std::shared_ptr<SyncService> sync = std::make_shared<NoCloud>();
    std::shared_ptr<CategoryService> categories =
        std::make_shared<CategoryServiceImpl>(CategoryServiceImpl::Deps{std::make_shared<RealmCategoryRepository>(), home, {}});
    std::shared_ptr<ChannelService> channels = std::make_shared<ChannelServiceImpl>(channelDeps());
    std::shared_ptr<MovieService> movies = std::make_shared<MovieServiceImpl>(movieDeps());
    std::shared_ptr<SeriesService> series = std::make_shared<SeriesServiceImpl>(seriesDeps());
    // Held separately from the service so that a test can hand the same repository to other code,
    // which then works on the same playlists.
    std::shared_ptr<PlaylistRepository> playlistsStored = std::make_shared<RealmPlaylistRepository>();
    std::shared_ptr<PlaylistService> playlists =
        std::make_shared<PlaylistServiceImpl>(PlaylistServiceImpl::Deps{playlistsStored, {}, sync});
    std::shared_ptr<EpgService> sources =
        std::make_shared<EpgSourceServiceImpl>(EpgSourceServiceImpl::Deps{std::make_shared<RealmEpgRepository>(), channels, nullptr});
};

} // namespace vireo::test
