/*
 * Test doubles that stand in for the home state and the cloud sync and remember how they were
 * used. Code under test pushes into the subjects that CountingHomeState hands out; a change kind
 * is logged during the push itself, then travels the ordinary subscription path, where a counter
 * goes up. RecordingSync notes which upload was asked for and answers with a failure that is
 * already finished, so a test has no network to wait for.
 */
#pragma once

#include "core/home/homestate.h"
#include "core/reactive/subject.h"
#include "core/sync/syncservice.h"
#include "tests/core/sync/uploadsonlysync.h"

#include <QStringList>

namespace vireo::test {

// A subject that keeps every value pushed, at the push (from any thread).
template <typename T>
class RecordingSubject : public Subject<T> {
public:
    void push(T value) override {
        // Appended before the base push, so a subscriber that runs during the push already finds
        // the value in the list. The move has to come last, as value may be empty after it.
        pushed.append(value);
        Subject<T>::push(std::move(value));
    }
    QList<T> pushed;
};

// A home state that counts what the services push (on its own thread) and keeps the kinds
// pushed (at once).
class CountingHomeState : public HomeState {
public:
    CountingHomeState() {
        m_subs += m_playback.subscribe(this, [this](CategoryType) { ++playback; });
        m_subs += m_favourites.subscribe(this, [this](CategoryType) { ++favourites; });
        m_subs += m_visibility.subscribe(this, [this](CategoryType) { ++visibility; });
        m_subs += m_tick.subscribe(this, [this](qint64) { ++ticks; });
    }
    HomeScreenEnum section() const override { return m_section; }
    void setSection(HomeScreenEnum section) override {
        // Setting the current section again emits nothing, so choosing home on a fresh object is
        // silent.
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

    int playback = 0, favourites = 0, visibility = 0, ticks = 0;
    const QList<CategoryType>& playbackKinds() const { return m_playback.pushed; }
    const QList<CategoryType>& favouriteKinds() const { return m_favourites.pushed; }
    const QList<CategoryType>& visibilityKinds() const { return m_visibility.pushed; }

private:
    HomeScreenEnum m_section = HomeScreenEnum::home;
    // A plain subject: ticks are counted, but their values are not kept.
    Subject<qint64> m_tick;
    RecordingSubject<CategoryType> m_playback, m_favourites, m_visibility;
    Subject<std::optional<PlaylistInfo>> m_playlist;
    // Declared last and so destroyed first, before the subjects that the subscriptions were made
    // on.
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

} // namespace vireo::test
