/*
 * Lets a test decide when, and in which order, list requests are answered. channels() and
 * liveFilters() log their arguments and park a promise in a public list; the future they return
 * stays pending until the test calls answer() on that entry. Changes to user data and groups are
 * logged but fail at once, as do the remaining calls.
 */
#pragma once

#include "core/channels/channelservice.h"

#include <QPromise>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace vireo::test {

// The spy has seen count signals, now or within the time-out (continuations may run at once).
inline bool arrived(QSignalSpy& spy, int count = 1) {
    // More signals than asked for also pass; check the spy itself where the number must be exact.
    return QTest::qWaitFor([&] { return spy.count() >= count; }, 10000);
}

// A channel service whose list answers the test completes, in any order it likes; the writes are
// recorded and answered at once.
class ScriptedChannels : public ChannelService {
public:
    template <typename T>
    struct Pending {
        std::shared_ptr<QPromise<Result<T>>> promise;
        // The result must be added before finish(), as a finished promise takes no more. Answer
        // each entry once; it stays in its list, so channelAnswers[i] keeps belonging to
        // channelCalls[i].
        void answer(Result<T> r) {
            promise->addResult(std::move(r));
            promise->finish();
        }
    };

    FutureResult<QList<Channel>> channels(const ChannelFilter& filter, bool includeHidden) override {
        channelCalls.append({filter, includeHidden});
        return pend(channelAnswers);
    }
    FutureResult<QList<ChannelFilter>> liveFilters(const std::optional<QString>& playlistId) override {
        filterCalls.append(playlistId);
        return pend(filterAnswers);
    }
    FutureResult<QList<Channel>> search(qint64, const QString&) override { return failed<QList<Channel>>(); }
    FutureResult<Channel> updateUserData(const ContentId& channel, const UserDataChange& change) override {
        userData.append({channel, change});
        return failed<Channel>();
    }
    FutureResult<ChannelGroup> updateGroup(const GroupChange& change) override {
        groups.append(change);
        return failed<ChannelGroup>();
    }
    FutureResult<QList<Channel>> fetchFromProvider(const PlaylistInfo&) override { return failed<QList<Channel>>(); }
    FutureResult<qint64> storeAll(const QList<Channel>&) override { return failed<qint64>(); }

    QList<std::pair<ChannelFilter, bool>> channelCalls;
    QList<std::optional<QString>> filterCalls;
    QList<Pending<QList<Channel>>> channelAnswers;
    QList<Pending<QList<ChannelFilter>>> filterAnswers;
    QList<std::pair<ContentId, UserDataChange>> userData;
    QList<GroupChange> groups;

private:
    template <typename T>
    static FutureResult<T> pend(QList<Pending<T>>& list) {
        auto promise = std::make_shared<QPromise<Result<T>>>();
        promise->start();
        // QPromise cannot be copied, so the list holds it through a shared pointer, which also
        // keeps the promise alive until it is answered.
        list.append({promise});
        return promise->future();
    }
    template <typename T>
    static FutureResult<T> failed() {
        return QtFuture::makeReadyFuture(Failure<T>(AppError(QStringLiteral("not stored"))));
    }
};

} // namespace vireo::test
