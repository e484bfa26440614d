/*
 * Checks how errors become values: whatever is thrown turns into an AppError, runCatching and its
 * variants wrap calls and futures into a Result, and helpers such as fold, map and recover work on
 * a future Result without a throw in between. The tests also count log lines, because the catching
 * functions log a failure once at error level while mapAsync stays silent. The last two tests
 * cover helpers with a context object, whose functions run from that object's event loop and not
 * at all once it is gone.
 */
#include "core/result.h"
#include "tests/testsupport.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

using namespace vireo;

TEST(AppError, MessageTakenByKindOfThrownValue) {
    auto fromThrow = [](auto thrower) {
        try {
            thrower();
        } catch (...) {
            return AppError::from(std::current_exception()).message();
        }
        return QString("not thrown");
    };
    EXPECT_EQ(fromThrow([] { throw AppError("x"); }), "x");
    // The code is not used as a message; only the native text is, if there is one.
    EXPECT_EQ(fromThrow([] { throw PlatformCallError("code"); }), "Unknown error");
    EXPECT_EQ(fromThrow([] { throw PlatformCallError("code", QString("native")); }), "native");
    EXPECT_EQ(fromThrow([] { throw StoreError("db"); }), "db");
    EXPECT_EQ(fromThrow([] { throw QString("plain text"); }), "plain text");
    // A type that is not known still gives a usable error, so no caller has to handle a missing
    // one.
    EXPECT_EQ(fromThrow([] { throw 42; }), "Unknown error");
    EXPECT_EQ(AppError("m").toString(), "Message = m");
}

namespace {
// A list that knows whether it still exists when it is iterated.
struct TrackedList {
    // Holds the addresses of all living lists. Each constructor, copy and move included, adds its
    // object and the destructor takes it out, so a lookup tells whether an address is still valid
    // without touching the object.
    static inline std::set<const TrackedList*> alive;
    static inline const TrackedList* iterated = nullptr;
    QList<int> items{1, 2, 3};
    TrackedList() { alive.insert(this); }
    TrackedList(const TrackedList& other) : items(other.items) { alive.insert(this); }
    TrackedList(TrackedList&& other) noexcept : items(std::move(other.items)) { alive.insert(this); }
    ~TrackedList() { alive.erase(this); }
    auto begin() const {
        // A range-for calls begin() once, so this records which object the loop really walks.
        iterated = this;
        return items.begin();
    }
    auto end() const { return items.end(); }
};
} // namespace

// A range-for over the value of a temporary result (future.result().value()) walks a value that
// lives through the loop, not one destroyed with the result before the first step.
TEST(Result, ATemporarysValueLivesThroughALoopOverIt) {
    QList<int> read;
    // Before C++23 the temporary Result dies before the first step, and only what value() returned
    // lives on. If that were a reference into the Result, its address would have left the set by
    // now and the check would fail at the first item.
    for (int item : Result<TrackedList>::success(TrackedList{}).value()) {
        ASSERT_TRUE(TrackedList::alive.count(TrackedList::iterated)) << "the loop walks a destroyed list";
        read << item;
    }
    EXPECT_EQ(read, QList<int>({1, 2, 3}));
}

TEST(Result, RunCatchingSyncLogsOnceAtErrorLevel) {
    test::LogCapture log;
    // The return type must be written out: from a body that only throws, it would be taken as
    // void.
    auto r = runCatchingSync([]() -> int { throw AppError("boom"); });
    ASSERT_TRUE(r.isFailure());
    EXPECT_EQ(r.error().message(), "boom");
    EXPECT_EQ(log.lines(LogLevel::Error).size(), 1);

    auto ok = runCatchingSync([] { return 5; });
    ASSERT_TRUE(ok.isSuccess());
    EXPECT_EQ(ok.value(), 5);
}

TEST(Result, GetOrElseCallsFallbackOnlyOnFailure) {
    int calls = 0;
    auto fallback = [&] { ++calls; return 7; };
    EXPECT_EQ(Success(3).getOrElse(fallback), 3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Failure<int>(AppError("e")).getOrElse(fallback), 7);
    EXPECT_EQ(calls, 1);
}

#include <QThread>
#include <QtConcurrent>

namespace {
// waitFor has to keep this thread's event loop turning, since functions with a context on this
// thread are posted to it and a plain blocking wait would never let them run. result() throws
// again what the future holds, so this suits futures expected to succeed.
template <typename T> T await(const QFuture<T>& f) {
    EXPECT_TRUE(test::waitFor(f));
    return f.result();
}
QFuture<int> failingWith(const QString& message) {
    // The message is captured by value because the lambda runs on a pool thread, possibly after
    // this function has returned.
    return QtConcurrent::run([message]() -> int { throw AppError(message); });
}
} // namespace

TEST(Result, TextForms) {
    EXPECT_EQ(Success(5).toString(), "Success: [value] = 5");
    EXPECT_EQ(Success(QString("t")).toString(), "Success: [value] = t");
    EXPECT_EQ(Failure<int>(AppError("x")).toString(), "Failure: [reason] = Message = x");
    // A missing message is replaced, so the text never ends in nothing.
    EXPECT_EQ(Failure<int>(AppError(QString())).toString(), "Failure: [reason] = Message = Unknown error");
    // Account data in a message is masked in the text form too, not only in the log.
    EXPECT_EQ(Failure<int>(AppError("GET http://h/x?username=u&password=p failed")).toString(),
              "Failure: [reason] = Message = GET http://h/x?username=***&password=*** failed");
}

TEST(Result, RunCatchingLogsEveryFailureOnce) {
    test::LogCapture log;
    const auto ok = await(runCatching(QtConcurrent::run([] { return 4; })));
    ASSERT_TRUE(ok.isSuccess());
    EXPECT_EQ(ok.value(), 4);
    EXPECT_TRUE(log.lines().isEmpty());

    const auto failed = await(runCatching(failingWith("x")));
    ASSERT_TRUE(failed.isFailure());
    EXPECT_EQ(failed.error().message(), "x");
    EXPECT_EQ(log.lines(LogLevel::Error).size(), 1);

    // A native call failure without a message, and a void operation.
    const auto native = await(runCatching(QtConcurrent::run([] { throw PlatformCallError("E"); })));
    ASSERT_TRUE(native.isFailure());
    EXPECT_EQ(native.error().message(), "Unknown error");
    EXPECT_TRUE(await(runCatching(QtConcurrent::run([] {}))).isSuccess());

    // A cancelled operation still completes with a Failure.
    QPromise<int> promise;
    // Attached before the promise starts, so the cancellation reaches a continuation that is
    // already waiting. A cancelled future has no result and no exception, so the Failure has to be
    // made up with a fixed message.
    auto pending = runCatching(promise.future());
    promise.start();
    promise.future().cancel();
    promise.finish();
    const auto cancelled = await(pending);
    ASSERT_TRUE(cancelled.isFailure());
    EXPECT_EQ(cancelled.error().message(), kCancelledError);
}

TEST(Result, RunCatchingAsyncCatchesTheCallAndTheOperation) {
    test::LogCapture log;
    // Thrown before there is any future, whereas the next case fails inside the future. Both end
    // up as a Failure, and each is logged once, which makes the two lines below.
    auto thrown = await(runCatchingAsync([]() -> QFuture<int> { throw QString("in call"); }));
    ASSERT_TRUE(thrown.isFailure());
    EXPECT_EQ(thrown.error().message(), "in call");
    auto failed = await(runCatchingAsync([] { return failingWith("in operation"); }));
    EXPECT_EQ(failed.error().message(), "in operation");
    EXPECT_EQ(log.lines(LogLevel::Error).size(), 2);
    EXPECT_EQ(await(runCatchingAsync([] { return QtConcurrent::run([] { return 9; }); })).value(), 9);
}

TEST(Result, MapAsyncConvertsSilently) {
    test::LogCapture log;
    int calls = 0;
    // A failure skips the function and keeps its own error.
    auto onFailure = await(Failure<int>(AppError("kept")).mapAsync([&](int v) { ++calls; return v; }));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(onFailure.error().message(), "kept");

    // A function that returns a future is waited for, so the result holds the text "42" and not
    // another future.
    auto doubled = await(Success(21).mapAsync([](int v) { return QtConcurrent::run([v] { return QString::number(v * 2); }); }));
    EXPECT_EQ(doubled.value(), "42");

    auto thrown = await(Success(1).mapAsync([](int) -> int { throw AppError("t"); }));
    EXPECT_EQ(thrown.error().message(), "t");
    auto failedOp = await(Success(1).mapAsync([](int) { return failingWith("op"); }));
    EXPECT_EQ(failedOp.error().message(), "op");
    // Two functions have failed by now, yet nothing is logged: reporting is left to the caller.
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(FutureResult, FoldGetOrMapAndThrow) {
    // Both futures go through many helpers in turn, so a helper may read the result but must not
    // move it out of its source.
    const FutureResult<int> five = runCatching(QtConcurrent::run([] { return 5; }));
    const FutureResult<int> broken = runCatching(failingWith("bad"));

    EXPECT_EQ(await(fold(five, [](const AppError&) { return QString("f"); }, [](int v) { return QString::number(v); })), "5");
    EXPECT_EQ(await(fold(broken, [](const AppError& e) { return e.message(); }, [](int) { return QString(); })), "bad");
    // An asynchronous answer of the called function is awaited.
    EXPECT_EQ(await(fold(five, [](const AppError&) { return QtFuture::makeReadyFuture(0); },
                         [](int v) { return QtConcurrent::run([v] { return v + 1; }); })),
              6);

    // The null answer drops the error message, so a caller that needs the reason has to use fold
    // or getOrThrow.
    EXPECT_EQ(await(getOrNull(five)), std::optional<int>(5));
    EXPECT_EQ(await(getOrNull(broken)), std::nullopt);
    EXPECT_EQ(await(getOrElse(broken, [] { return 7; })), 7);
    EXPECT_EQ(await(map(five, [](int v) { return v * 3; })).value(), 15);
    EXPECT_EQ(await(map(broken, [](int v) { return v * 3; })).error().message(), "bad");

    EXPECT_EQ(await(getOrThrow(five)), 5);
    // The failure becomes an exception held by the future. Waiting for it does not throw; only
    // result() does, which is why it stands alone in the try block.
    auto thrown = getOrThrow(broken);
    ASSERT_TRUE(test::waitFor(thrown));
    try {
        thrown.result();
        FAIL() << "no throw";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), "bad");
    }
    // Inside an outer runCatching the same message comes back.
    EXPECT_EQ(await(runCatching(getOrThrow(broken))).error().message(), "bad");
}

TEST(FutureResult, RecoverCallsFallbackOnlyOnFailure) {
    test::LogCapture log;
    int calls = 0;
    auto recovered = await(recover(runCatching(failingWith("e")), [&](const AppError& e) {
        ++calls;
        EXPECT_EQ(e.message(), "e");
        return 3;
    }));
    EXPECT_EQ(recovered.value(), 3);
    // A success passes through unchanged: the value stays 1, and the counter stays at 1 from the
    // case before.
    EXPECT_EQ(await(recover(runCatching(QtConcurrent::run([] { return 1; })), [&](const AppError&) { ++calls; return 2; })).value(), 1);
    EXPECT_EQ(calls, 1);

    // Drops the line of the first failure in this test, so that the count below covers only the
    // next case.
    log.clear();
    auto again = await(recover(runCatching(failingWith("e")), [](const AppError&) -> int { throw AppError("fallback"); }));
    EXPECT_EQ(again.error().message(), "fallback");
    EXPECT_EQ(log.lines(LogLevel::Error).size(), 2); // the first failure, then the fallback's
}

TEST(FutureResult, MapFuturePassesFailuresThrough) {
    // Works on a plain future without a Result: 2 + 1 = 3 from a direct answer, and 2 * 5 = 10
    // from a function that returns a future itself.
    EXPECT_EQ(await(mapFuture(QtConcurrent::run([] { return 2; }), [](int v) { return v + 1; })), 3);
    EXPECT_EQ(await(mapFuture(QtConcurrent::run([] { return 2; }), [](int v) { return QtConcurrent::run([v] { return v * 5; }); })), 10);
    int calls = 0;
    auto failed = mapFuture(failingWith("through"), [&](int v) { ++calls; return v; });
    // The failure stays an exception inside the mapped future. runCatching turns it into a Failure
    // here so that its message can be read.
    EXPECT_EQ(await(runCatching(failed)).error().message(), "through");
    EXPECT_EQ(calls, 0);
}

TEST(FutureResult, ContextContinuationsRunOnTheContextThreadAndNeverAfterItsEnd) {
    auto context = std::make_unique<QObject>();
    QThread* ranOn = nullptr;
    QPromise<int> promise;
    auto source = runCatching(promise.future());
    auto folded = fold(source, context.get(), [](const AppError&) { return 0; }, [&](int v) {
        ranOn = QThread::currentThread();
        return v;
    });
    promise.start();
    // The result is given on a pool thread while this thread blocks, so the function cannot run
    // until await() turns the event loop. That it then runs here shows that the context, not the
    // finishing thread, decides.
    QtConcurrent::run([&promise] { promise.addResult(8); promise.finish(); }).waitForFinished();
    EXPECT_EQ(await(folded), 8);
    EXPECT_EQ(ranOn, QThread::currentThread());

    // The context is destroyed before the result arrives: the function is never called.
    QPromise<int> late;
    bool called = false;
    auto dropped = map(runCatching(late.future()), context.get(), [&](int v) { called = true; return v; });
    // Destroyed while the source is still open, so at the time of the answer there is no thread
    // left to run the function on.
    context.reset();
    late.start();
    late.addResult(1);
    late.finish();
    ASSERT_TRUE(test::waitFor(dropped));
    // The future ends as cancelled instead of staying open; otherwise whoever waits for it would
    // wait for ever.
    EXPECT_TRUE(dropped.isCanceled());
    EXPECT_FALSE(called);
}

TEST(FutureResult, ContextContinuationsRunFromTheEventLoopEvenForAFinishedSource) {
    // A caller that starts a load and then marks it current never sees its answer in between.
    auto context = std::make_unique<QObject>();
    int calls = 0;
    auto ready = map(detail::ready(Success(4)), context.get(), [&](int v) { ++calls; return v; });
    // The source has finished already, and still the function has not run inside map(). It has to
    // wait for the event loop, which first turns in await() below.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(await(ready).value(), 4);
    EXPECT_EQ(calls, 1);

    // Answered on a worker and posted, then the context goes before the event loop runs.
    QPromise<int> answer;
    answer.start();
    auto late = map(runCatching(answer.future()), context.get(), [&](int v) { ++calls; return v; });
    std::thread worker([&] {
        answer.addResult(2);
        answer.finish();
    });
    worker.join(); // the answer's continuation has run on the worker and posted its call here
    // The call is in this thread's queue by now, and Qt drops what is posted to an object when
    // that object is destroyed. The future must still end, as cancelled, and the counter keeps the
    // 1 from the first half.
    context.reset();
    ASSERT_TRUE(test::waitFor(late));
    EXPECT_TRUE(late.isCanceled());
    EXPECT_EQ(calls, 1);
}
