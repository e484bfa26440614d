#pragma once

#include "tests/core/sync/uploadsonlysync.h"
#include "core/home/homestate.h"
#include "core/paths.h"
#include "core/registry/servicelocator.h"
#include "core/store/realmholder.h"
#include "core/sync/syncservice.h"
#include "tests/testsupport.h"

#include <QTemporaryDir>
#include <atomic>

namespace vireo::test {

// A home state that counts what the services push.
class CountingHomeState : public HomeState {
public:
    CountingHomeState() {
        m_subs += m_playback.subscribe(this, [this](CategoryType) { ++playback; });
        m_subs += m_favourites.subscribe(this, [this](CategoryType) { ++favourites; });
        m_subs += m_visibility.subscribe(this, [this](CategoryType) { ++visibility; });
    }
    HomeScreenEnum section() const override { return m_section; }
    void setSection(HomeScreenEnum section) override {
        if (section == m_section) return;
        m_section = section;
        emit sectionChanged();
    }
    WindowSize windowSize() const override { return {}; }
    void setWindowSize(WindowSize) override {}
    Subject<qint64>& refreshTick() override { return m_tick; }
    Subject<CategoryType>& playbackChanged() override { return m_playback; }
    Subject<CategoryType>& favouritesChanged() override { return m_favourites; }
    Subject<CategoryType>& visibilityChanged() override { return m_visibility; }
    Subject<std::optional<PlaylistInfo>>& playlistChanged() override { return m_playlist; }

    int playback = 0, favourites = 0, visibility = 0;

private:
    HomeScreenEnum m_section = HomeScreenEnum::home;
    Subject<qint64> m_tick;
    Subject<CategoryType> m_playback, m_favourites, m_visibility;
    Subject<std::optional<PlaylistInfo>> m_playlist;
    SubscriptionList m_subs;
};

// Records which uploads were started.
class RecordingSync : public test::UploadsOnlySync {
public:
    FutureResult<SyncUser> uploadPlaylist(const PlaylistInfo&) override { return answer("playlist"); }
    FutureResult<SyncUser> deletePlaylist(const QString&) override { return answer("deletePlaylist"); }
    FutureResult<SyncUser> uploadPlayback() override { return answer("playback"); }
    FutureResult<SyncUser> uploadFavorites() override { return answer("favorites"); }
    FutureResult<SyncUser> uploadGroups() override { return answer("groups"); }
    QStringList calls;

private:
    FutureResult<SyncUser> answer(const QString& call) {
        calls.append(call);
        return QtFuture::makeReadyFuture(Failure<SyncUser>(AppError(kUserNotLoggedError)));
    }
};

// A data store in a temporary folder with the fakes registered on this thread.
class CatalogStore {
public:
    CatalogStore() {
        overrideApplicationDirectory(dir.filePath("app"));
        serviceLocator().reset();
        serviceLocator().registerInstance<HomeState>(home);
        serviceLocator().registerInstance<SyncService>(sync);
    }
    ~CatalogStore() {
        serviceLocator().reset();
        overrideApplicationDirectory(std::nullopt);
    }
    template <typename Fn>
    void write(Fn fn) {
        RealmHolder holder;
        holder.realm().write(fn);
        holder.close();
    }

    QTemporaryDir dir;
    std::shared_ptr<CountingHomeState> home = std::make_shared<CountingHomeState>();
    std::shared_ptr<RecordingSync> sync = std::make_shared<RecordingSync>();
};

template <typename T>
T await(QFuture<T> future) {
    if (!waitFor(future)) throw AppError("timed out");
    return future.result();
}

template <typename T>
T valueOf(FutureResult<T> future) {
    const Result<T> result = await(future);
    if (result.isFailure()) throw AppError("Failure: " + result.error().message());
    return result.value();
}

} // namespace vireo::test
